#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/pose_interpolation.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"

namespace {
// The one clamp of the frame time, for every way of running the game: a stall (a hitch, a debugger, a slow
// machine) plays as at most this much time, never as a burst of physics steps.
constexpr float kMaxFrameDelta = 1.0f / 3.0f;
// A guard against an invocation storm (a repeating period far below the frame time).
constexpr int kMaxInvokesPerFrame = 10000;
// Waits are written in float seconds and frame times add up in float steps: a wait of 0.05 s must end
// after five frames of 0.01 s, not six.
constexpr double kTimeSlack = 1e-5;
}  // namespace

Engine& Engine::instance() {
    static Engine engine;
    return engine;
}

Engine::Engine()
    : active_(std::make_unique<Scene>("")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

// One frame, in the order game code relies on:
//   1. poll input and update the named axes;
//   2. Start on every enabled component that has not started (created last frame or enabled since);
//   3. fixed steps: the scaled frame time feeds an accumulator; per 0.02 s held, FixedUpdate on all, then the
//      physics step, which delivers its contact events;
//   4. Update;
//   5. timed routines whose wait is over, then due invocations, each in the order they were started;
//   6. LateUpdate;
//   7. deferred destroys (OnDisable, OnDestroy, removal);
//   8. a requested scene load (old objects destroyed with OnDestroy, then the new scene built);
//      then the frame's store writes are committed;
//   9. render: the window's hook draws and shows the frame (and hands the sound over); headless runs
//      have none.
void Engine::RunFrame(float unscaledDelta) {
    assert(!inFrame_ && "RunFrame is not re-entrant");
    inFrame_ = true;
    unscaledDelta = std::clamp(unscaledDelta, 0.0f, kMaxFrameDelta);
    Time::frameCount_++;
    Time::unscaledDeltaTime_ = unscaledDelta;
    Time::unscaledTime_ += unscaledDelta;
    Time::deltaTime_ = unscaledDelta * Time::timeScale();
    Time::time_ += Time::deltaTime_;

    if (hooks.pollInput) {
        hooks.pollInput();
    }
    runStarts();
    runFixedSteps();
    runStep(update_, &Component::Update);
    // Routines and invocations come after Update, so they see this frame's movement.
    runRoutines();
    runInvokes();
    runStep(lateUpdate_, &Component::LateUpdate);
    flushDestroys();
    applySceneLoad();
    if (hooks.commit) {
        hooks.commit();
    }
    if (hooks.render) {
        hooks.render();
    }
    inFrame_ = false;
}

void Engine::runStarts() {
    if (starting_.empty()) {
        return;
    }
    // Components that become startable during this loop wait for the next frame.
    std::vector<Component*> batch;
    batch.swap(starting_);
    for (size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (!c || c->destroyQueued_) {
            continue;
        }
        if (!c->awoken_ || !c->isActiveAndEnabled()) {
            starting_.push_back(c);
            continue;
        }
        c->startQueued_ = false;
        c->started_ = true;
        c->Start();
    }
}

void Engine::runFixedSteps() {
    accumulator_ += Time::deltaTime_;
    const double step = Time::fixedDeltaTime_;
    while (accumulator_ + 1e-9 >= step) {
        accumulator_ -= step;
        Time::fixedTime_ += step;
        Time::inFixedStep_ = true;
        PoseInterpolation::beforeFixedStep();
        runStep(fixedUpdate_, &Component::FixedUpdate);
        if (hooks.physicsStep) {
            hooks.physicsStep();
        }
        PoseInterpolation::afterFixedStep();
        Time::inFixedStep_ = false;
    }
    PoseInterpolation::setAlpha(static_cast<float>(accumulator_ / step));
}

void Engine::runStep(std::vector<Component*>& list, void (Component::*step)()) {
    // Walk by index up to the size at entry: components added meanwhile get their first step next time.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c && c->started_ && !c->destroyQueued_ && c->isActiveAndEnabled()) {
            (c->*step)();
        }
    }
}

