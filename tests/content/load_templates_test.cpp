/*
 * Builds vehicles, stones and load racks from their registered templates and checks that the parts
 * are wired to each other. One shared check walks from a vehicle's first child, its head, to the
 * cutter and the rack, then splits into what the player's load needs and what a rival's needs.
 * Further tests cover the stones' colours, the order in which a rack fills and the height at which
 * the rack is mounted. Both sets of templates are registered before each test, because vehicles
 * refer to stones and effects by template name.
 */
#include "game/content/templates/load_templates.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/core/renderer.h"
#include "engine/core/templates.h"
#include "engine/render/mesh_library.h"
#include "game/content/templates/vehicle_templates.h"
#include "game/data/crop_kinds.h"
#include "game/load/ai_stone_collect.h"
#include "game/load/stone_collect_manager.h"
#include "game/vehicles/front_point.h"
#include "game/vehicles/tractor_movement.h"
#include "tests/support/headless_runner.h"

namespace {

class LoadTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        content::RegisterVehicleTemplates();
        content::RegisterLoadTemplates();
    }
    HeadlessRunner runner;
};

// What every vehicle's cutter and load must hold for the cut to count, show and stack.
void expectHarvester(GameObject* root, bool player) {
    ASSERT_NE(root, nullptr);
    // Cutter and rack are looked up from the first child, so the head must stay first in the
    // vehicle template.
    Transform* head = root->transform()->GetChild(0);
    auto* cutter = head->Find("Cutter")->gameObject()->GetComponent<FrontPoint>();
    ASSERT_NE(cutter, nullptr);
    // The cutter must point back at the movement of its own vehicle, not at another's.
    EXPECT_EQ(cutter->root.get(), root->GetComponent<TractorMovement>());
    EXPECT_TRUE(cutter->ps && cutter->ps2 && cutter->ps3);
    EXPECT_EQ(cutter->ps->shape.shapeType, ParticleSystemShapeType::Mesh);
    // One mesh for each crop look. A wrong size stops here, before the names are checked one by
    // one.
    ASSERT_EQ(cutter->stoneobj.size(), static_cast<std::size_t>(kCropLookCount));
    for (const std::string& mesh : cutter->stoneobj) {
        EXPECT_TRUE(MeshLibrary::instance().has(mesh)) << mesh;
    }
    EXPECT_EQ(cutter->opponentPath(), !player);

    Transform* rack = head->Find("Model/LoadRack");
    ASSERT_NE(rack, nullptr);
    // Asked for by the base type, since the player and the rivals carry different kinds of stack.
    // The branches below tell them apart.
    StoneStack* stack = rack->gameObject()->GetComponent<StoneStack>();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->OBJ_POS.size(), static_cast<std::size_t>(content::kLoadSlots));
    ASSERT_EQ(stack->Spawn_Prefeb.size(), static_cast<std::size_t>(kCropLookCount));
    for (const std::string& name : stack->Spawn_Prefeb) {
        EXPECT_TRUE(Templates::Has(name)) << name;
    }
    // Stones ride above everything on the head's roof.
    EXPECT_GT(rack->localPosition().y, 0.8f);
    for (const Ref<GameObject>& slot : stack->OBJ_POS) {
        // Slots hang directly under the rack, so stones placed on them travel with the vehicle.
        EXPECT_EQ(slot->transform()->parent(), rack);
    }

    if (player) {
        auto* load = dynamic_cast<Stone_Collect_Manager*>(stack);
        ASSERT_NE(load, nullptr);
        // The shared instance must be the load of the vehicle just built, which is why the caller
        // destroys each vehicle and steps before building the next.
        EXPECT_EQ(Stone_Collect_Manager::instance.get(), load);
        EXPECT_TRUE(cutter->levelSlider && cutter->levelUpText);
        ASSERT_TRUE(load->Sell_Cart);
        EXPECT_FALSE(load->Sell_Cart->activeSelf());
        EXPECT_EQ(load->Sell_Cart->transform()->parent(), head);
        EXPECT_TRUE(Templates::Has(load->Collect_effect));
    } else {
        // A rival's cutter holds a direct link to its own stack, as several rivals can share one
        // match.
        EXPECT_EQ(cutter->AI_S_Collect_script.get(), stack);
        EXPECT_FALSE(cutter->levelUpText);
    }
}

