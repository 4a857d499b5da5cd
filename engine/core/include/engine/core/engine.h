#pragma once
// The engine: owns the scenes, the clock, the lifecycle queues and the timers, and runs one frame at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

class Component;
class GameObject;

// Systems outside the core plug into the frame here, so the core depends on none of them.
struct FrameHooks {
    std::function<void()> pollInput;    // step 1
    std::function<void()> physicsStep;  // step 3, after each round of FixedUpdate
    std::function<void()> commit;       // frame end, scene change, pause, exit
    std::function<void()> render;       // step 9: the window presents the frame; headless runs set none
};

class Engine {
public:
    static Engine& instance();

    // Runs one frame of `unscaledDelta` seconds. The order is the one game code relies on; see engine.cpp.
    void RunFrame(float unscaledDelta);

    FrameHooks hooks;

    // Builds a registered scene right away, replacing the current one (start-up and tests).
    void loadSceneNow(std::string_view name);
    // Focus lost / regained: tells every component, and commits the store when pausing.
    void setPaused(bool paused);
    // Exit: commits, then destroys every object of every scene (OnDestroy runs).
    void shutdown();
    // Back to a blank engine: no scenes, no objects, clock at zero. Registered scenes and the frame hooks
    // stay.
    void reset();

    Scene* activeScene() { return active_.get(); }
    Scene* persistentScene() { return persistent_.get(); }
    std::vector<Scene*> loadedScenes();
    bool sceneLoadPending() const { return !pendingScene_.empty(); }

    // Counts of components visited by each step (benchmarks and tests check that idle ones are not).
    size_t updateListSize() const { return update_.size(); }

    // Behind Destroy and DontDestroyOnLoad.
    void queueDestroy(Object* object);
    void keepOnLoad(GameObject* root);

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class ConstructionScope;

    Engine();

    // Frame steps.
    void runStarts();
    void runFixedSteps();
    void runStep(std::vector<Component*>& list, void (Component::*step)());
    void runRoutines();
    void runInvokes();
    void flushDestroys();
    void applySceneLoad();

    // Lifecycle.
    void componentAdded(Component* c);
    void wake(Component* c);
    void objectActivated(GameObject* g);
    void objectDeactivated(GameObject* g);
    void destroyNow(GameObject* g, bool detach = true);
    void destroyComponentNow(Component* c);
    void forget(Component* c);
    void buildScene(const std::string& name);
    void unloadScene(std::unique_ptr<Scene>& scene);

    // Routines.
    struct Routine {
        std::uint64_t id;
        Ref<Component> owner;
        Component* ownerRaw;
        Coroutine::Handle handle;
        bool stopped = false;
    };
    CoroutineHandle startRoutine(Component* owner, Coroutine routine);
    void stopRoutine(std::uint64_t id);
    void stopRoutinesOf(const Component* owner);
    void sweepStoppedRoutines();
    void destroyRoutine(Routine& r);
    bool routineDue(const Routine& r) const;

    struct Invocation {
        std::uint64_t seq;
        Ref<Component> owner;
        const Component* ownerRaw;
        std::string name;
        std::function<void()> fn;
        double due;
        float period;  // < 0: once
        bool cancelled = false;
    };
    void addInvoke(Component* owner, std::string name, std::function<void()> fn, float delay, float period);
    void cancelInvokes(const Component* owner, const std::string* name);
    bool isInvoking(const Component* owner, std::string_view name) const;

    std::unordered_map<std::string, SceneManager::Builder> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::string pendingScene_;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;

    std::vector<Component*> starting_;
    std::vector<Component*> fixedUpdate_;
    std::vector<Component*> update_;
    std::vector<Component*> lateUpdate_;
    bool listsHaveHoles_ = false;

    std::vector<Ref<Object>> destroyQueue_;

    std::vector<Routine> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::uint64_t runningRoutine_ = 0;
    std::vector<Invocation> invokes_;
    std::uint64_t nextInvokeSeq_ = 1;

    int constructionDepth_ = 0;
    std::vector<Ref<Component>> constructed_;

    double accumulator_ = 0.0;
    bool inFrame_ = false;
};
