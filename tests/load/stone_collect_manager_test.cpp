/*
 * Checks how stones pile up on a rack's slots and how a sale clears them again. Generate_Stone
 * puts a stone where the current slot marker stands, and by the time a layer is full every marker
 * has risen by 0.05, so the next layer lies on top. Sell_Stone_ then switches stones off in blocks
 * of 49 from the top, the first block within the call and further ones on later frames. The
 * fixture builds a rack with any number of slots, and the tests read the result back through local
 * positions, material colors and the indices of hidden stones.
 */
#include "game/load/stone_collect_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/core/renderer.h"
#include "engine/core/templates.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

constexpr Color kLook1 = Color::hex(0xD9B35B);
constexpr Color kLook2 = Color::hex(0xD93A2B);

// The material is created per stone and carries the look's color, so a test can tell from the
// color which template a stone came from.
GameObject* makeStone(Color c) {
    GameObject* g = GameObject::Create("stone");
    g->AddComponent<MeshRenderer>()->setSharedMaterial(std::make_shared<Material>("stone", c));
    return g;
}

class StoneLoad : public ::testing::Test {
protected:
    void SetUp() override {
        Templates::Register("Stone_A", [] { return makeStone(kLook1); });
        Templates::Register("Stone_B", [] { return makeStone(kLook2); });
        Templates::Register("SellFx", [] {
            GameObject* g = GameObject::Create("sell fx");
            g->AddComponent<ParticleSystem>()->main.playOnAwake = false;
            return g;
        });
    }

    // A manager on a rack at `at`, with `slots` markers 0.1 apart along x.
    Stone_Collect_Manager* makeManager(int slots, Vector3 at = {4, 1, 7}) {
        GameObject* g = GameObject::Create("rack");
        g->transform()->setPosition(at);
        auto* m = g->AddComponent<Stone_Collect_Manager>();
        for (int i = 0; i < slots; ++i) {
            GameObject* slot = GameObject::Create("slot", g->transform());
            slot->transform()->setLocalPosition({0.1f * static_cast<float>(i), 0.2f, 0});
            m->OBJ_POS.emplace_back(slot);
        }
        m->Spawn_Prefeb = {"Stone_A", "Stone_B"};
        return m;
    }

    // Sold stones stay in collected_Stone, so an index here is also the order in which the stone
    // was added. The result is ascending and can be compared with range() directly.
    static std::vector<int> hidden(const Stone_Collect_Manager& m) {
        std::vector<int> out;
        for (std::size_t i = 0; i < m.collected_Stone.size(); ++i) {
            if (!m.collected_Stone[i]->activeSelf()) {
                out.push_back(static_cast<int>(i));
            }
        }
        return out;
    }
    // Both ends are included: range(1, 49) has 49 entries, exactly one block.
    static std::vector<int> range(int from, int to) {
        std::vector<int> out;
        for (int i = from; i <= to; ++i) {
            out.push_back(i);
        }
        return out;
    }

    HeadlessRunner runner;
};

TEST_F(StoneLoad, FullLayerRaisesEverySlotOneStep) {
    Stone_Collect_Manager* m = makeManager(49);
    for (int i = 0; i < 49; ++i) {
        // Alternates looks 1 and 2. Looks count from 1, so 1 is Spawn_Prefeb[0].
        m->Generate_Stone(1 + i % 2);
    }
    ASSERT_EQ(m->collected_Stone.size(), 49u);
    EXPECT_EQ(m->cur_ID, 0);
    for (const Ref<GameObject>& slot : m->OBJ_POS) {
        EXPECT_FLOAT_EQ(slot->transform()->localPosition().y, 0.25f);
    }
    m->Generate_Stone(2);
    EXPECT_EQ(m->cur_ID, 1);
    // Stone 49 lies in slot 0 of the next layer; stone 48 filled the last slot of the first.
    Transform* s49 = m->collected_Stone[49]->transform();
    EXPECT_EQ(s49->parent(), m->transform());
    EXPECT_TRUE(Vector3::Approximately(s49->localPosition(), {0, 0.25f, 0}));
    EXPECT_EQ(s49->localRotation(), Quaternion::identity());
    // Slot 48 stands at x = 48 * 0.1 = 4.8. Its stone keeps y = 0.2 although the marker has since
    // risen to 0.25, so stones must not hang from the markers.
    EXPECT_TRUE(
        Vector3::Approximately(m->collected_Stone[48]->transform()->localPosition(), {4.8f, 0.2f, 0}));
    EXPECT_EQ(m->collected_Stone[49]->GetComponent<MeshRenderer>()->sharedMaterial()->color, kLook2);
}

TEST_F(StoneLoad, OneSlotStacksAColumn) {
    Stone_Collect_Manager* m = makeManager(1);
    // With a single slot every stone completes a layer: cur_ID returns to 0 each time and the
    // heights run 0.2, 0.25, 0.3, 0.35.
    for (int i = 0; i < 4; ++i) {
        m->Generate_Stone(1);
        EXPECT_EQ(m->cur_ID, 0);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(m->collected_Stone[static_cast<std::size_t>(i)]->transform()->localPosition().y,
                    0.2f + 0.05f * static_cast<float>(i), 1e-5f);
    }
}

