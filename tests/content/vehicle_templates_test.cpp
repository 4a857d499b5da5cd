#include "game/content/templates/vehicle_templates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/core/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicles/carts.h"
#include "game/vehicles/detector.h"
#include "game/vehicles/opponent_control.h"
#include "game/vehicles/player_control.h"
#include "game/vehicles/tractor_movement.h"
#include "tests/support/headless_runner.h"

namespace {

class VehicleTemplates : public ::testing::Test {
protected:
    void SetUp() override { content::RegisterVehicleTemplates(); }
    HeadlessRunner runner;
};

float bottomOf(const BoxCollider& box, const Transform& t) {
    return t.position().y + box.center().y - box.size().y / 2;
}

// Everything a train template must hold for the match, the steering, the sensors and the follow rule.
void expectWellFormedTrain(GameObject* root, bool player) {
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->CompareTag(player ? "Player" : "Opponent"));
    auto* train = root->GetComponent<TractorMovement>();
    ASSERT_NE(train, nullptr);
    ASSERT_FALSE(train->BodyParts.empty());
    EXPECT_GT(train->startTime, 0.0f);

    // The head: first child of the root (the camera follows it), BodyParts[0] and `head` at once.
    GameObject* head = train->BodyParts[0].get();
    ASSERT_NE(head, nullptr);
    ASSERT_GT(root->transform()->childCount(), 0);
    EXPECT_EQ(root->transform()->GetChild(0), head->transform());
    EXPECT_EQ(train->head.get(), head);
    EXPECT_TRUE(head->CompareTag("Head"));
    ASSERT_NE(head->GetComponent<Rigidbody>(), nullptr);
    auto* body = head->GetComponent<BoxCollider>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isTrigger());
    // The head's box stands on the ground, as the steering keeps it.
    EXPECT_NEAR(bottomOf(*body, *head->transform()), 0.0f, 1e-4f);
    EXPECT_EQ(head->GetComponent<PlayerControl>() != nullptr, player);
    EXPECT_EQ(head->GetComponent<OpponentControl>() != nullptr, !player);

    Transform* cutter = head->transform()->Find("Cutter");
    ASSERT_NE(cutter, nullptr);
    EXPECT_TRUE(cutter->gameObject()->CompareTag("FrontPoint"));
    auto* blade = cutter->gameObject()->GetComponent<BoxCollider>();
    ASSERT_NE(blade, nullptr);
    EXPECT_TRUE(blade->isTrigger());
    // In front of the body, wider than it, reaching from near the ground to over the crops.
    const float bodyFront = body->center().z + body->size().z / 2;
    EXPECT_GE(cutter->localPosition().z - blade->size().z / 2, bodyFront);
    EXPECT_GT(blade->size().x, body->size().x);
    EXPECT_LT(bottomOf(*blade, *cutter), 0.1f);
    EXPECT_GT(bottomOf(*blade, *cutter) + blade->size().y, 0.6f);
    for (int k = 1; k <= content::kSpikeRows; ++k) {
        EXPECT_NE(cutter->Find("Roller/Spike_" + std::to_string(k)), nullptr);
    }

    ASSERT_TRUE(train->detector);
    GameObject* sensor = train->detector->gameObject();
    EXPECT_TRUE(sensor->CompareTag("Detector"));
    EXPECT_TRUE(sensor->transform()->IsChildOf(head->transform()));
    EXPECT_EQ(train->detector->root.get(), train);
    ASSERT_NE(sensor->GetComponent<BoxCollider>(), nullptr);
    EXPECT_TRUE(sensor->GetComponent<BoxCollider>()->isTrigger());

    if (player) {
        auto* steering = head->GetComponent<PlayerControl>();
        ASSERT_TRUE(steering->Arrow);
        EXPECT_TRUE(steering->Arrow->transform()->IsChildOf(head->transform()));
        for (const char* name : {"TurnSensor_Middle", "TurnSensor_Left", "TurnSensor_Right"}) {
            Transform* turn = head->transform()->Find(name);
            ASSERT_NE(turn, nullptr) << name;
            EXPECT_TRUE(turn->gameObject()->GetComponent<BoxCollider>()->isTrigger());
        }
    } else {
        // Turn sensors steer the one player: an opponent must never carry them.
        EXPECT_EQ(head->transform()->Find("TurnSensor_Middle"), nullptr);
    }

    // Carts: children of the root, each chasing the part ahead of it.
    ASSERT_GE(train->BodyParts.size(), 2u);
    for (std::size_t k = 1; k < train->BodyParts.size(); ++k) {
        GameObject* cart = train->BodyParts[k].get();
        ASSERT_NE(cart, nullptr);
        EXPECT_EQ(cart->transform()->parent(), root->transform());
        auto* link = cart->GetComponent<Carts>();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->previous.get(), train->BodyParts[k - 1].get());
        EXPECT_EQ(link->root.get(), train);
        ASSERT_NE(cart->GetComponent<BoxCollider>(), nullptr);
        EXPECT_TRUE(cart->GetComponent<BoxCollider>()->isTrigger());
        EXPECT_NE(cart->GetComponent<Rigidbody>(), nullptr);
        ASSERT_NE(cart->GetComponent<Animation>(), nullptr);
        EXPECT_NE(cart->GetComponent<Animation>()->state("bob"), nullptr);
        // At the head's height, spaced as the follow rule keeps them.
        EXPECT_NEAR(cart->transform()->position().y, head->transform()->position().y, 1e-4f);
        const float gap = Vector3::Distance(cart->transform()->position(),
                                            train->BodyParts[k - 1]->transform()->position());
        EXPECT_NEAR(gap * gap, train->minDistance, 1e-3f);
    }

    // What blinks in the safe zone is drawn parts only, never a part with colliders or the steering: every
    // part's model and the cutter's frame and roller, so no blink leaves a bare cutter on the field.
    std::size_t models = 0;
    bool roller = false;
    for (const auto& piece : train->body) {
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->GetComponent<Collider>(), nullptr);
        EXPECT_EQ(piece->GetComponent<PlayerControl>(), nullptr);
        models += piece->name() == "Model" ? 1 : 0;
        roller = roller || piece->name() == "Roller";
    }
    EXPECT_EQ(models, train->BodyParts.size());
    EXPECT_TRUE(roller);
}

