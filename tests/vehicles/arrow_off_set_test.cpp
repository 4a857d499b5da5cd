/*
 * Tests a component that scrolls the texture of one of its renderer's materials while the follow
 * camera is in its close view. The fixture builds a tagged camera and a two-material renderer,
 * then switches the view's IS_ZOOM flag and reads the texture offset from the component's own
 * material list.
 */
#include "game/vehicles/arrow_off_set.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/renderer.h"
#include "engine/core/time.h"
#include "game/vehicles/simple_follow_cam.h"
#include "tests/support/headless_runner.h"

namespace {

class ArrowOffSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* camera = GameObject::Create("camera");
        camera->setTag("MainCamera");
        camera->AddComponent<Camera>();
        view = camera->AddComponent<SimpleFollowCam>();

        belt = std::make_shared<Material>("belt");
        GameObject* part = GameObject::Create("tracks");
        // The belt is the second material, at index 1, which is the index given to Matirial_POS
        // below.
        part->AddComponent<MeshRenderer>()->setSharedMaterials({std::make_shared<Material>("paint"), belt});
        scroll = part->AddComponent<ArrowOffSet>();
        scroll->Matirial_POS = 1;
        scroll->Wheels_ = true;
    }
    Vector2 offset() const { return scroll->mats[1]->GetTextureOffset("_MainTex"); }

    HeadlessRunner runner;
    SimpleFollowCam* view = nullptr;
    ArrowOffSet* scroll = nullptr;
    std::shared_ptr<Material> belt;
};

TEST_F(ArrowOffSetTest, ScrollsItsOwnMaterialOnlyInTheCloseView) {
    runner.step(10);
    ASSERT_EQ(scroll->mats.size(), 2u);
    EXPECT_NE(scroll->mats[1], belt) << "it scrolls a copy, not the shared material";
    EXPECT_EQ(offset(), Vector2::zero());

    view->IS_ZOOM = true;
    runner.step(10);
    // The offset follows the total time and not the time since the zoom began, so the ten frames
    // before it count too.
    EXPECT_NEAR(offset().y, -Time::time() * 0.5f, 1e-5f);
    EXPECT_EQ(belt->GetTextureOffset("_MainTex"), Vector2::zero());

    scroll->IS_RED = true;
    runner.step();
    // IS_RED flips the sign of the same formula, so the offset jumps across zero within one frame.
    EXPECT_NEAR(offset().y, Time::time() * 0.5f, 1e-5f);

    // The texture stops where it is when the close view ends.
    const Vector2 held = offset();
    view->IS_ZOOM = false;
    runner.step(10);
    EXPECT_EQ(offset(), held);
}

TEST_F(ArrowOffSetTest, MaterialIndexOutsideTheRendererIsSkipped) {
    view->IS_ZOOM = true;
    // There are two materials, so 5 lies past the end and -1 before the start; both must leave the
    // belt's offset at zero.
    scroll->Matirial_POS = 5;
    runner.step(3);
    scroll->Matirial_POS = -1;
    runner.step(3);
    EXPECT_EQ(offset(), Vector2::zero());
}

}  // namespace