bool Engine::routineDue(const Routine& r) const {
    const auto& state = *r.handle.promise().state;
    if (state.done || state.suspendedFrame >= Time::frameCount_) {
        return false;
    }
    switch (state.kind) {
        case routine_detail::WaitKind::Scaled:
            return Time::time_ + kTimeSlack >= state.wakeAt;
        case routine_detail::WaitKind::Realtime:
            return Time::unscaledTime_ + kTimeSlack >= state.wakeAt;
        default:
            return true;
    }
}

void Engine::runRoutines() {
    // Routines are kept in start order, so walking the list serves equal waits in that order.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        if (routines_[i].stopped || !routineDue(routines_[i])) {
            continue;
        }
        std::uint64_t id = routines_[i].id;
        Coroutine::Handle handle = routines_[i].handle;
        runningRoutine_ = id;
        handle.promise().state->leaf.resume();
        runningRoutine_ = 0;
        // The vector may have grown during the resume: index again.
        Routine& r = routines_[i];
        if (handle.promise().state->done) {
            r.stopped = true;
        }
    }
    sweepStoppedRoutines();
}

void Engine::runInvokes() {
    int fired = 0;
    // Serve every due call in (due time, start order), again and again while repeating ones stay due.
    while (fired < kMaxInvokesPerFrame) {
        Invocation* next = nullptr;
        for (auto& inv : invokes_) {
            if (inv.cancelled || Time::time_ + kTimeSlack < inv.due) {
                continue;
            }
            if (!next || inv.due < next->due || (inv.due == next->due && inv.seq < next->seq)) {
                next = &inv;
            }
        }
        if (!next) {
            break;
        }
        if (!next->owner) {
            next->cancelled = true;
            continue;
        }
        auto fn = next->fn;  // the call may add invocations and move the vector
        if (next->period >= 0.0f) {
            next->due += std::max(next->period, 1e-4f);
        } else {
            next->cancelled = true;
        }
        ++fired;
        fn();
    }
    if (fired >= kMaxInvokesPerFrame) {
        Debug::LogWarning("invocations are due faster than frames run; the rest wait for the next frame");
    }
    std::erase_if(invokes_, [](const Invocation& inv) { return inv.cancelled; });
}

void Engine::flushDestroys() {
    // OnDestroy may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(destroyQueue_);
        for (auto& ref : batch) {
            Object* o = ref.get();
            if (!o) {
                continue;
            }
            if (auto* g = dynamic_cast<GameObject*>(o)) {
                destroyNow(g);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                destroyComponentNow(c);
            }
        }
    }
    if (listsHaveHoles_) {
        for (auto* list : {&fixedUpdate_, &update_, &lateUpdate_, &starting_}) {
            std::erase(*list, nullptr);
        }
        listsHaveHoles_ = false;
    }
}

void Engine::applySceneLoad() {
    for (auto& op : asyncLoads_) {
        if (!op->done_ && op->allowSceneActivation && pendingScene_.empty()) {
            pendingScene_ = op->sceneName_;
            op->done_ = true;
        }
    }
    std::erase_if(asyncLoads_, [](const auto& op) { return op->done_; });
    if (pendingScene_.empty()) {
        return;
    }
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    loadSceneNow(name);
}

void Engine::loadSceneNow(std::string_view name) {
    auto it = builders_.find(std::string(name));
    if (it == builders_.end()) {
        Debug::LogError("scene \"" + std::string(name) +
                        "\" is not registered; staying in the current scene");
        return;
    }
    if (hooks.commit) {
        hooks.commit();
    }
    unloadScene(active_);
    active_ = std::make_unique<Scene>(std::string(name));
    buildScene(it->first);
}

void Engine::buildScene(const std::string& name) {
    ConstructionScope scope;
    builders_.at(name)();
}

void Engine::unloadScene(std::unique_ptr<Scene>& scene) {
    // Roots first, each with its children; OnDestroy runs for all of them.
    while (!scene->objects_.empty()) {
        GameObject* root = scene->objects_.back()->transform()->root()->gameObject();
        destroyNow(root);
    }
    flushDestroys();
}

