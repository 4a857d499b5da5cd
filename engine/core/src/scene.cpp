/*
 * Owns a scene's game objects, records scene changes by name and builds objects from named
 * templates. Scene builders, load requests and the construction state live on the Engine
 * singleton, while templates sit in a map local to this source. Instantiate opens a
 * ConstructionScope around the template's factory, so the components gathered meanwhile are woken
 * when the outermost scope closes.
 */
#include "engine/core/scene.h"

#include <cassert>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& g : objects_) {
        if (!g->transform()->parent()) {
            roots.push_back(g.get());
        }
    }
    return roots;
}

void Scene::adopt(std::unique_ptr<GameObject> object) {
    object->sceneIndex_ = static_cast<std::uint32_t>(objects_.size());
    objects_.push_back(std::move(object));
}

// Fills the gap with the last object instead of shifting the rest: with five objects, releasing
// index 1 moves object 4 there and sets its sceneIndex_ to 1. The order of objects_, and so of
// GetRootGameObjects, can change.
std::unique_ptr<GameObject> Scene::release(GameObject* object) {
    std::uint32_t i = object->sceneIndex_;
    assert(i < objects_.size() && objects_[i].get() == object && "object is not in this scene");
    std::unique_ptr<GameObject> owned = std::move(objects_[i]);
    // The last object needs no move; its slot is already emptied, so the sceneIndex_ write would
    // go through null.
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->sceneIndex_ = i;
    }
    objects_.pop_back();
    return owned;
}

void SceneManager::RegisterScene(std::string name, Builder builder) {
    Engine::instance().builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) {
    return Engine::instance().builders_.contains(std::string(name));
}

void SceneManager::LoadScene(std::string_view name) {
    Engine& e = Engine::instance();
    if (!HasScene(name)) {
        Debug::LogError("scene \"" + std::string(name) + "\" is not registered");
        return;
    }
    // Only the latest request is kept, whereas LoadSceneAsync queues each one.
    e.pendingScene_ = std::string(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = std::string(name);
    if (!HasScene(name)) {
        Debug::LogError("scene \"" + std::string(name) + "\" is not registered");
        // Done at once, so a caller polling the operation does not wait for a load that was never
        // queued.
        op->done_ = true;
        return op;
    }
    Engine::instance().asyncLoads_.push_back(op);
    return op;
}

Scene* SceneManager::GetActiveScene() {
    return Engine::instance().activeScene();
}

// --- templates ---------------------------------------------------------------------------------------------

namespace {
// Built on first use, so Register also works during static initialization of another source file.
// std::less<> lets find take a string_view directly.
std::map<std::string, Templates::Factory, std::less<>>& registry() {
    static std::map<std::string, Templates::Factory, std::less<>> r;
    return r;
}
}  // namespace

void Templates::Register(std::string name, Factory factory) {
    registry()[std::move(name)] = std::move(factory);
}

bool Templates::Has(std::string_view name) {
    return registry().find(name) != registry().end();
}

std::vector<std::string> Templates::names() {
    std::vector<std::string> out;
    for (const auto& [name, f] : registry()) {
        out.push_back(name);
    }
    return out;
}

void Templates::clear() {
    registry().clear();
}

GameObject* Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    auto it = registry().find(templateName);
    if (it == registry().end()) {
        Debug::LogError("no template named \"" + std::string(templateName) + "\"");
        return nullptr;
    }
    // Opened before the factory runs and closed on return, so Awake sees the parent and pose set
    // below.
    ConstructionScope scope;
    GameObject* g = it->second();
    if (!g) {
        return nullptr;
    }
    if (parent) {
        g->transform()->SetParent(parent, false);
    }
    // Comes after SetParent, which with false keeps local values: a pose set earlier would be
    // reinterpreted under the parent.
    g->transform()->SetPositionAndRotation(position, rotation);
    return g;
}

GameObject* Instantiate(std::string_view templateName, Transform* parent) {
    auto it = registry().find(templateName);
    if (it == registry().end()) {
        Debug::LogError("no template named \"" + std::string(templateName) + "\"");
        return nullptr;
    }
    ConstructionScope scope;
    GameObject* g = it->second();
    if (g && parent) {
        g->transform()->SetParent(parent, false);
    }
    return g;
}

ConstructionScope::ConstructionScope() {
    Engine::instance().constructionDepth_++;
}

ConstructionScope::~ConstructionScope() {
    Engine& e = Engine::instance();
    // A factory that calls Instantiate takes the depth 1, 2, 1, 0, and only the step to 0 wakes
    // anything.
    if (--e.constructionDepth_ > 0) {
        return;
    }
    // Wake in creation order; Awake may create more (which wake at once, the scope being over).
    std::vector<Ref<Component>> batch;
    // Swapped out first, because an Awake that constructs more may change constructed_ during the
    // loop.
    batch.swap(e.constructed_);
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (c && !c->destroyQueued() && c->gameObject()->activeInHierarchy()) {
            e.wake(c);
        }
    }
}
