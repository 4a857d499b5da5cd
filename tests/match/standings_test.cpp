/*
 * Checks how collected totals become percentages of the pickup target, and how the slots are then
 * ranked and their boxes moved. Slot 0 is the player and the opponents follow it. The work has two
 * stages, which the tests drive separately: tick() computes the shares and writes the records in
 * slot order, then a frame of the runner sorts those records and eases the boxes. Records read
 * between the two stages are therefore in slot order, and after a frame they are in rank order.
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
    std::vector<std::string> percentLabels() const {
        std::vector<std::string> out;
        // The bound is inclusive because the player has a slot too: two opponents give three
        // labels.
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
    slot(0)->totalCollection = 10;
    slot(1)->totalCollection = 25;
    slot(2)->totalCollection = 5;

    ASSERT_TRUE(tick());
    // 10, 25 and 5 out of 50. The extra parentheses keep the commas of the braced list from
    // splitting the macro's arguments.
    EXPECT_EQ(percentLabels(), (std::vector<std::string>{"20.00%", "50.00%", "10.00%"}));
    EXPECT_EQ(gm->states, (std::vector<float>{20, 50, 10}));
    EXPECT_EQ(rankOrder(), (std::vector<int>{0, 1, 2})) << "the tick writes the records back in slot order";

    runner.step();
    EXPECT_EQ(rankOrder(), (std::vector<int>{1, 0, 2}));
    for (int r = 0; r < 3; ++r) {
        // The text is the slot number counted from one, so the first place, held by slot 1, reads
        // "2".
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
    Destroy(slot(2)->gameObject());
    ASSERT_TRUE(tick());
    EXPECT_EQ(gm->collectionText[2]->text(), "40.00%");
    // No frame has run since the ticks, so entry 2 is still slot 2: 20 of 50 is 40.
    EXPECT_EQ(gm->sortedStates[2].value, 40.0f);
}

TEST_F(Standings, BoxesCoverTwiceTheFrameTimeOfTheirWayEachFrame) {
    match_test::Options o;
    o.pickupTarget = 50;
    build(o);
    runner.step(2);                 // the opponents arrive a frame after the player
    slot(2)->totalCollection = 30;  // slot 2 takes the lead
    ASSERT_TRUE(tick());

    RectTransform* leader = box(2);
    const float x0 = leader->offsetMin().x;
    const float y0 = leader->anchoredPosition().y;
    const float width0 = leader->rect().width;
    runner.step();
    // 1/60 s frames: 1/30 of the way to rank 0's place, the left edge moving on its own.
    EXPECT_NEAR(leader->offsetMin().x, x0 + (gm->xPosOfBoxes[0] - x0) / 30, 1e-3f);
    EXPECT_NEAR(leader->anchoredPosition().y, y0 + (gm->yPosOfBoxes[0] - y0) / 30, 1e-3f);
    // The right edge stays put, so the width changes by exactly what the left edge travels.
    EXPECT_NEAR(leader->rect().width, width0 - (leader->offsetMin().x - x0), 1e-3f);

    // The easing goes on while the match is halted; the shares do not.
    gm->StopTimerAndSound();
    slot(1)->totalCollection = 45;
    // At 1/60 s this is 360 frames, which leave (29/30)^360 of the way, about 0.000005.
    runner.stepSeconds(6);
    EXPECT_NEAR(leader->offsetMin().x, gm->xPosOfBoxes[0], 0.01f);
    EXPECT_NEAR(leader->anchoredPosition().y, gm->yPosOfBoxes[0], 0.01f);
    // With 45 of 50 the label would read 90.00% if the share had been computed after the halt.
    EXPECT_EQ(gm->collectionText[1]->text(), "0.00%");
}

}  // namespace
