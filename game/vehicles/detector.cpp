/*
 * Turns physics contacts into at most one crash each time the sensor is armed. Both callbacks feed
 * crashTest, which combines the train's tag with the other object's tag into an Outcome, disarms
 * the sensor, informs the match and the sound service, and then calls the train's DestroyObject.
 * Match and sound are each optional, and the train is destroyed without them too. Nothing here
 * sets detected back to false.
 */
#include "game/vehicles/detector.h"
#include "game/vehicles/match_link.h"

#include <string_view>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/data/sound_manager.h"
#include "game/vehicles/tractor_movement.h"

namespace {

// An opponent's crash is further away from the player's ears than the player's own.
constexpr float kPlayerCrashVolume = 1.0f;
constexpr float kOpponentCrashVolume = 0.3f;

// What a contact with an object of this tag does to the sensor's train.
enum class Outcome { None, PlayerCrash, OpponentCrash, OpponentKnockout };

// Touching a "Head" crashes player and opponent alike, while touching a "FrontPoint" gives None
// for the player and OpponentKnockout for an opponent. A train with neither tag gets None whatever
// it touches.
Outcome outcomeFor(bool ownerIsPlayer, bool ownerIsOpponent, std::string_view otherTag) {
    if (otherTag == "Head" || otherTag == "Obstacle") {
        if (ownerIsPlayer) {
            return Outcome::PlayerCrash;
        }
        if (ownerIsOpponent) {
            return Outcome::OpponentCrash;
        }
        return Outcome::None;
    }
    // The player shrugs these off; an opponent does not.
    if (ownerIsOpponent && (otherTag == "FrontPoint" || otherTag == "Detector")) {
        return Outcome::OpponentKnockout;
    }
    return Outcome::None;
}

}  // namespace

void Detector::OnTriggerEnter(Collider& other) {
    crashTest(*other.gameObject(), false);
}

void Detector::OnCollisionEnter(const Collision& collision) {
    // A collision that carries no object has no tag to judge by and is ignored.
    if (collision.gameObject) {
        crashTest(*collision.gameObject, true);
    }
}

void Detector::crashTest(const GameObject& other, bool isCollision) {
    if (detected) {
        return;
    }
    TractorMovement* train = root.get();
    if (!train) {
        // The sensor is not disarmed here, so it works from the next contact on if root is
        // assigned later.
        if (!missingRootReported_) {
            Debug::LogError("Detector on \"" + gameObject()->name() +
                            "\" belongs to no train; it reports no crash");
            missingRootReported_ = true;
        }
        return;
    }
    const bool isPlayer = train->CompareTag("Player");
    const bool isOpponent = train->CompareTag("Opponent");
    const Outcome outcome = outcomeFor(isPlayer, isOpponent, other.tag());
    if (outcome == Outcome::None) {
        return;
    }

    // Set before any call out, so a further contact arriving while the match or the train reacts
    // stops at the first check. Contacts with outcome None return earlier and leave the sensor
    // armed.
    detected = true;
    MatchLink* gm = MatchLink::current();
    Sound_Manager* audio = Sound_Manager::instance.get();
    switch (outcome) {
        case Outcome::PlayerCrash:
            if (gm) {
                gm->playerCrash();
            }
            if (audio) {
                audio->CarCrashSound(kPlayerCrashVolume);
            }
            break;
        case Outcome::OpponentCrash:
            // The replacement is asked for while the crashed train still knows its slot and kind.
            if (gm) {
                gm->CallSpawn(train->tractorIndex, train->tractorId);
            }
            if (audio) {
                audio->CarCrashSound(kOpponentCrashVolume);
            }
            break;
        case Outcome::OpponentKnockout:
            if (audio && audio->CarCrash) {
                audio->CarCrash->Play();
            }
            if (gm) {
                gm->CallSpawn(train->tractorIndex, train->tractorId);
            }
            break;
        case Outcome::None:
            break;
    }
    train->DestroyObject();
    // Only solid contacts are logged; trigger contacts and knockouts end without this line.
    if (isCollision && outcome != Outcome::OpponentKnockout) {
        Debug::Log("Crash:" + transform()->root()->gameObject()->name());
    }
}