void Engine::setPaused(bool paused) {
    std::vector<Ref<Component>> all;
    for (Scene* s : loadedScenes()) {
        for (const auto& g : s->objects()) {
            for (const auto& c : g->components()) {
                all.emplace_back(c.get());
            }
        }
    }
    for (auto& ref : all) {
        if (Component* c = ref.get()) {
            c->OnApplicationPause(paused);
        }
    }
    if (paused && hooks.commit) {
        hooks.commit();
    }
}

void Engine::shutdown() {
    if (hooks.commit) {
        hooks.commit();
    }
    unloadScene(active_);
    unloadScene(persistent_);
    if (hooks.commit) {
        hooks.commit();
    }
}

void Engine::reset() {
    unloadScene(active_);
    unloadScene(persistent_);
    active_ = std::make_unique<Scene>("");
    for (auto& r : routines_) {
        destroyRoutine(r);
    }
    routines_.clear();
    invokes_.clear();
    starting_.clear();
    fixedUpdate_.clear();
    update_.clear();
    lateUpdate_.clear();
    destroyQueue_.clear();
    asyncLoads_.clear();
    pendingScene_.clear();
    constructed_.clear();
    constructionDepth_ = 0;
    accumulator_ = 0.0;
    PoseInterpolation::reset();
    Time::reset();
}

std::vector<Scene*> Engine::loadedScenes() {
    return {active_.get(), persistent_.get()};
}

// --- lifecycle ---------------------------------------------------------------------------------------------

void Engine::componentAdded(Component* c) {
    if (c->steps_ & StepMask::FixedUpdate) {
        fixedUpdate_.push_back(c);
    }
    if (c->steps_ & StepMask::Update) {
        update_.push_back(c);
    }
    if (c->steps_ & StepMask::LateUpdate) {
        lateUpdate_.push_back(c);
    }
    if (c->steps_ != 0) {
        c->startQueued_ = true;
        starting_.push_back(c);
    }
    if (constructionDepth_ > 0) {
        constructed_.emplace_back(c);
    } else if (c->gameObject_->activeInHierarchy()) {
        wake(c);
    }
}

void Engine::wake(Component* c) {
    Ref<Component> ref(c);
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    // Awake may have deactivated the object, disabled or destroyed the component.
    if (ref && c->enabled_ && !c->enableCalled_ && c->gameObject_->activeInHierarchy()) {
        c->enableCalled_ = true;
        c->OnEnable();
    }
}

void Engine::objectActivated(GameObject* g) {
    if (constructionDepth_ > 0) {
        return;  // the construction scope wakes everything at its end
    }
    std::vector<Ref<Component>> comps;
    for (const auto& c : g->components()) {
        comps.emplace_back(c.get());
    }
    for (auto& ref : comps) {
        if (Component* c = ref.get(); c && !c->destroyQueued_ && g->activeInHierarchy()) {
            wake(c);
        }
    }
}

void Engine::objectDeactivated(GameObject* g) {
    for (const auto& c : g->components()) {
        // Routines end for good when their object goes inactive.
        stopRoutinesOf(c.get());
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
    }
}

void Engine::queueDestroy(Object* object) {
    destroyQueue_.push_back(object);
}

void Engine::keepOnLoad(GameObject* root) {
    Scene* target = persistent_.get();
    if (root->scene_ == target) {
        return;
    }
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        target->adopt(g->scene_->release(g));
        g->scene_ = target;
        for (Transform* t : g->transform()->children()) {
            stack.push_back(t->gameObject());
        }
    }
}

void Engine::destroyNow(GameObject* g, bool detach) {
    Ref<GameObject> ref(g);
    if (detach && g->transform()->parent()) {
        g->transform()->parent()->removeChild(g->transform());
        g->transform()->parent_ = nullptr;
    }
    // Children go first, last one first, so each leaves its parent's list from the end: unloading a field
    // of thousands of crops stays linear.
    auto& children = g->transform()->children_;
    while (!children.empty()) {
        Transform* child = children.back();
        destroyNow(child->gameObject(), false);
        if (!children.empty() && children.back() == child) {
            children.pop_back();
        } else {
            g->transform()->removeChild(child);  // its OnDestroy rearranged the list
        }
    }
    for (const auto& c : g->components_) {
        c->destroyQueued_ = true;
    }
    for (size_t i = 0; i < g->components_.size(); ++i) {
        Component* c = g->components_[i].get();
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
        if (c->awoken_) {
            c->OnDestroy();
        }
        forget(c);
    }
    assert(ref && "an object was freed while its own OnDestroy ran");
    Scene* scene = g->scene_;
    std::unique_ptr<GameObject> owned = scene->release(g);
    owned.reset();
}

