/*
 * Feeds eleven stones to a player's stack and an opponent's stack in parallel and checks that both
 * lay them out identically in local space, although the racks stand apart, and that the opponent's
 * stack leaves the singleton alone.
 */
#include "game/load/ai_stone_collect.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "tests/support/headless_runner.h"

namespace {

template <typename Stack>
Stack* makeStack(int slots) {
    GameObject* g = GameObject::Create("rack");
    auto* stack = g->AddComponent<Stack>();
    for (int i = 0; i < slots; ++i) {
        GameObject* slot = GameObject::Create("slot", g->transform());
        slot->transform()->setLocalPosition({0.15f * static_cast<float>(i), 0, 0.3f});
        stack->OBJ_POS.emplace_back(slot);
    }
    stack->Spawn_Prefeb = {"Pebble"};
    return stack;
}

TEST(OpponentLoad, StacksLikeThePlayersAndIsNoSingleton) {
    HeadlessRunner runner;
    Templates::Register("Pebble", [] { return GameObject::Create("pebble"); });
    auto* mine = makeStack<Stone_Collect_Manager>(4);
    auto* theirs = makeStack<AI_Stone_Collect>(4);
    theirs->transform()->setPosition({30, 0, 0});
    // Eleven stones on four slots make layers of 4, 4 and 3, so the comparison covers two wraps
    // back to slot 0.
    for (int i = 0; i < 11; ++i) {
        mine->Generate_Stone(1);
        theirs->Generate_Stone(1);
    }
    ASSERT_EQ(theirs->collected_Stone.size(), 11u);
    EXPECT_EQ(theirs->cur_ID, mine->cur_ID);
    for (std::size_t i = 0; i < 11; ++i) {
        Transform* s = theirs->collected_Stone[i]->transform();
        EXPECT_EQ(s->parent(), theirs->transform());
        EXPECT_EQ(s->localPosition(), mine->collected_Stone[i]->transform()->localPosition());
    }
    // The opponent's stack was created second, so it would have replaced mine had it registered
    // itself.
    EXPECT_EQ(Stone_Collect_Manager::instance.get(), mine);
}

}  // namespace
