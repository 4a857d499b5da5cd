#include "game/settings/key_settings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/save_store.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

// The steering keys as settings: stored as they are bound, read back at the next start, and a stored key
// that cannot steer is logged and left at its default.
TEST(KeySettings, StoreAndLoadTheSteeringKeys) {
    HeadlessRunner runner;
    LogCapture log;
    KeyBindings::resetToDefaults();
    ASSERT_TRUE(KeyBindings::set(SteerKey::Up, SDL_SCANCODE_I));
    key_settings::Store();
    EXPECT_EQ(SaveStore::GetInt("Key_Steer_Up"), SDL_SCANCODE_I);
    EXPECT_EQ(SaveStore::GetInt("Key_Steer_Left"), 0) << "a default is stored as 0";

    KeyBindings::resetToDefaults();
    key_settings::Load();
    EXPECT_EQ(KeyBindings::key(SteerKey::Up), SDL_SCANCODE_I);
    EXPECT_EQ(KeyBindings::key(SteerKey::Left), SDL_SCANCODE_A);

    SaveStore::SetInt("Key_Steer_Down", SDL_SCANCODE_RETURN);
    key_settings::Load();
    EXPECT_EQ(KeyBindings::key(SteerKey::Down), SDL_SCANCODE_S);
    EXPECT_FALSE(
        log.linesWith("key settings: Key_Steer_Down holds 40, which cannot steer; it stays S").empty());

    key_settings::Reset();
    EXPECT_EQ(KeyBindings::steerKeysName(), "WASD");
    EXPECT_EQ(SaveStore::GetInt("Key_Steer_Up"), 0);
}

}  // namespace
