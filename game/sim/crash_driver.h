#pragma once
// A driver for tests that need the player to crash: it holds the stick toward the nearest obstacle until the
// player's vehicle has crashed once, then lets go for good, so that what follows (the revive offer, the
// video, driving on) is in the test's hands. Whatever the seed, the crash comes within a few seconds, through
// the same sensors and rules as a player's own crash.

#include <optional>

#include "game/sim/autopilot.h"

namespace sim {

class CrashDriver {
public:
    // The stick for the next frame; released once at the crash, and nothing after it.
    std::optional<Stick> steer();

private:
    bool crashed_ = false;
};

}  // namespace sim
