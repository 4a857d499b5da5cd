#include "game/content/templates/field_templates.h"
#include "game/data/game_layers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/renderer.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/content/art/palette.h"
#include "game/content/templates/vehicle_templates.h"
#include "game/vehicles/carts.h"
#include "game/vehicles/food_index.h"
#include "tests/support/headless_runner.h"
#include "tests/support/shipped_game.h"

namespace {

// A field holds tens of thousands of pieces: each must stay within this, object and components together.
constexpr std::size_t kPieceBudget = 512;
// Two owned components per piece, each its own heap block with the allocator's bookkeeping.
constexpr std::size_t kPieceBytes = sizeof(GameObject) + sizeof(BoxCollider) + sizeof(Food_Index) +
                                    2 * sizeof(std::unique_ptr<Component>) + 3 * 16;
static_assert(kPieceBytes <= kPieceBudget, "a crop piece has outgrown its memory budget");

class FieldTemplates : public ::testing::Test {
protected:
    void SetUp() override { content::RegisterFieldTemplates(); }
    HeadlessRunner runner;
};

// Corners of a box collider's volume in the space of `relativeTo`'s parent.
struct Extent {
    Vector3 min, max;
};
// The piece's box in its copy's frame (a one-piece copy is its own piece, at the copy's origin).
Extent extentIn(const BoxCollider& box, const Transform& piece, const Transform& copy) {
    const Vector3 scale = piece.localScale();
    const Vector3 half = Vector3::Scale(box.size(), scale) * 0.5f;
    const Vector3 c =
        (&piece == &copy ? Vector3::zero() : piece.localPosition()) + Vector3::Scale(box.center(), scale);
    return {c - half, c + half};
}

TEST_F(FieldTemplates, CropTemplatesCarryTheirKindsPiecesAndLooks) {
    for (const CropKindDef& kind : cropKinds()) {
        SCOPED_TRACE(std::string(kind.name));
        ASSERT_TRUE(Templates::Has(kind.templateName));
        std::set<int> looksSeen;
        // Looks take turns across copies too, so a one-piece kind with two looks shows both.
        for (int copy = 0; copy < 2; ++copy) {
            GameObject* crop = Instantiate(kind.templateName, {500, 0, -10}, Quaternion::identity());
            ASSERT_NE(crop, nullptr);
            const auto pieces = crop->GetComponentsInChildren<Food_Index>();
            ASSERT_EQ(static_cast<int>(pieces.size()), kind.piecesPerTemplate);
            // One-piece kinds plant the piece itself; others group their pieces under the copy.
            EXPECT_EQ(crop->transform()->childCount(),
                      kind.piecesPerTemplate == 1 ? 0 : kind.piecesPerTemplate);
            for (Food_Index* pieceFood : pieces) {
                GameObject* piece = pieceFood->gameObject();
                Transform* t = piece->transform();
                EXPECT_TRUE(piece->CompareTag("Food"));
                EXPECT_EQ(piece->layer(), GameLayers::Food);
                // Lean: the trigger and the crop's identity, nothing the renderer or the frame would visit.
                EXPECT_EQ(piece->components().size(), 2u);
                EXPECT_EQ(t->childCount(), 0);
                auto* food = piece->GetComponent<Food_Index>();
                auto* box = piece->GetComponent<BoxCollider>();
                ASSERT_NE(food, nullptr);
                ASSERT_NE(box, nullptr);
                EXPECT_TRUE(box->isTrigger());
                EXPECT_TRUE(kind.hasLook(food->FoodIndex)) << food->FoodIndex;
                EXPECT_EQ(piece->name(), std::to_string(food->FoodIndex));
                EXPECT_EQ(food->color, kind.color);
                looksSeen.insert(food->FoodIndex);
                // Within the kind's grid cell, below the height opponents look from.
                const Extent e = extentIn(*box, *t, *crop->transform());
                EXPECT_GE(e.min.x, -kind.cellSize / 2);
                EXPECT_LE(e.max.x, kind.cellSize / 2);
                EXPECT_GE(e.min.z, -kind.cellSize / 2);
                EXPECT_LE(e.max.z, kind.cellSize / 2);
                EXPECT_GE(e.min.y, 0.0f);
                EXPECT_LT(e.max.y, content::kPivotHeight);
            }
        }
        EXPECT_EQ(static_cast<int>(looksSeen.size()), kind.lookCount);
    }
}

TEST_F(FieldTemplates, OneCartTemplatePerLookInItsKindsColour) {
    const auto names = content::cartTemplateNames();
    ASSERT_EQ(static_cast<int>(names.size()), kCropLookCount);
    for (int look = 1; look <= kCropLookCount; ++look) {
        SCOPED_TRACE("look " + std::to_string(look));
        GameObject* cart =
            Instantiate(names[static_cast<std::size_t>(look - 1)], {500, 0.75f, 5}, Quaternion::identity());
        ASSERT_NE(cart, nullptr);
        EXPECT_NE(cart->GetComponent<Carts>(), nullptr);
        ASSERT_NE(cart->GetComponent<BoxCollider>(), nullptr);
        // Opponents' diagonal rays take only trigger volumes for dropped carts.
        EXPECT_TRUE(cart->GetComponent<BoxCollider>()->isTrigger());
        ASSERT_NE(cart->GetComponent<Rigidbody>(), nullptr) << "a cart's box must move with the cart";
        ASSERT_NE(cart->GetComponent<Animation>(), nullptr);
        EXPECT_NE(cart->GetComponent<Animation>()->state("bob"), nullptr);
        Transform* load = cart->transform()->Find("Model/Load");
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial()->color,
                  cropKindByLook(look)->color);
    }
}