TEST_F(StoneLoad, RefusesLooksWithoutTemplateOnceAndKeepsGoing) {
    LogCapture log;
    Stone_Collect_Manager* m = makeManager(3);
    // With two templates the valid looks are 1 and 2, so these lie just below, just above and well
    // outside the range.
    for (int bad : {0, 3, -1}) {
        m->Generate_Stone(bad);
    }
    Stone_Collect_Manager* noSlots = makeManager(0);
    noSlots->Generate_Stone(1);
    EXPECT_TRUE(m->collected_Stone.empty());
    EXPECT_TRUE(noSlots->collected_Stone.empty());
    EXPECT_EQ(m->cur_ID, 0);
    EXPECT_EQ(log.lines.size(), 2u);  // one line per stack
    m->Generate_Stone(2);
    EXPECT_EQ(m->collected_Stone.size(), 1u);
}

TEST_F(StoneLoad, SaleTakesBlocksOf49FromTheTopOneAFrame) {
    struct Case {
        int stones;
        std::vector<std::vector<int>> hiddenAfterFrame;  // after the sale call, then after each frame
    };
    // A block is sold only while more than 49 stones remain. 98 loses 49 to 97 and keeps its last
    // 49; 99 still has 50 after the first block, so the next frame takes 1 to 49 as well; 30 loses
    // nothing.
    const Case cases[] = {
        {50, {range(1, 49), range(1, 49)}},
        {98, {range(49, 97), range(49, 97)}},
        {99, {range(50, 98), range(1, 98), range(1, 98)}},
        {30, {{}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stones);
        Stone_Collect_Manager* m = makeManager(49);
        m->Collect_effect = "SellFx";
        for (int i = 0; i < c.stones; ++i) {
            // Stones 49 and 50 get the second look because they are the lowest of the first block
            // for 98 and 99 stones. The effect's color then shows that it was copied from that
            // stone and not from the top one.
            m->Generate_Stone(i == 49 || i == 50 ? 2 : 1);
        }
        m->Sell_Stone_();
        // Compares before it steps, so entry 0 is the state right after Sell_Stone_, with no frame
        // in between.
        for (std::size_t f = 0; f < c.hiddenAfterFrame.size(); ++f) {
            EXPECT_EQ(hidden(*m), c.hiddenAfterFrame[f]) << "frame " << f;
            runner.step();
        }
        // One effect per block, over the rack at the height of the block's lowest stone, tilted up.
        std::vector<GameObject*> effects;
        // find returns one object per call; renaming it lets the next call reach another, and
        // without that the loop would not end.
        for (GameObject* g = runner.find("sell fx"); g; g = runner.find("sell fx")) {
            effects.push_back(g);
            g->setName("seen");
        }
        // 50 and 98 stones give 49 / 49 = 1 and 97 / 49 = 1, 99 gives 98 / 49 = 2.
        const std::size_t blocks = c.stones > 49 ? static_cast<std::size_t>((c.stones - 1) / 49) : 0;
        ASSERT_EQ(effects.size(), blocks);
        if (!effects.empty()) {
            const int lowest = c.stones - 49;
            const Vector3 at = effects[0]->transform()->position();
            EXPECT_NEAR(at.x, 4.0f, 1e-5f);
            EXPECT_NEAR(at.z, 7.0f, 1e-5f);
            EXPECT_NEAR(at.y, m->collected_Stone[static_cast<std::size_t>(lowest)]->transform()->position().y,
                        1e-5f);
            EXPECT_LT(Quaternion::Angle(effects[0]->transform()->rotation(), Quaternion::Euler(-72, 0, 0)),
                      0.01f);
            EXPECT_EQ(effects[0]->GetComponent<ParticleSystem>()->main.startColor,
                      lowest == 49 || lowest == 50 ? kLook2 : kLook1);
        }
        // Hidden, never destroyed.
        EXPECT_EQ(m->collected_Stone.size(), static_cast<std::size_t>(c.stones));
        for (const Ref<GameObject>& s : m->collected_Stone) {
            EXPECT_TRUE(s);
        }
        // All cases share one runner, so the rack and its effects have to go before the next case
        // searches for effects by name.
        Destroy(m->gameObject());
        for (GameObject* e : effects) {
            Destroy(e);
        }
        runner.step();
    }
}

TEST_F(StoneLoad, SellCartHiddenUntilTheSaleWhichNeedsNeitherCartNorEffect) {
    Stone_Collect_Manager* withCart = makeManager(49);
    GameObject* cart = GameObject::Create("sell cart");
    withCart->Sell_Cart = cart;
    EXPECT_EQ(Stone_Collect_Manager::instance.get(), withCart);
    // The cart is assigned after the manager was created, so it takes a frame until it is hidden.
    runner.step();
    EXPECT_FALSE(cart->activeSelf());
    // The stack holds no stones here; the cart appears even when there is no block to sell.
    withCart->Sell_Stone_();
    EXPECT_TRUE(cart->activeSelf());

    Stone_Collect_Manager* bare = makeManager(49);
    // The newest manager takes over the singleton while the older one is still alive.
    EXPECT_EQ(Stone_Collect_Manager::instance.get(), bare);
    for (int i = 0; i < 60; ++i) {
        bare->Generate_Stone(1);
    }
    bare->Sell_Stone_();
    // 60 - 49 = 11, so stones 0 to 10 stay visible; the block goes in the call itself, without a
    // cart or an effect being set.
    EXPECT_EQ(hidden(*bare), range(11, 59));
}

}  // namespace
