/*
 * Creates game objects, keeps their active state in step with their parents, searches the loaded
 * scenes and starts destruction. A scene owns each object made by Create, and callers get a plain
 * pointer. The effective active state is cached per object as its own flag combined with its
 * parent's cached state, and changes are pushed down the tree from SetActive or a change of
 * parent. Destroy marks and queues, and the searches skip whatever is marked.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

GameObject::GameObject(std::string name, Scene* scene)
    : name_(std::move(name)), transform_(this), scene_(scene) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& e = Engine::instance();
    // A child joins its parent's scene, which need not be the active one.
    Scene* scene = parent ? parent->gameObject()->scene_ : e.activeScene();
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
    // The pointer has to be taken before ownership moves to the scene, which empties the
    // unique_ptr.
    GameObject* g = owned.get();
    scene->adopt(std::move(owned));
    if (parent) {
        // Both ends of the link are written directly, so no parent-changed callbacks run for a new
        // object. It takes the parent's effective state, so one made under an inactive parent
        // starts inactive.
        g->transform_.parent_ = parent;
        parent->children_.push_back(&g->transform_);
        g->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    }
    return g;
}

void GameObject::setLayer(int layer) {
    assert(layer >= 0 && layer < Layers::Count && "layers are 0 to 31");
    layer_ = static_cast<std::uint8_t>(layer);
}

void GameObject::addComponentInternal(Component* c, std::uint8_t steps) {
    // Set before the engine is told, so the value is in place while componentAdded runs.
    c->steps_ = steps;
    Engine::instance().componentAdded(c);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    // Under an inactive parent this flag changes but the effective state does not, so
    // refreshActive returns without notifying the engine.
    activeSelf_ = active;
    refreshActive();
}

void GameObject::parentChanged(bool /*wasActiveInHierarchy*/) {
    refreshActive();
    // Everything below moved with it: tell the whole subtree (colliders re-read their body).
    std::vector<Ref<Component>> comps;
    // Components are gathered before any callback runs, because a callback may change the very
    // lists and children being walked.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (const auto& c : g->components_) {
            comps.emplace_back(c.get());
        }
        for (Transform* t : g->transform_.children()) {
            stack.push_back(t->gameObject());
        }
    }
    for (auto& ref : comps) {
        // Checked at the moment of the call, since an earlier callback in this loop may have
        // destroyed or queued this component.
        if (Component* c = ref.get(); c && !c->destroyQueued()) {
            c->OnTransformParentChanged();
        }
    }
}

void GameObject::refreshActive() {
    Transform* parent = transform_.parent();
    bool now = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    // Descendants depend on this object through the cached state alone, so if it did not change
    // the whole subtree can be skipped.
    if (now == activeInHierarchy_) {
        return;
    }
    // Must be stored before the children are refreshed, as each child reads it from its parent.
    activeInHierarchy_ = now;
    Engine& e = Engine::instance();
    // Activation handlers may destroy this object, so the reference is tested before any member is
    // touched again.
    Ref<GameObject> self(this);
    if (now) {
        e.objectActivated(this);
    } else {
        e.objectDeactivated(this);
    }
    if (!self) {
        return;
    }
    // Children follow; walk a copy in case a handler re-parents something.
    auto kids = transform_.children();
    for (Transform* child : kids) {
        child->gameObject()->refreshActive();
    }
}

// The first match wins, in order of loaded scenes and then of objects within a scene. Inactive
// objects are not found, and no match gives null.
GameObject* GameObject::Find(std::string_view name) {
    for (Scene* s : Engine::instance().loadedScenes()) {
        for (const auto& g : s->objects()) {
            if (g->activeInHierarchy_ && !g->destroyQueued_ && g->name_ == name) {
                return g.get();
            }
        }
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (Scene* s : Engine::instance().loadedScenes()) {
        for (const auto& g : s->objects()) {
            if (g->activeInHierarchy_ && !g->destroyQueued_ && g->CompareTag(tag)) {
                return g.get();
            }
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* s : Engine::instance().loadedScenes()) {
        for (const auto& g : s->objects()) {
            if (g->activeInHierarchy_ && !g->destroyQueued_ && g->CompareTag(tag)) {
                out.push_back(g.get());
            }
        }
    }
    return out;
}

void Destroy(Object* object) {
    if (!object) {
        return;
    }
    Engine& e = Engine::instance();
    if (auto* g = dynamic_cast<GameObject*>(object)) {
        // A marked object is already queued or belongs to a subtree whose top is, so a repeated
        // call, or one on a child of a destroyed object, does nothing.
        if (g->destroyQueued_) {
            return;
        }
        // The whole subtree is going; mark it so lookups stop finding it.
        std::vector<GameObject*> stack{g};
        while (!stack.empty()) {
            GameObject* cur = stack.back();
            stack.pop_back();
            cur->destroyQueued_ = true;
            for (Transform* t : cur->transform()->children()) {
                stack.push_back(t->gameObject());
            }
        }
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->destroyQueued_) {
            return;
        }
        c->destroyQueued_ = true;
    } else {
        Debug::LogWarning("Destroy was given something that is neither an object nor a component");
        return;
    }
    // One entry stands for the whole subtree. Nothing is freed here, so the caller's pointer is
    // still valid when the call returns.
    e.queueDestroy(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) {
        return;
    }
    GameObject* root = object->transform()->root()->gameObject();
    if (root != object) {
        Debug::LogWarning("DontDestroyOnLoad works on root objects; keeping \"" + root->name() +
                          "\" with it");
    }
    Engine::instance().keepOnLoad(root);
}
