#pragma once
// Drives the player's stick the way a person does, for the balance figures: it decides where to go as the
// autopilot would, but from what the match camera shows only, and its hand follows its mind with a human's
// faults. A decision reaches the stick after a reaction time; the thumb swings past the direction it
// wants and comes back (a damped spring), and wanders a few degrees around it; it often lets go of the
// stick for a moment when the fence comes up ahead; and now and then its attention lapses for a second or
// two while the stick stays where it was, which is how people drive into things. Every draw comes from its
// own generator, seeded per match, so its matches repeat and the game's own draws are untouched.

#include <cstdint>
#include <deque>
#include <string_view>

#include "game/sim/autopilot.h"

class PlayerControl;

namespace sim {

// How a kind of player drives. Times in seconds, angles in degrees.
struct HumanProfile {
    std::string_view name;
    // Time from a change on screen to the thumb moving: log-normal, median and spread of its logarithm.
    float reactionMedian = 0.4f;
    float reactionSpread = 0.3f;
    // How often the player looks at the field again and decides anew.
    float lookEvery = 0.15f;
    // The thumb: a spring toward the wanted direction, its natural frequency (rad/s) and damping ratio
    // (below 1 it swings past and comes back).
    float thumbFrequency = 9.0f;
    float thumbDamping = 0.5f;
    // How far the held direction wanders from the wanted one (standard deviation), and how long a wander
    // lasts (correlation time).
    float aimError = 6.0f;
    float aimErrorTime = 0.8f;
    // How far the stick is pushed: a mean and a spread; a half-tilted stick turns at half the rate.
    float tilt = 0.9f;
    float tiltSpread = 0.08f;
    // The fence: seen coming this far ahead (world units); the chance of letting go of the stick then, and
    // for how long (uniform between the two).
    float fenceSeen = 6.0f;
    float fenceHesitation = 0.5f;
    float hesitateMin = 0.3f;
    float hesitateMax = 1.0f;
    // Judging the field: the room kept from obstacles and opponents (times the autopilot's), how coarsely
    // the crops are told apart (cells around), how much a way's worth is misjudged (crop pieces).
    float caution = 2.0f;
    int blur = 1;
    float whim = 10.0f;
    int whimPlans = 8;
    // What driving where the screen shows nothing costs a plan, crop pieces a second.
    float blindCost = 40.0f;
    // How much of its own reaction time the player allows for when it plans (0 none, 1 all of it).
    float lead = 1.0f;
    // Lapses of attention: how many a minute, and how long (log-normal median and spread).
    float lapsesPerMinute = 1.0f;
    float lapseMedian = 1.0f;
    float lapseSpread = 0.4f;
};

// A first-time player, and one who has played a few evenings.
const HumanProfile& noviceProfile();
const HumanProfile& casualProfile();

class HumanDriver {
public:
    HumanDriver(const HumanProfile& profile, std::uint64_t seed);

    // The stick for the next frame; released (0, 0) when there is no vehicle to drive, while hesitating,
    // and during a match's pause or end (game time that does not move).
    Stick steer();

    const HumanProfile& profile() const { return profile_; }
    // What the driver has done so far in the match, for the figures.
    int hesitations() const { return hesitations_; }
    int lapses() const { return lapses_; }

private:
    struct Decision {
        float due = 0;  // game time the hand starts acting on it
        float heading = 0;
    };

    double uniform();
    double gaussian();
    float logNormal(float median, float spread);
    float fenceAhead(Vector2 at, float heading) const;
    void predict(const PlayerControl& steering, float now);
    void decide(const PlayerControl& steering, float now);
    void moveThumb(float now, float dt);

    HumanProfile profile_;
    std::uint64_t state_;
    Autopilot mind_;

    float last_ = -1;  // game time of the last steer
    float nextLook_ = 0;
    std::deque<Decision> pending_;
    bool haveWanted_ = false;
    float wanted_ = 0;  // the heading the hand is acting on
    float thumb_ = 0;   // the heading the stick points at
    float thumbRate_ = 0;
    float error_ = 0;
    float tilt_ = 1;
    float lapseUntil_ = -1;
    float hesitateUntil_ = -1;
    bool fenceNoticed_ = false;
    int hesitations_ = 0;
    int lapses_ = 0;
};

}  // namespace sim
