#include "game/vehicles/turn_detect.h"

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/vehicles/player_control.h"

namespace {

constexpr float kTakeoverTime = 0.75f;
constexpr float kSideShift = 30.0f;
// A middle sensor resting in a marker renews its takeover no more often than this.
constexpr float kRenewAfter = 2.0f;

struct MarkerTag {
    std::string_view tag;
    float heading;
};
// The heading that leads back into the field from each edge.
constexpr MarkerTag kMarkers[] = {
    {"GoRight", 100.0f},
    {"GoLeft", -100.0f},
    {"GoUp", 10.0f},
    {"GoDown", 190.0f},
};

}  // namespace

bool TURN_DETECT::MarkerHeading(const Collider& marker, float& heading) {
    const GameObject* g = marker.gameObject();
    for (const MarkerTag& m : kMarkers) {
        if (g->CompareTag(m.tag)) {
            heading = m.heading;
            return true;
        }
    }
    return false;
}

void TURN_DETECT::Start() {
    IS_turn = false;
}

void TURN_DETECT::OnDisable() {
    // The timed routine dies with the object (the head is hidden after a crash): end the takeover here, or
    // the revived vehicle would keep ignoring the stick and this sensor would never turn it again.
    if (IS_turn) {
        release();
    }
}

void TURN_DETECT::OnTriggerEnter(Collider& other) {
    float heading = 0;
    if (!MarkerHeading(other, heading)) {
        return;
    }
    reset_TIME = Time::time();
    PlayerControl* steering = PlayerControl::instance.get();
    if (!steering) {
        return;
    }
    // The side shifts start from the last forced heading, not from where the vehicle points.
    if (Left_Turn && !IS_turn) {
        takeOver(*steering, steering->angel - kSideShift);
    }
    if (Right_Turn && !IS_turn) {
        takeOver(*steering, steering->angel + kSideShift);
    }
    if (Middle_Turn && !IS_turn) {
        takeOver(*steering, heading);
    }
}

void TURN_DETECT::OnTriggerStay(Collider& other) {
    float heading = 0;
    if (!MarkerHeading(other, heading)) {
        return;
    }
    const float now = Time::time();
    if (!(now > reset_TIME + kRenewAfter)) {
        return;
    }
    reset_TIME = now;
    PlayerControl* steering = PlayerControl::instance.get();
    if (steering && Middle_Turn && !IS_turn) {
        takeOver(*steering, heading);
    }
}

void TURN_DETECT::takeOver(PlayerControl& steering, float heading) {
    IS_turn = true;
    steering.angel = heading;
    steering.tilt = 1;
    steering.isTouchWithBorder = true;
    StartCoroutine(showJoyStick(kTakeoverTime));
}

void TURN_DETECT::release() {
    // The forced state is shared by every sensor: whichever takeover ends first hands the stick back.
    if (PlayerControl* steering = PlayerControl::instance.get()) {
        steering->isTouchWithBorder = false;
    }
    IS_turn = false;
}

Coroutine TURN_DETECT::showJoyStick(float delay) {
    co_await WaitForSeconds(delay);
    // The forced heading stays in angel, so the next side shift starts from it.
    release();
}
