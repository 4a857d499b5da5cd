/*
 * Checks how a match turns the pieces collected by each vehicle into a percentage, a ranking and a
 * set of moving boxes. A test builds a match with the fixture, steps two frames so the opponents
 * exist, and writes totalCollection directly. The tick then works out the shares and labels, while
 * the frame step sorts the records and eases the boxes towards their ranks. Because of this split,
 * a test has to step after a tick before it reads the new order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/match/game_manager.h"
#include "tests/support/match_fixture.h"

namespace {

using match_test::MatchFixture;

class Standings : public MatchFixture {
protected:
    // Slot 0 is the player and the opponents follow, so the loop runs up to and including
    // opponentCount().
    std::vector<std::string> percentLabels() const {
        std::vector<std::string> out;
        for (int i = 0; i <= gm->opponentCount(); ++i) {
            out.push_back(gm->collectionText[static_cast<std::size_t>(i)]->text());
        }
        return out;
    }
    std::vector<int> rankOrder() const {
        std::vector<int> out;
        for (const States& s : gm->sortedStates) {
            out.push_back(s.index);
        }
        return out;
    }
    RectTransform* box(int slot) const {
        return gm->collectionBoxes[static_cast<std::size_t>(slot)]->GetComponent<RectTransform>();
    }
};

TEST_F(Standings, TickShowsEachSlotsShareAndTheFrameRanksThem) {
    match_test::Options o;
    o.pickupTarget = 50;
    build(o);
    runner.step(2);  // the opponents arrive a frame after the player
    ASSERT_EQ(gm->vehicles().size(), 3u);
    // With a target of 50, the shares are 10 / 50 = 20%, 25 / 50 = 50% and 5 / 50 = 10%.
    slot(0)->totalCollection = 10;
    slot(1)->totalCollection = 25;
    slot(2)->totalCollection = 5;

    ASSERT_TRUE(tick());
    EXPECT_EQ(percentLabels(), (std::vector<std::string>{"20.00%", "50.00%", "10.00%"}));
    EXPECT_EQ(gm->states, (std::vector<float>{20, 50, 10}));
    EXPECT_EQ(rankOrder(), (std::vector<int>{0, 1, 2})) << "the tick updates each record where it stands";

    runner.step();
    EXPECT_EQ(rankOrder(), (std::vector<int>{1, 0, 2}));
    for (int r = 0; r < 3; ++r) {
        // The rank labels show the slot number counted from 1, so the order 1, 0, 2 reads "2",
        // "1", "3".
        EXPECT_EQ(gm->stateNoText[static_cast<std::size_t>(r)]->text(), std::to_string(rankOrder()[r] + 1));
    }
    EXPECT_EQ(gm->sortedStates[0].box.get(), box(1)) << "the leader's box heads for the first place";
}

TEST_F(Standings, SharesAreUncappedAndTwoDecimal) {
    struct Case {
        float target;
        int collection;
        const char* label;
    };
    match_test::Options o;
    build(o);
    runner.step(2);  // the opponents arrive a frame after the player
    for (const Case& c :
         {Case{50, 60, "120.00%"}, Case{3, 1, "33.33%"}, Case{50, 0, "0.00%"}, Case{1122, 561, "50.00%"}}) {
        SCOPED_TRACE(c.label);
        // Target and collection are set by hand and CheckCollection refreshes the one slot, so no
        // tick is needed between cases.
        gm->LVL_Target_Value[0] = c.target;
        slot(1)->totalCollection = c.collection;
        gm->CheckCollection(1);
        EXPECT_EQ(gm->collectionText[1]->text(), c.label);
    }
}

TEST_F(Standings, DestroyedOpponentKeepsItsLastShare) {
    match_test::Options o;
    o.pickupTarget = 50;
    build(o);
    runner.step(2);  // the opponents arrive a frame after the player
    slot(2)->totalCollection = 20;
    ASSERT_TRUE(tick());
    // The slot's vehicle is gone at the next tick, so the 20 / 50 = 40% worked out before has to
    // stay in both label and record.
    Destroy(slot(2)->gameObject());
    ASSERT_TRUE(tick());
    EXPECT_EQ(gm->collectionText[2]->text(), "40.00%");
    for (const States& s : gm->sortedStates) {
        if (s.index == 2) {
            EXPECT_EQ(s.value, 40.0f);
        }
    }
}

TEST_F(Standings, BoxesEaseToTheirRanksAndNeverCoverEachOther) {
    match_test::Options o;
    o.pickupTarget = 50;
    build(o);
    runner.step(2);  // the opponents arrive a frame after the player
    auto boxOf = [&](int slotIndex) { return box(slotIndex)->screenRect(); };
    auto overlapping = [&]() -> std::string {
        const int n = gm->opponentCount() + 1;
        for (int a = 0; a < n; ++a) {
            for (int b = a + 1; b < n; ++b) {
                const Rect p = boxOf(a), q = boxOf(b);
                // Boxes cover each other only if they overlap on both axes by more than 0.01, so
                // neighbours that just touch pass.
                if (p.x < q.x + q.width - 0.01f && q.x < p.x + p.width - 0.01f &&
                    p.y < q.y + q.height - 0.01f && q.y < p.y + p.height - 0.01f) {
                    return std::to_string(a) + " covers " + std::to_string(b);
                }
            }
        }
        return "";
    };
    // Overtakes of one place, of two, and a full turn-over, each while the boxes are still on their way.
    const std::vector<std::vector<int>> shares{
        {0, 5, 30}, {0, 35, 30}, {40, 35, 30}, {40, 10, 45}, {5, 60, 45}};
    for (const auto& share : shares) {
        for (int k = 0; k < 3; ++k) {
            slot(k)->totalCollection = share[static_cast<std::size_t>(k)];
        }
        ASSERT_TRUE(tick());
        // Forty frames at a thirtieth of the way per frame leave (29/30)^40, about a quarter, of
        // the distance, so the next overtake starts from boxes in motion.
        for (int f = 0; f < 40; ++f) {
            runner.step();
            ASSERT_EQ(overlapping(), "") << "frame " << f;
        }
    }
    // The ranking's own easing: each frame twice the frame time of the way up or down.
    RectTransform* last = gm->sortedStates[2].box.get();
    const float y0 = last->anchoredPosition().y;
    runner.step();
    const float y1 = last->anchoredPosition().y;
    EXPECT_NEAR(y1 - y0, (gm->yPosOfBoxes[2] - y0) / 30, 0.01f);

    // Settled: each box in its rank's place, the leader sticking out, and the easing goes on while the match
    // is halted; the shares do not.
    gm->StopTimerAndSound();
    // Counted, 50 / 50 = 100% would lift slot 0 above slot 2, which stands at 45 / 50 = 90%. The
    // order and the label of 5 / 50 = 10% must stay as they were.
    slot(0)->totalCollection = 50;
    runner.stepSeconds(6);
    ASSERT_EQ(rankOrder(), (std::vector<int>{1, 2, 0}));
    for (int r = 0; r < 3; ++r) {
        RectTransform* b = gm->sortedStates[static_cast<std::size_t>(r)].box.get();
        EXPECT_NEAR(b->offsetMin().x, gm->xPosOfBoxes[static_cast<std::size_t>(r)], 0.02f) << r;
        EXPECT_NEAR(b->offsetMax().y, gm->yPosOfBoxes[static_cast<std::size_t>(r)], 0.02f) << r;
    }
    EXPECT_EQ(gm->collectionText[0]->text(), "10.00%");
}

}  // namespace