TEST_F(LoadTemplates, EveryVehicleCarriesItsCutterAndLoad) {
    for (int i = 0; i < static_cast<int>(content::playerVehicles().size()); ++i) {
        SCOPED_TRACE(content::playerTemplateName(i));
        GameObject* v = Instantiate(content::playerTemplateName(i), {0, 0, 0}, Quaternion::identity());
        expectHarvester(v, true);
        Destroy(v);
        runner.step();
    }
    for (int i = 0; i < static_cast<int>(content::opponentVehicles().size()); ++i) {
        SCOPED_TRACE(content::opponentTemplateName(i));
        GameObject* v = Instantiate(content::opponentTemplateName(i), {0, 0, 0}, Quaternion::identity());
        expectHarvester(v, false);
        Destroy(v);
        runner.step();
    }
}

TEST_F(LoadTemplates, StonesTakeTheirKindsColourAndStackInTheMiddleFirst) {
    // Looks count from 1, so the last one is included.
    for (int look = 1; look <= kCropLookCount; ++look) {
        SCOPED_TRACE(look);
        GameObject* stone = Instantiate(content::stoneTemplateName(look));
        ASSERT_NE(stone, nullptr);
        auto* r = stone->GetComponent<MeshRenderer>();
        ASSERT_TRUE(r && r->sharedMaterial());
        const Color kind = cropKindByLook(look)->color;
        const Color c = r->sharedMaterial()->color;
        // Some looks are a shade darker than their kind; never another hue.
        EXPECT_NEAR(c.r * kind.g, c.g * kind.r, 1e-4f);
        EXPECT_LE(c.r, kind.r + 1e-6f);
        // A stone may be wider than its slot, but stays under two slot spacings.
        EXPECT_LT(stone->transform()->localScale().x, content::kSlotSpacing * 2);
        Destroy(stone);
    }
    GameObject* rack = Instantiate("OpponentLoad");
    auto* stack = rack->GetComponent<AI_Stone_Collect>();
    ASSERT_NE(stack, nullptr);
    // Each ring of slots is filled before the next, outward from the middle.
    float last = 0;
    for (const Ref<GameObject>& slot : stack->OBJ_POS) {
        const Vector3 p = slot->transform()->localPosition();
        // The squared distance from the middle is enough to compare rings and saves a root. The
        // small tolerance lets slots of the same ring differ by rounding.
        const float r = p.x * p.x + p.z * p.z;
        EXPECT_GE(r, last - 1e-6f);
        last = r;
    }
    EXPECT_EQ(stack->OBJ_POS.front()->transform()->localPosition(), Vector3::zero());
    runner.step();
}

TEST_F(LoadTemplates, RackStandsOnTheRoofClearOfWhatSticksUp) {
    using content::ShapePart;
    const ShapePart flat[] = {
        {"Cab", "cab", content::Role::Cab, {0, 0.45f, 0.3f}, {1.1f, 1.0f, 1.0f}},
        {"Roof", "box", content::Role::Body, {0, 0.93f, 0.3f}, {1.25f, 0.06f, 1.15f}},
        {"Exhaust", "cylinder", content::Role::Metal, {0.3f, 0.6f, 1.8f}, {0.1f, 0.7f, 0.1f}},
    };
    // The roof's top is 0.93 + 0.06 / 2 = 0.96, and the rack takes the roof's own z of 0.3. The
    // exhaust stands at z 1.8, well ahead of the roof's edge at 0.875, so it must not lift the
    // rack.
    const content::RackMount onRoof = content::rackMountOf(flat);
    EXPECT_NEAR(onRoof.roofTop, 0.96f, 1e-5f);
    EXPECT_NEAR(onRoof.position.z, 0.3f, 1e-5f);
    EXPECT_GT(onRoof.position.y, 0.96f);
    EXPECT_LT(onRoof.position.y, 1.1f);

    // A beacon on the roof lifts the tray on legs; a part lying along x is measured as it lies.
    const ShapePart beacon[] = {
        {"Roof", "box", content::Role::Cab, {0, 1.28f, 0.35f}, {1.35f, 0.1f, 1.25f}},
        {"Beacon", "cone", content::Role::Lamp, {0, 1.42f, 0.35f}, {0.2f, 0.2f, 0.2f}},
        {"Auger", "cylinder", content::Role::Trim, {-0.8f, 1.3f, 0.35f}, {0.18f, 1.6f, 0.18f}, {0, 0, 90}},
    };
    // The roof's top stays 1.28 + 0.05 = 1.33, while the tray has to clear the beacon's tip at
    // 1.42 + 0.1 = 1.52. The auger lies on its side and reaches 1.3 + 0.09 = 1.39. Measured
    // upright it would reach 2.1, far past the limit of 1.6.
    const content::RackMount raised = content::rackMountOf(beacon);
    EXPECT_NEAR(raised.roofTop, 1.33f, 1e-5f);
    EXPECT_GT(raised.position.y, 1.52f);
    EXPECT_LT(raised.position.y, 1.6f);
}

}  // namespace
