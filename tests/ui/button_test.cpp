/*
 * Checks when a Button's click() is accepted, by running a table in which the first row has every
 * condition met and each later row takes one away. The return value and the listener's count must
 * agree.
 */
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "tests/support/headless_runner.h"

namespace {

TEST(Button, ClickFiresOnlyWhenInteractableEnabledAndShown) {
    const struct {
        bool interactable, enabled, selfActive, parentActive, fires;
    } cases[] = {
        {true, true, true, true, true},
        {false, true, true, true, false},  // spent, like the sell button after one sale
        {true, false, true, true, false},
        {true, true, false, true, false},
        {true, true, true, false, false},  // its panel is hidden
    };
    for (const auto& c : cases) {
        HeadlessRunner runner;
        GameObject* panel = GameObject::Create("panel");
        GameObject* g = GameObject::Create("button", panel->transform());
        Button* b = g->AddComponent<Button>();
        int clicks = 0;
        b->onClick.addListener([&] { ++clicks; });
        b->setInteractable(c.interactable);
        b->setEnabled(c.enabled);
        g->SetActive(c.selfActive);
        // In the last row the button's own active flag stays true, so the refusal has to come from
        // its parent.
        panel->SetActive(c.parentActive);
        EXPECT_EQ(b->click(), c.fires);
        EXPECT_EQ(clicks, c.fires ? 1 : 0);
    }
}

}  // namespace
