#pragma once
// A whole career played headless, as a sensible player would, from the menu the game starts in. At every
// visit to the menu: in the garage, buy the vehicle the coming levels ask for as soon as the coins allow,
// and spend what is left over its successor's price on the held vehicle's cheapest upgrade; then press PLAY
// on the level the menu offers. When the requirement dialog appears, take its way to the garage (which
// takes an owned vehicle in hand); if the vehicle is still out of reach, replay the best level the vehicle
// in hand can play. Each match is played with the autopilot, collected, and the menu comes back. Everything
// goes through the real menu and shop handlers and the real scenes; the store is whichever one is active.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/runtime_session.h"
namespace sim {

struct CareerConfig {
    int maxMatches = 100;
    std::uint64_t seed = 1;  // match m (from 0) plays with the shared generator seeded seed + m
    float frameTime = 1.0f / 60.0f;
};

struct CareerPurchase {
    std::string item;  // "vehicle", "roller_speed", "roller_spike", "tractor_speed"
    int vehicle = 0;   // index
    int level = 0;     // the upgrade level bought (2 to 5); 0 for a vehicle
    int price = 0;
};

struct CareerMatch {
    int number = 0;  // 1-based
    int level = 0;   // index
    int vehicle = 0;
    std::string outcome;  // "target", "timeout", "crash"; "no-match" when it never started
    float reward = 0;
    int coins = 0;                          // balance once back in the menu
    std::vector<CareerPurchase> purchases;  // made in the menu before the match

    std::string json() const;
};

struct CareerSummary {
    int matches = 0;
    std::array<std::optional<int>, 10> firstWon{};  // match number of each level's first win
    int spentOnVehicles = 0;
    int spentOnUpgrades = 0;
    int levelsWon = 0;
    int coins = 0;
    bool deadEnd = false;  // the career could not go on (a match that never started, a menu that never came)
    std::string why;

    std::string json() const;
};

class Career {
public:
    explicit Career(const CareerConfig& config);
    ~Career();
    Career(const Career&) = delete;
    Career& operator=(const Career&) = delete;

    // Plays the next match from the menu; false once the career is over (every level won, the match limit
    // reached, or a dead end), with nothing played.
    bool next(CareerMatch& out);
    const CareerSummary& summary() const { return summary_; }

private:
    bool menuUp();
    bool waitForMenu();
    void shop(CareerMatch& match);
    bool pressPlay();
    bool playMatch(CareerMatch& match);
    void step();
    void fail(std::string why);

    CareerConfig config_;
    RuntimeSession runtime_;
    CareerSummary summary_;
};

}  // namespace sim