TEST_F(VehicleTemplates, EveryPlayerVehicleIsAWellFormedTrain) {
    const auto names = content::playerTemplateNames();
    ASSERT_EQ(names.size(), 10u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Templates::Has(name));
        GameObject* root = Instantiate(name, {500, 0, 3}, Quaternion::identity());
        expectWellFormedTrain(root, true);
        ASSERT_NE(root, nullptr);
        Destroy(root);
        runner.step();
    }
}

TEST_F(VehicleTemplates, EveryOpponentIsAWellFormedTrainNumberedByItsPosition) {
    const auto names = content::opponentTemplateNames();
    ASSERT_GE(names.size(), 6u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        GameObject* root = Instantiate(names[i], {500, 0, 3}, Quaternion::identity());
        expectWellFormedTrain(root, false);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetComponent<TractorMovement>()->tractorId, static_cast<int>(i) + 1);
        Destroy(root);
        runner.step();
    }
}

TEST_F(VehicleTemplates, VehiclesDifferInShapeOrColour) {
    const auto vehicles = content::playerVehicles();
    std::set<std::string> names;
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        const content::VehicleDef& a = vehicles[i];
        names.insert(std::string(a.name));
        // The levels are laid out for a cutter about 3 units wide.
        EXPECT_GE(a.cutterWidth, 2.6f) << a.name;
        EXPECT_LE(a.cutterWidth, 3.6f) << a.name;
        // Ten vehicles, not ten copies: each has a body of its own size and a colour of its own.
        for (std::size_t j = i + 1; j < vehicles.size(); ++j) {
            const content::VehicleDef& b = vehicles[j];
            EXPECT_NE(a.headSize, b.headSize) << a.name << " and " << b.name;
            EXPECT_NE(a.livery.body.name, b.livery.body.name) << a.name << " and " << b.name;
        }
    }
    EXPECT_EQ(names.size(), vehicles.size());
    // A rival never wears the livery of the player's vehicle of the same shape.
    for (const content::OpponentDef& rival : content::opponentVehicles()) {
        ASSERT_GE(rival.shape, 0);
        ASSERT_LT(static_cast<std::size_t>(rival.shape), vehicles.size());
        EXPECT_NE(rival.livery.body.name, vehicles[static_cast<std::size_t>(rival.shape)].livery.body.name)
            << rival.name;
    }
}

TEST_F(VehicleTemplates, CutterReachesItsWorkingWidthOnceItHasGrown) {
    const auto vehicles = content::playerVehicles();
    for (int i = 0; i < static_cast<int>(vehicles.size()); ++i) {
        const content::VehicleDef& def = vehicles[static_cast<std::size_t>(i)];
        GameObject* root = Instantiate(content::playerTemplateName(i), {500, 0, 3}, Quaternion::identity());
        ASSERT_NE(root, nullptr);
        Transform* cutter = root->transform()->Find("Head/Cutter");
        ASSERT_NE(cutter, nullptr) << def.name;
        // The cutter's first frame widens its scale by a quarter: only then is it as wide as the def says.
        const float grown = cutter->localScale().x + content::kCutterFirstFrameGrowth;
        EXPECT_NEAR(cutter->gameObject()->GetComponent<BoxCollider>()->size().x * grown, def.cutterWidth,
                    1e-4f)
            << def.name;
        Destroy(root);
    }
    runner.step();
}

}  // namespace