TEST_F(FieldTemplates, CartBobMovesTheModelNotTheCart) {
    GameObject* cart = Instantiate(content::cartTemplateName(1), {500, 0.75f, 5}, Quaternion::identity());
    ASSERT_NE(cart, nullptr);
    auto* anim = cart->GetComponent<Animation>();
    anim->Play("bob");
    // The follow rule moves the cart meanwhile; the clip must not pull it back.
    cart->transform()->setPosition({510, 0.75f, 0});
    runner.step(5);
    EXPECT_EQ(cart->transform()->position(), Vector3(510, 0.75f, 0));
    EXPECT_GT(cart->transform()->Find("Model")->localPosition().y, 0.0f);
}

TEST_F(FieldTemplates, ObstaclesAreSolidsInsideALargerKeepOutRange) {
    const auto names = content::obstacleTemplateNames();
    ASSERT_GE(names.size(), 3u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        GameObject* obstacle = Instantiate(name, {500, 0, -20}, Quaternion::identity());
        ASSERT_NE(obstacle, nullptr);
        EXPECT_TRUE(obstacle->CompareTag("Obstacle"));
        auto* solid = obstacle->GetComponent<BoxCollider>();
        ASSERT_NE(solid, nullptr);
        EXPECT_FALSE(solid->isTrigger());
        // Tall enough for an opponent's ray, cast from its head's pivot, to meet it.
        EXPECT_GT(solid->center().y + solid->size().y / 2, content::kPivotHeight);
        Transform* range = obstacle->transform()->Find("Range");
        ASSERT_NE(range, nullptr);
        EXPECT_TRUE(range->gameObject()->CompareTag("ObstacleRange"));
        auto* zone = range->gameObject()->GetComponent<BoxCollider>();
        ASSERT_NE(zone, nullptr);
        EXPECT_TRUE(zone->isTrigger());
        EXPECT_GT(zone->size().x, solid->size().x);
        EXPECT_GT(zone->size().z, solid->size().z);
        EXPECT_GT(zone->center().y + zone->size().y / 2, content::kPivotHeight);
    }
}

TEST_F(FieldTemplates, ObstacleRangeClearsTheCropsPlantedUnderIt) {
    const CropKindDef& wheat = cropKinds()[0];
    const auto names = content::obstacleTemplateNames();
    std::vector<Ref<GameObject>> under, beside;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Vector3 at{460 + 20.0f * static_cast<float>(i), 0, -20};
        Instantiate(names[i], at, Quaternion::identity());
        under.emplace_back(Instantiate(wheat.templateName, at + Vector3{0.5f, 0, 0}, Quaternion::identity()));
        beside.emplace_back(Instantiate(wheat.templateName, at + Vector3{5, 0, 0}, Quaternion::identity()));
    }
    runner.step(3);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(beside[i]);
        EXPECT_EQ(beside[i]->transform()->childCount(), wheat.piecesPerTemplate);
        ASSERT_TRUE(under[i]);
        EXPECT_EQ(under[i]->transform()->childCount(), 0) << "crops inside an obstacle's range must vanish";
    }
}

TEST_F(FieldTemplates, TurnMarkersAreTaggedTriggersOutsideTheField) {
    const FieldRect field{450, 550, -90, 0};
    GameObject* parent = GameObject::Create("TurnMarkers");
    content::BuildTurnMarkers(parent->transform(), field);
    std::set<std::string> tags;
    for (Transform* t : parent->transform()->children()) {
        auto* box = t->gameObject()->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        // Opponents' rays skip them: they steer the player only.
        EXPECT_EQ(t->gameObject()->layer(), Layers::IgnoreRaycast);
        tags.insert(t->gameObject()->tag());
        const Vector3 c = t->position();
        const bool outside = c.x < field.minX || c.x > field.maxX || c.z < field.minZ || c.z > field.maxZ;
        EXPECT_TRUE(outside) << t->gameObject()->tag();
    }
    EXPECT_EQ(tags, (std::set<std::string>{"GoDown", "GoLeft", "GoRight", "GoUp"}));
}

}  // namespace

namespace {

// Apart by more than this in plain RGB (0 to 255 a channel): told apart at a glance from the match camera.
constexpr float kAtAGlance = 60.0f;

float apart(Color a, Color b) {
    const float dr = (a.r - b.r) * 255.0f, dg = (a.g - b.g) * 255.0f, db = (a.b - b.b) * 255.0f;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// A standing crop shows as a carpet of its kind's colour; cut ground is the bare soil. Every kind stands out
// from every soil, and from every other kind planted in the same level.
TEST(FieldLooks, EachCropKindStandsApartFromTheSoilAndFromTheKindsBesideIt) {
    useShippedAssets();
    const Level_Manager* catalogue = Level_Manager::Instance();
    ASSERT_NE(catalogue, nullptr);
    for (const CropKindDef& kind : kCropKinds) {
        for (const content::Paint& soil :
             {content::paint::kSoil, content::paint::kDarkSoil, content::paint::kSand}) {
            EXPECT_GT(apart(content::cropBedColor(kind.name), soil.color), kAtAGlance)
                << kind.name << " on " << soil.name;
        }
    }
    for (std::size_t level = 0; level < catalogue->levels.size(); ++level) {
        const auto& kinds = catalogue->levels[level].plantSpawn;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            for (std::size_t j = i + 1; j < kinds.size(); ++j) {
                const CropKindDef* a = cropKindByTemplate(kinds[i].plant);
                const CropKindDef* b = cropKindByTemplate(kinds[j].plant);
                ASSERT_TRUE(a && b);
                EXPECT_GT(apart(content::cropBedColor(a->name), content::cropBedColor(b->name)), kAtAGlance)
                    << "level " << level + 1 << ": " << a->name << " and " << b->name;
            }
        }
    }
    Level_Manager::Unload();
}

}  // namespace