void Engine::destroyComponentNow(Component* c) {
    GameObject* g = c->gameObject_;
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) {
        c->OnDestroy();
    }
    forget(c);
    auto& comps = g->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
    if (it != comps.end()) {
        comps.erase(it);
    }
}

void Engine::forget(Component* c) {
    stopRoutinesOf(c);
    cancelInvokes(c, nullptr);
    if (c->steps_ == 0) {
        return;
    }
    for (auto* list : {&fixedUpdate_, &update_, &lateUpdate_, &starting_}) {
        for (auto& entry : *list) {
            if (entry == c) {
                entry = nullptr;
                listsHaveHoles_ = true;
            }
        }
    }
}

// --- routines and invocations
// --------------------------------------------------------------------------------

namespace routine_detail {
void recordWait(RoutineState& state, WaitKind kind, float seconds) {
    state.kind = kind;
    state.suspendedFrame = Time::frameCount();
    if (kind == WaitKind::Scaled) {
        state.wakeAt = Time::timeExact() + seconds;
    } else if (kind == WaitKind::Realtime) {
        state.wakeAt = Time::unscaledTimeExact() + seconds;
    }
}
}  // namespace routine_detail

CoroutineHandle Engine::startRoutine(Component* owner, Coroutine routine) {
    if (!routine.valid() || !owner->gameObject_->activeInHierarchy()) {
        // As engines do: a routine cannot start on an inactive object.
        return {};
    }
    Coroutine::Handle h = routine.release();
    auto& state = *h.promise().state;
    state.leaf = h;
    std::uint64_t id = nextRoutineId_++;
    routines_.push_back(Routine{id, Ref<Component>(owner), owner, h});
    std::uint64_t outer = runningRoutine_;
    runningRoutine_ = id;
    h.resume();
    runningRoutine_ = outer;
    if (state.done) {
        stopRoutine(id);
        if (runningRoutine_ == 0) {
            sweepStoppedRoutines();
        }
    }
    return {id};
}

void Engine::destroyRoutine(Routine& r) {
    if (r.handle) {
        r.handle.destroy();
        r.handle = {};
    }
}

void Engine::stopRoutine(std::uint64_t id) {
    for (auto& r : routines_) {
        if (r.id == id) {
            r.stopped = true;
        }
    }
}

void Engine::stopRoutinesOf(const Component* owner) {
    for (auto& r : routines_) {
        if (r.ownerRaw == owner) {
            r.stopped = true;
        }
    }
    if (runningRoutine_ == 0) {
        sweepStoppedRoutines();
    }
}

void Engine::sweepStoppedRoutines() {
    // Only while no routine runs: a stopped frame may be the running one, or its caller.
    assert(runningRoutine_ == 0 && "stopped routines are swept only while none is running");
    std::erase_if(routines_, [this](Routine& r) {
        if (r.stopped) {
            destroyRoutine(r);
            return true;
        }
        return false;
    });
}

void Engine::addInvoke(Component* owner, std::string name, std::function<void()> fn, float delay,
                       float period) {
    invokes_.push_back(Invocation{nextInvokeSeq_++, Ref<Component>(owner), owner, std::move(name),
                                  std::move(fn), Time::time_ + std::max(0.0f, delay), period});
}

void Engine::cancelInvokes(const Component* owner, const std::string* name) {
    for (auto& inv : invokes_) {
        if (inv.ownerRaw == owner && (!name || inv.name == *name)) {
            inv.cancelled = true;
        }
    }
}

bool Engine::isInvoking(const Component* owner, std::string_view name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& inv) {
        return !inv.cancelled && inv.ownerRaw == owner && inv.name == name;
    });
}
