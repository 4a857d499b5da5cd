#pragma once
// Runs real matches headless: the store set as the menu leaves it, the real "PlayArea" scene, a fixed frame
// time, and a driver that only moves the player's stick.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/runtime_session.h"
#include "game/sim/autopilot.h"

namespace sim {

enum class Driver { Idle, Straight, Circle, Autopilot };

// Parses "idle", "straight", "circle", "autopilot"; false for anything else.
bool parseDriver(std::string_view text, Driver& out);
std::string_view driverName(Driver d);

struct MatchConfig {
    int level = 0;
    int vehicle = 0;
    std::uint64_t seed = 1;
    Driver driver = Driver::Idle;
    float frameTime = 1.0f / 60.0f;
    bool particles = false;  // simulate the visual effects too
};

struct OpponentResult {
    int slot = 0;
    std::string templateName;
    int collection = 0;
};

struct MatchResult {
    MatchConfig config;
    // "target", "timeout" or "crash" once the match ended; "unfinished" or "no-match" otherwise.
    std::string outcome;
    bool completed = false;
    long long frames = 0;    // the whole session, result screens included
    double gameSeconds = 0;  // game time when the match ended
    int clockTicks = 0;
    int cropsPlanted = 0;
    float pickups = 0;
    float target = 0;
    float reward = 0;  // coins paid into the balance for the match (whole coins)
    bool sold = false;
    int crashes = 0;
    bool revived = false;
    int coinsBefore = 0;
    int coinsAfter = 0;          // read back once the menu is up again
    std::vector<int> standings;  // slots, leader first
    int stones = 0;              // load items on the player's vehicle
    int playerCollection = 0;    // the player's train tally
    float playerTravel = 0;      // how far the head moved, units
    float cartSpread = 0;        // distance from the head to the last cart when the match stopped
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
    // One frame with the driver's stick, and the end screens' buttons pressed as a player would; false once
    // the menu is back (or the match never started).
    bool step();
    bool over() const;
    bool menuBack() const { return menuBack_; }
    MatchResult result() const;

private:
    MatchConfig config_;
    RuntimeSession runtime_;
    bool started_ = false;
    long long frames_ = 0;
    long long maxFrames_ = 0;
    int lvlTime_ = 0;
    float travel_ = 0;
    Vector3 lastHead_;
    Autopilot autopilot_;  // used by Driver::Autopilot only
    bool haveHead_ = false;
    double wallMs_ = 0;

    // What the match showed last, kept because the play scene is gone when the session ends.
    void pressEndScreenButtons();
    void observe();
    MatchResult seen_;
    int lastChk_ = 0;
    double resultOpenedAt_ = -1;
    bool homePressed_ = false;
    bool menuBack_ = false;
};

MatchResult runMatch(const MatchConfig& config);

}  // namespace sim
