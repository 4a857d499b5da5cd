/*
 * Spawns two carts from one template, turns one into a dropped pickup, and checks after two steps
 * that only that one has swapped its Model child for its Heap child. The pass runs once with a
 * crop's look and once with look 0, under a single runner, so each pass destroys its own carts.
 */
#include "game/widgets/heap_on_drop.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/renderer.h"
#include "engine/core/templates.h"
#include "game/content/templates/field_templates.h"
#include "game/content/templates/vehicle_templates.h"
#include "game/data/crop_kinds.h"
#include "game/vehicles/carts.h"
#include "tests/support/headless_runner.h"

namespace {

// A cart dropped by a wreck, as the train leaves it: loose, retagged, scaled up, at its riding height.
GameObject* dropped(GameObject* cart, int look) {
    cart->GetComponent<Carts>()->FoodIndex = look;
    cart->setTag("Node");
    cart->transform()->setPosition({3, 0.6f, -4});
    cart->transform()->setLocalScale({2.5f, 2.5f, 3.0f});
    return cart;
}

TEST(HeapOnDrop, ADroppedCartShowsAHeapOfItsCropOnTheGroundAndARidingCartDoesNot) {
    HeadlessRunner runner;
    content::RegisterVehicleTemplates();
    content::RegisterFieldTemplates();
    const CropKindDef& pumpkin = *cropKindByLook(kCropKinds[3].firstLook);
    // Look 0 covers the cart with no crop behind it: a heap must still show, in a fixed colour.
    for (const int look : {pumpkin.firstLook, 0}) {
        SCOPED_TRACE(look);
        GameObject* riding = Instantiate(content::cartTemplateName(1), {}, Quaternion::identity());
        GameObject* cart =
            dropped(Instantiate(content::cartTemplateName(1), {}, Quaternion::identity()), look);
        runner.step(2);

        EXPECT_TRUE(riding->transform()->Find("Model")->gameObject()->activeSelf());
        EXPECT_FALSE(riding->transform()->Find("Heap")->gameObject()->activeSelf());

        Transform* heap = cart->transform()->Find("Heap");
        // Fatal on purpose, since the lines below dereference the heap.
        ASSERT_NE(heap, nullptr);
        EXPECT_TRUE(heap->gameObject()->activeSelf());
        EXPECT_FALSE(cart->transform()->Find("Model")->gameObject()->activeSelf());
        // Its scale stays the pickup's; the heap stands on the ground.
        EXPECT_EQ(cart->transform()->localScale(), Vector3(2.5f, 2.5f, 3.0f));
        // The cart sits at y 0.6 with y scale 2.5, so the unrotated heap needs a local y of -0.6 /
        // 2.5 = -0.24 to reach world 0.
        EXPECT_NEAR(heap->position().y, 0.0f, 1e-4f);
        Transform* piece = heap->Find("Piece_1");
        const Color want = look ? pumpkin.color : Color::hex(0xD8B75A);
        const Color got = piece->gameObject()->GetComponent<MeshRenderer>()->material()->color;
        EXPECT_NEAR(got.r, want.r, 1e-3f);
        EXPECT_NEAR(got.g, want.g, 1e-3f);
        // The mesh is compared only for the pumpkin, as look 0 has no crop entry here to supply
        // one.
        if (look) {
            EXPECT_EQ(piece->gameObject()->GetComponent<MeshFilter>()->mesh, pumpkin.stones[0].mesh);
        }
        // The cart's own box is the match's: untouched.
        EXPECT_EQ(cart->tag(), "Node");
        Destroy(riding);
        Destroy(cart);
        runner.step();
    }
}

}  // namespace
