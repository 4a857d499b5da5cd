/*
 * Runs colliders and rigidbodies as components inside a stepped scene and records the contact
 * callbacks they receive. ContactLog writes "receiver event other" lines to one file-wide list,
 * which SetUp clears so that no test sees another's contacts. A test moves a body, steps the
 * runner and then reads the list, as contacts arrive during the step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/data/game_layers.h"
#include "tests/support/headless_runner.h"

namespace {

std::vector<std::string> contacts;

class ContactLog : public Component {
public:
    void OnTriggerEnter(Collider& other) override { log("enter", other); }
    void OnTriggerExit(Collider& other) override { log("exit", other); }
    void OnCollisionEnter(const Collision& c) override { log("hit", *c.collider); }

private:
    void log(const char* what, Collider& other) {
        contacts.push_back(name() + " " + what + " " + other.name());
    }
};

GameObject* box(const char* name, Vector3 at, bool trigger, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform()->setPosition(at);
    g->AddComponent<BoxCollider>()->setIsTrigger(trigger);
    g->AddComponent<ContactLog>();
    return g;
}

class PhysicsComponents : public ::testing::Test {
protected:
    void SetUp() override { contacts.clear(); }
    HeadlessRunner runner{0.02f};
};

TEST_F(PhysicsComponents, MovingBodyEntersAndLeavesStaticTriggers) {
    box("crop", {0, 0, 3}, true);
    GameObject* head = box("head", {0, 0, 0}, false);
    // The collider is already there, so it has to take up a body that is added later to the same
    // object.
    auto* rb = head->AddComponent<Rigidbody>();
    runner.step();
    EXPECT_TRUE(contacts.empty());
    rb->MovePosition({0, 0, 3});
    runner.step();
    // Both sides hear of it; which first follows the world's collider order.
    std::sort(contacts.begin(), contacts.end());
    EXPECT_EQ(contacts, (std::vector<std::string>{"crop enter head", "head enter crop"}));
    contacts.clear();
    rb->MovePosition({0, 0, 10});
    runner.step();
    std::sort(contacts.begin(), contacts.end());
    EXPECT_EQ(contacts, (std::vector<std::string>{"crop exit head", "head exit crop"}));
}

TEST_F(PhysicsComponents, ChildCollidersMoveWithTheirBodyAndStayWhenDetached) {
    GameObject* train = GameObject::Create("train");
    GameObject* head = box("head", {0, 0, 0}, false, train->transform());
    head->AddComponent<Rigidbody>();
    GameObject* cutter = box("cutter", {0, 0, 1}, true, head->transform());
    box("obstacle", {0, 0, 6.5f}, false);
    runner.step();
    // The cutter keeps its offset of 1 and comes to 6.8, reaching from 6.3 to 7.3; the head
    // reaches from 5.3 to 6.3. The obstacle fills 6 to 7, so both touch it in the same step.
    head->transform()->setPosition({0, 0, 5.8f});
    runner.step();
    EXPECT_NE(std::find(contacts.begin(), contacts.end(), "cutter enter obstacle"), contacts.end());
    EXPECT_NE(std::find(contacts.begin(), contacts.end(), "head hit obstacle"), contacts.end());
    // Detached, the cutter is static: it stays where it was when the head drives off.
    cutter->transform()->SetParent(nullptr, true);
    head->transform()->setPosition({0, 0, 50});
    runner.step();
    RaycastHit hit;
    // At z = 7.2 the ray passes beyond the obstacle's end at 7 but still meets the cutter, whose
    // near side lies at x = -0.5, 4.5 from the start.
    ASSERT_TRUE(Physics::Raycast({-5, 0, 7.2f}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "cutter");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

TEST_F(PhysicsComponents, LayerChangeAndDeactivationGateContacts) {
    box("rock", {0, 0, 0}, false);
    GameObject* head = box("head", {0, 0, 0}, true);
    head->AddComponent<Rigidbody>();
    head->setLayer(GameLayers::IgnoreCollision);
    runner.step(2);
    EXPECT_TRUE(contacts.empty()) << "IgnoreCollision touches nothing";
    head->setLayer(Layers::Default);
    runner.step();
    EXPECT_EQ(contacts.size(), 2u) << "eligible while overlapping: enters at that step";
    contacts.clear();
    head->SetActive(false);
    runner.step();
    head->SetActive(true);
    runner.step();
    // The count covers both steps: the two enters fill it, so going inactive brought no exit
    // callbacks.
    EXPECT_EQ(contacts.size(), 2u) << "re-enabled while overlapping enters again";
}

}  // namespace
