/*
 * Pins down when components receive their callbacks and when objects and handles die, then checks
 * how transforms combine poses through parents. Recorder components append to one shared list,
 * which the tests compare with the expected sequence after creating objects, stepping frames or
 * destroying things. Creation and activation call back at once, while Start waits for a frame and
 * destruction for the end of one. The list must therefore be cleared between phases for each
 * comparison to cover a single phase.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "tests/support/headless_runner.h"

namespace {

// Shared at file scope because AddComponent builds the recorders, leaving no constructor argument
// through which to hand them a list. It outlives each test, so the fixture empties it.
std::vector<std::string> calls;

// Records every step it receives, prefixed by its object's name.
class Recorder : public Component {
public:
    void Awake() override { log("Awake"); }
    void OnEnable() override { log("OnEnable"); }
    void Start() override { log("Start"); }
    void FixedUpdate() override { log("FixedUpdate"); }
    void Update() override { log("Update"); }
    void LateUpdate() override { log("LateUpdate"); }
    void OnDisable() override { log("OnDisable"); }
    void OnDestroy() override { log("OnDestroy"); }

private:
    void log(const char* step) { calls.push_back(name() + "." + step); }
};

// Overrides no step, so it should cost nothing in the per-frame lists.
class Idle : public Component {};

// GoogleTest builds a new fixture for each test, so each one gets its own runner, constructed
// before SetUp runs.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    HeadlessRunner runner{0.02f};  // one fixed step per frame keeps the expected lists short
};

TEST_F(Lifecycle, FrameOrderFromCreationToDestroy) {
    GameObject* g = GameObject::Create("a");
    g->AddComponent<Recorder>();
    // Both calls happen inside AddComponent, before any frame has run.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    calls.clear();
    runner.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    calls.clear();
    // The name lookup drops the object at once, but its callbacks go on until the queue is
    // flushed.
    Destroy(g);
    EXPECT_TRUE(calls.empty()) << "destroy waits for the end of the frame";
    EXPECT_EQ(GameObject::Find("a"), nullptr) << "a destroyed object is no longer found";
    // The doomed object still gets a full frame: the flush comes after LateUpdate, and OnDisable
    // precedes OnDestroy.
    runner.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable",
                                               "a.OnDestroy"}));
}

// Creates a child object in its Update; the child must start next frame, before its first Update.
class Spawner : public Component {
public:
    void Update() override {
        // Without the flag, the second frame would create another child and mix its calls into the
        // list.
        if (!spawned) {
            spawned = true;
            GameObject::Create("child")->AddComponent<Recorder>();
        }
    }
    bool spawned = false;
};

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    GameObject::Create("spawner")->AddComponent<Spawner>();
    runner.step();
    // The child exists before this frame's LateUpdate, yet gets neither that nor Start until the
    // next frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
    calls.clear();
    runner.step();
    EXPECT_EQ(calls.front(), "child.Start");
}

TEST_F(Lifecycle, OnlyComponentsThatOverrideAStepAreVisited) {
    for (int i = 0; i < 100; ++i) {
        GameObject::Create("idle")->AddComponent<Idle>();
    }
    GameObject::Create("busy")->AddComponent<Recorder>();
    // There are 101 components but one entry, because membership follows from overriding the step
    // and not from being a component.
    EXPECT_EQ(runner.engine().updateListSize(), 1u);
}

TEST_F(Lifecycle, ActivationDrivesEnableDisableAndDefersAwake) {
    GameObject* parent = GameObject::Create("p");
    // Deactivated before the child exists, so the child is inactive through its parent although
    // its own flag stays on.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Recorder>();
    EXPECT_TRUE(calls.empty()) << "Awake waits until the object is active";
    runner.step();
    EXPECT_TRUE(calls.empty());
    parent->SetActive(true);
    // Activating the parent delivers the postponed Awake immediately, without waiting for a frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    calls.clear();
    // Toggling the component yields OnDisable and OnEnable but no second Awake. The parent's
    // deactivation below then adds the last OnDisable.
    child->GetComponent<Recorder>()->setEnabled(false);
    child->GetComponent<Recorder>()->setEnabled(true);
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(Lifecycle, DestroyTakesChildrenAndKillsRefs) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent->transform());
    Recorder* rec = child->AddComponent<Recorder>();
    // The handles are taken while everything is alive. Destroying the parent must invalidate those
    // to the child and its component too, though neither is named in the call.
    Ref<GameObject> parentRef(parent);
    Ref<GameObject> childRef(child);
    Ref<Recorder> recRef(rec);
    Destroy(parent);
    EXPECT_TRUE(childRef) << "alive until the end of the frame";
    runner.step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    // A new object may reuse the slot; the old handle must still read as absent.
    GameObject* fresh = GameObject::Create("fresh");
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(Ref<GameObject>(fresh));
}

// Destroys another object from OnDestroy: the queue must drain in the same frame.
class Chain : public Component {
public:
    Ref<GameObject> next;
    void OnDestroy() override { Destroy(next); }
};

TEST_F(Lifecycle, DestroyFromOnDestroyDrainsSameFrame) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    // Only a is destroyed directly, and b joins the queue while a is being torn down. A flush that
    // handled just the entries present at its start would leave b alive after this step.
    a->AddComponent<Chain>()->next = b;
    Ref<GameObject> bRef(b);
    Destroy(a);
    runner.step();
    EXPECT_FALSE(bRef);
}

TEST_F(Lifecycle, InstantiateWakesAfterTheHierarchyIsBuilt) {
    struct Probe : Component {
        bool sawChild = false;
        void Awake() override { sawChild = transform()->Find("wheel") != nullptr; }
    };
    // The probe is added before the wheel on purpose. If Awake ran inside AddComponent, as it does
    // for a plain active object, the probe would find no wheel. Instantiate has to hold it back
    // until the factory has returned the whole hierarchy.
    Templates::Register("cart", [] {
        GameObject* root = GameObject::Create("cart");
        root->AddComponent<Probe>();
        GameObject::Create("wheel", root->transform());
        return root;
    });
    GameObject* parent = GameObject::Create("train");
    // Moving the parent off the origin tells world from local placement: (1, 2, 3) read as local
    // would end up at (6, 2, 3).
    parent->transform()->setPosition({5, 0, 0});
    GameObject* cart =
        Instantiate("cart", Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0), parent->transform());
    ASSERT_NE(cart, nullptr);
    EXPECT_TRUE(cart->GetComponent<Probe>()->sawChild);
    EXPECT_TRUE(Vector3::Approximately(cart->transform()->position(), {1, 2, 3}));
    EXPECT_EQ(cart->transform()->parent(), parent->transform());
    EXPECT_EQ(Instantiate("no such template"), nullptr);
}

TEST(TransformTest, ParentingKeepsOrKeepsNotTheWorldPose) {
    HeadlessRunner runner;
    GameObject* parent = GameObject::Create("p");
    parent->transform()->setPosition({10, 0, 0});
    parent->transform()->setRotation(Quaternion::Euler(0, 90, 0));
    GameObject* a = GameObject::Create("a");
    a->transform()->setPosition({0, 0, 5});
    // With true the world position is kept, so the local one has to be recomputed against the
    // moved and turned parent.
    a->transform()->SetParent(parent->transform(), true);
    EXPECT_TRUE(Vector3::Approximately(a->transform()->position(), {0, 0, 5}));
    GameObject* b = GameObject::Create("b");
    b->transform()->setLocalPosition({0, 0, 5});
    // With false the local values are kept. The parent's yaw of 90 turns (0, 0, 5) into (5, 0, 0),
    // and its position adds 10, giving x = 15.
    b->transform()->SetParent(parent->transform(), false);
    EXPECT_TRUE(Vector3::Approximately(b->transform()->position(), {15, 0, 0}));
    // Forward of a yawed parent, Translate in own space, LookAt.
    EXPECT_TRUE(Vector3::Approximately(parent->transform()->forward(), {1, 0, 0}));
    // The offset is in the parent's own axes, where forward is now world +X, so x goes from 10 to
    // 12.
    parent->transform()->Translate({0, 0, 2});
    EXPECT_TRUE(Vector3::Approximately(parent->transform()->position(), {12, 0, 0}));
    // The target shares x = 12 with the parent, so the new forward is exactly -Z, a yaw of 180.
    parent->transform()->LookAt(Vector3(12, 0, -10));
    EXPECT_TRUE(Vector3::Approximately(parent->transform()->forward(), {0, 0, -1}));
    EXPECT_NEAR(parent->transform()->eulerAngles().y, 180.0f, 1e-3f);
    // Adds to the current yaw: 180 + 90 reads back as 270, not as -90.
    parent->transform()->Rotate({0, 90, 0});
    EXPECT_NEAR(parent->transform()->eulerAngles().y, 270.0f, 1e-3f);
}

}  // namespace

namespace {

TEST(LifecycleUnload, DestroyQueuedBeforeAnUnloadIsSafe) {
    HeadlessRunner runner;
    SceneManager::RegisterScene("Empty", [] {});
    Ref<GameObject> doomed(GameObject::Create("doomed"));
    Destroy(doomed.get());
    runner.loadScene("Empty");  // frees it before any frame flushed the queue
    // The object is already gone when this frame ends, so nothing left in the queue may destroy it
    // a second time.
    runner.step();
    EXPECT_FALSE(doomed);
}

}  // namespace

namespace {

TEST(TransformPose, OneWalkMatchesTheSeparateReads) {
    HeadlessRunner runner;
    GameObject* a = GameObject::Create("a");
    a->transform()->SetPositionAndRotation({3, 1, -2}, Quaternion::Euler(10, 40, 5));
    GameObject* b = GameObject::Create("b", a->transform());
    b->transform()->SetLocalPositionAndRotation({1, 0, 2}, Quaternion::Euler(0, -30, 0));
    GameObject* c = GameObject::Create("c", b->transform());
    c->transform()->setLocalPosition({0.5f, 0.2f, 1});
    // The scale sits on the middle object, so it reaches c's position as well as its scale: with
    // (1, 2, 3) the offset (0.5, 0.2, 1) becomes (0.5, 0.4, 3) before b's and a's rotations apply.
    // The uneven case shows up a walk that combines scale and rotation in the wrong order.
    for (Vector3 scale : {Vector3(2, 2, 2), Vector3(1, 2, 3)}) {
        b->transform()->setLocalScale(scale);
        Vector3 p;
        Quaternion r;
        Vector3 s;
        // Fills all three outputs in one call, and each must agree with the getter that reads it
        // alone.
        c->transform()->GetWorldPose(p, r, s);
        EXPECT_TRUE(Vector3::Approximately(p, c->transform()->position()));
        EXPECT_LT(Quaternion::Angle(r, c->transform()->rotation()), 0.01f);
        EXPECT_TRUE(Vector3::Approximately(s, c->transform()->lossyScale()));
    }
}

}  // namespace
