/*
 * Tests a cart that follows the part ahead of it in a train. A new cart faces that part and
 * measures the gap; once the gap is large enough it stops being new, takes the BodyPart tag and
 * trails. Distance and speed are copied from the train's root at the cart's first frame.
 */
#include "game/vehicles/carts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "game/vehicles/tractor_movement.h"
#include "tests/support/headless_runner.h"

namespace {

class CartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The train itself stays asleep: only its tuning is read.
        GameObject* train = GameObject::Create("train");
        train->SetActive(false);
        root = train->AddComponent<TractorMovement>();
        ahead = GameObject::Create("ahead");
    }
    Carts* makeCart(Vector3 at, bool withPrevious = true) {
        GameObject* g = GameObject::Create("cart");
        g->transform()->setPosition(at);
        Carts* c = g->AddComponent<Carts>();
        c->root = root;
        if (withPrevious) {
            c->previous = ahead;
        }
        return c;
    }

    // The frame time is part of the trailing condition, so another step would move the 0.75 limit
    // worked out below.
    HeadlessRunner runner{0.01f};
    TractorMovement* root = nullptr;
    GameObject* ahead = nullptr;
};

TEST_F(CartsTest, FacesThePartAheadAndTrailsOnceTheGapIsReal) {
    struct Case {
        float gap;
        bool trails;
    };
    // Trails when 0.01 s x gap / 0.25 x speed 1 passes 0.03, that is past a gap of 0.75.
    const Case cases[] = {{0.5f, false}, {0.7f, false}, {0.8f, true}, {3.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // The part ahead stands at the origin, so equal offsets on X and Z give a distance of
        // exactly the gap and a heading of 45 degrees. A gap of 0.7 yields 0.028 and does not
        // trail; 0.8 yields 0.032 and does.
        const float side = c.gap / std::sqrt(2.0f);
        Carts* cart = makeCart({-side, 0, -side});
        runner.step();
        EXPECT_NEAR(cart->transform()->eulerAngles().y, 45.0f, 1e-3f);
        EXPECT_NEAR(cart->dis, c.gap, 1e-5f);
        EXPECT_EQ(cart->isNew, !c.trails);
        EXPECT_EQ(cart->CompareTag("BodyPart"), c.trails);
        Destroy(cart->gameObject());
        runner.step();
    }
}

TEST_F(CartsTest, CopiesTheTrainsTuningAtItsFirstFrameOnly) {
    root->minDistance = 0.5f;
    root->speed = 3.0f;
    Carts* cart = makeCart({0, 0, -0.1f});
    runner.step();
    // Changed after the first frame, so the cart must still hold 3.
    root->speed = 9.0f;
    runner.step();
    EXPECT_FLOAT_EQ(cart->minDistance, 0.5f);
    EXPECT_FLOAT_EQ(cart->speed, 3.0f);
}

TEST_F(CartsTest, WithoutAPartAheadItStaysAsItIs) {
    // Five units would be far past the trailing limit if there were a part to follow, so only the
    // missing part keeps the cart new.
    Carts* cart = makeCart({0, 0, -5}, /*withPrevious=*/false);
    cart->transform()->setRotation(Quaternion::Euler(0, 120, 0));
    runner.step(3);
    EXPECT_NEAR(cart->transform()->eulerAngles().y, 120.0f, 1e-3f);
    EXPECT_TRUE(cart->isNew);
    EXPECT_FALSE(cart->CompareTag("BodyPart"));
}

}  // namespace
