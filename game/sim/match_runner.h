#pragma once
// Runs real matches headless: the store set as the menu leaves it, the real "PlayArea" scene, a fixed frame
// time, and a driver that only moves the player's stick.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace sim {

enum class Driver { Idle, Straight, Circle };

// Parses "idle", "straight", "circle"; false for anything else.
bool parseDriver(std::string_view text, Driver& out);
std::string_view driverName(Driver d);

struct MatchConfig {
    int level = 0;
    int vehicle = 0;
    std::int64_t seed = 1;
    Driver driver = Driver::Idle;
    float frameTime = 1.0f / 60.0f;
};

struct OpponentResult {
    int slot = 0;
    std::string templateName;
    int collection = 0;
};

struct MatchResult {
    MatchConfig config;
    std::string outcome;  // "timeout" once the clock ran out
    long long frames = 0;
    double gameSeconds = 0;
    int clockTicks = 0;
    int cropsPlanted = 0;
    float pickups = 0;
    float target = 0;
    int playerCollection = 0;  // the player's train tally
    float playerTravel = 0;    // how far the head moved, units
    float cartSpread = 0;      // distance from the head to the last cart at the end
    std::vector<OpponentResult> opponents;
    double wallMs = 0;

    // One line of JSON, keys in a fixed order.
    std::string json() const;
};

// Registers scenes and templates once per process; the store must be active already.
void prepareGame();

// One match being played: set up as the menu would, stepped a frame at a time.
class MatchSession {
public:
    explicit MatchSession(const MatchConfig& config);
    ~MatchSession();
    MatchSession(const MatchSession&) = delete;
    MatchSession& operator=(const MatchSession&) = delete;

    bool started() const { return started_; }
    // One frame with the driver's stick; false once the match has ended (or never started).
    bool step();
    bool over() const;
    MatchResult result() const;

private:
    MatchConfig config_;
    bool started_ = false;
    long long frames_ = 0;
    long long maxFrames_ = 0;
    int lvlTime_ = 0;
    float travel_ = 0;
    Vector3 lastHead_;
    bool haveHead_ = false;
    double wallMs_ = 0;
};

MatchResult runMatch(const MatchConfig& config);

}  // namespace sim
