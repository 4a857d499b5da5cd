/*
 * Puts a person's lag and slips between the autopilot's plan and the stick. steer() runs once a
 * frame: now and then decide() asks the planner for a heading and queues it with a reaction delay,
 * moveThumb() takes up the queued headings that have come due and swings a damped spring after
 * them, and the stick follows the spring's angle plus a wandering error. Lapses hold back new
 * decisions, and a fence coming close can make the driver let go for a moment. The driver's own
 * luck comes from one generator state, so the order of the draws matters.
 */
#include "game/sim/human_driver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "game/content/templates/field_layout.h"
#include "game/content/templates/scenery.h"
#include "game/data/level_manager.h"
#include "game/match/game_manager.h"
#include "game/vehicles/player_control.h"
#include "game/vehicles/tractor_movement.h"

namespace sim {

namespace {

// docs/balance.md gives the sources of these numbers.
constexpr HumanProfile kNovice{
    .name = "novice",
    .reactionMedian = 0.55f,
    .reactionSpread = 0.2f,
    .lookEvery = 0.3f,
    .thumbFrequency = 6.0f,
    .thumbDamping = 0.45f,
    .aimError = 5.0f,
    .aimErrorTime = 0.8f,
    .tilt = 0.8f,
    .tiltSpread = 0.1f,
    .fenceSeen = 7.0f,
    .fenceHesitation = 0.6f,
    .hesitateMin = 0.4f,
    .hesitateMax = 1.4f,
    .caution = 4.0f,
    .blur = 1,
    .whim = 40.0f,
    .whimPlans = 8,
    .blindCost = 20.0f,
    .lead = 1.0f,
    .lapsesPerMinute = 1.0f,
    .lapseMedian = 1.2f,
    .lapseSpread = 0.4f,
};

// Reacts sooner than the novice but less evenly, tilts further and hesitates half as often at the
// fence; the aim error is the same.
constexpr HumanProfile kCasual{
    .name = "casual",
    .reactionMedian = 0.45f,
    .reactionSpread = 0.25f,
    .lookEvery = 0.25f,
    .thumbFrequency = 7.0f,
    .thumbDamping = 0.5f,
    .aimError = 5.0f,
    .aimErrorTime = 0.8f,
    .tilt = 0.9f,
    .tiltSpread = 0.07f,
    .fenceSeen = 6.0f,
    .fenceHesitation = 0.3f,
    .hesitateMin = 0.3f,
    .hesitateMax = 0.9f,
    .caution = 3.0f,
    .blur = 1,
    .whim = 28.0f,
    .whimPlans = 8,
    .blindCost = 20.0f,
    .lead = 1.0f,
    .lapsesPerMinute = 0.8f,
    .lapseMedian = 1.0f,
    .lapseSpread = 0.4f,
};

// Caps the time step after a long frame, so the thumb's spring is not integrated over a big jump.
constexpr float kMaxStep = 0.1f;
// Keeps an unlucky draw of the tilt from leaving the stick almost centred.
constexpr float kMinTilt = 0.4f;
// Once seen, the fence counts as passed when it is this much farther off again.
constexpr float kFenceForget = 3.0f;
constexpr double kTwoPi = 6.283185307179586;

// Advances the caller's state and returns a mixed copy of it; one more or one fewer call shifts
// every later draw.
std::uint64_t splitMix(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Heading 0 gives (0, 1), along +Z, and 90 gives (1, 0), along +X; the vector's y holds world z.
Vector2 headingDir(float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    return {std::sin(r), std::cos(r)};
}

// How far along `dir` from `at` the inside of `r` ends; 0 from outside it.
float distanceToEdge(Vector2 at, Vector2 dir, const FieldRect& r) {
    if (at.x < r.minX || at.x > r.maxX || at.y < r.minZ || at.y > r.maxZ) {
        return 0;
    }
    // The nearest side crossed wins. From (2, 3) in a square from 0 to 10, heading 90 gives (10 -
    // 2) / 1 = 8. An axis the path hardly moves along is skipped, which avoids dividing by nearly
    // zero.
    float t = Mathf::Infinity;
    if (dir.x > 1e-4f) {
        t = std::min(t, (r.maxX - at.x) / dir.x);
    } else if (dir.x < -1e-4f) {
        t = std::min(t, (r.minX - at.x) / dir.x);
    }
    if (dir.y > 1e-4f) {
        t = std::min(t, (r.maxZ - at.y) / dir.y);
    } else if (dir.y < -1e-4f) {
        t = std::min(t, (r.minZ - at.y) / dir.y);
    }
    return t;
}

}  // namespace

const HumanProfile& noviceProfile() {
    return kNovice;
}

const HumanProfile& casualProfile() {
    return kCasual;
}

// The planner is set to plan at every call, because decide() already spaces the calls out.
HumanDriver::HumanDriver(const HumanProfile& profile, std::uint64_t seed)
    : profile_(profile), state_(seed), mind_(Autopilot::Sight::OnScreen, 1) {
    // The profile's name stirs the seed, so the two kinds of player do not share their luck.
    for (char c : profile.name) {
        state_ = state_ * 131 + static_cast<unsigned char>(c);
    }
    splitMix(state_);
    mind_.setJudgement({.caution = profile_.caution,
                        .blur = profile_.blur,
                        .whim = profile_.whim,
                        .whimPlans = profile_.whimPlans,
                        .blindCost = profile_.blindCost,
                        .seed = splitMix(state_)});
}

double HumanDriver::uniform() {
    // 53 random bits in [0, 1).
    return static_cast<double>(splitMix(state_) >> 11) * (1.0 / 9007199254740992.0);
}

// Taking 1 minus the draw puts u in (0, 1], so the logarithm never sees zero.
double HumanDriver::gaussian() {
    // Box–Muller from our own uniforms: the standard library's distributions differ between libraries.
    const double u = 1.0 - uniform();
    const double v = uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(kTwoPi * v);
}

// Never negative, with half the draws below the median: 0.55 with spread 0.2 gives about 0.45 to
// 0.67 within one standard deviation.
float HumanDriver::logNormal(float median, float spread) {
    return median * static_cast<float>(std::exp(spread * gaussian()));
}

float HumanDriver::fenceAhead(Vector2 at, float heading) const {
    const GameManager* match = GameManager::instance.get();
    const Level_Manager* catalogue = Level_Manager::Instance();
    // Without a match the fence is infinitely far, so it causes no hesitation.
    if (!match || !catalogue) {
        return Mathf::Infinity;
    }
    // The fence stands outside the crops by the same offset on three sides; the maxZ side has its
    // own fixed position.
    FieldRect fence = content::levelField(catalogue, match->lvlIndex);
    fence.minX -= content::kFenceOffset;
    fence.maxX += content::kFenceOffset;
    fence.minZ -= content::kFenceOffset;
    fence.maxZ = content::kNearFenceZ;
    return distanceToEdge(at, headingDir(heading), fence);
}

void HumanDriver::predict(const PlayerControl& steering, float now) {
    // The player's feel for its own lag: where the vehicle will be when this decision reaches the stick,
    // following the decisions already on their way and the thumb's swing.
    const Transform* head = steering.transform();
    Vector2 at{head->position().x, head->position().z};
    float heading = PlayerControl::GetAngleFromDir(head->forward(), PlayerControl::WorldPlane::XZ,
                                                   steering.worldOrientAngle);
    const Transform* parent = head->parent();
    const TractorMovement* train = parent ? parent->gameObject()->GetComponent<TractorMovement>() : nullptr;
    const float speed = train ? train->speed : 0.0f;
    // Uses the tilt now in force, since decide() draws the next one only after this prediction.
    const float turnRate = steering.turnSpeed * PlayerControl::kTurnRateScale * tilt_;
    constexpr int kSteps = 10;
    const float horizon = profile_.reactionMedian * profile_.lead;
    const float dt = horizon / kSteps;
    float wanted = wanted_;
    float thumb = thumb_;
    float rate = thumbRate_;
    const float w = profile_.thumbFrequency;
    for (int i = 1; i <= kSteps; ++i) {
        const float t = now + dt * static_cast<float>(i);
        // The queue runs oldest to newest, so the last one due wins, the same choice moveThumb()
        // makes.
        for (const Decision& d : pending_) {
            if (d.due <= t) {
                wanted = d.heading;
            }
        }
        // The same spring as in moveThumb(), run on local copies so the real thumb stays put; the
        // aim error is left out.
        rate += (w * w * Mathf::DeltaAngle(thumb, wanted) - 2.0f * profile_.thumbDamping * w * rate) * dt;
        thumb += rate * dt;
        const float most = turnRate * dt;
        heading += std::clamp(Mathf::DeltaAngle(heading, thumb), -most, most);
        at = at + headingDir(heading) * (speed * dt);
    }
    mind_.planFrom(at, heading);
}

void HumanDriver::decide(const PlayerControl& steering, float now) {
    if (profile_.lead > 0) {
        predict(steering, now);
    }
    // Must follow predict(), which sets the pose this plan starts from. The returned stick is
    // dropped; only the heading is used.
    mind_.steer();
    pending_.push_back(
        {now + logNormal(profile_.reactionMedian, profile_.reactionSpread), mind_.aimHeading()});
    // Varies the interval by a quarter either way: 0.3 s becomes 0.225 to 0.375 s. That is shorter
    // than the median reaction, so several decisions can be waiting at once.
    nextLook_ = now + profile_.lookEvery * static_cast<float>(0.75 + 0.5 * uniform());
    tilt_ = std::clamp(profile_.tilt + profile_.tiltSpread * static_cast<float>(gaussian()), kMinTilt, 1.0f);
}

void HumanDriver::moveThumb(float now, float dt) {
    // The newest decision whose reaction time is over is what the hand acts on; older ones are gone.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        if (it->due <= now) {
            wanted_ = it->heading;
            haveWanted_ = true;
            // Drops the chosen decision and those queued before it, even ones not yet due: with A
            // due at 1.0 and a later B due at 0.9, B is taken at 0.9 and A never acts.
            pending_.erase(pending_.begin(), it.base());
            break;
        }
    }
    const float w = profile_.thumbFrequency;
    const float pull = Mathf::DeltaAngle(thumb_, wanted_);
    // Damping below 1 makes the thumb overshoot and settle. The rate is updated before the angle,
    // which keeps the stepping stable.
    thumbRate_ += (w * w * pull - 2.0f * profile_.thumbDamping * w * thumbRate_) * dt;
    // Wraps into [-180, 180): 190 becomes -170.
    thumb_ = Mathf::Repeat(thumb_ + thumbRate_ * dt + 180.0f, 360.0f) - 180.0f;
    const float tau = profile_.aimErrorTime;
    // The error fades over tau while fresh noise feeds it; the square root of dt keeps its typical
    // size near aimError at any frame rate.
    error_ +=
        -error_ / tau * dt + profile_.aimError * std::sqrt(2.0f * dt / tau) * static_cast<float>(gaussian());
}

Stick HumanDriver::steer() {
    PlayerControl* steering = PlayerControl::instance.get();
    if (!steering || !steering->gameObject()->activeInHierarchy()) {
        return {};
    }
    Transform* head = steering->transform();
    const Vector2 pivot{head->position().x, head->position().z};
    const float heading = PlayerControl::GetAngleFromDir(head->forward(), PlayerControl::WorldPlane::XZ,
                                                         steering->worldOrientAngle);
    const float now = Time::time();
    // A negative last_ marks the first call. The thumb starts on the vehicle's own heading, so it
    // has no swing to make yet.
    if (last_ < 0) {
        // The first look at the field, and the first decision a reaction time later.
        thumb_ = wanted_ = heading;
        last_ = now;
        decide(*steering, now);
    }
    const float dt = std::clamp(now - last_, 0.0f, kMaxStep);
    last_ = now;

    // The chance scales with dt: at one lapse a minute and 60 frames a second it is 1 in 3600 per
    // frame.
    if (now >= lapseUntil_ && uniform() < profile_.lapsesPerMinute / 60.0f * dt) {
        lapseUntil_ = now + logNormal(profile_.lapseMedian, profile_.lapseSpread);
        ++lapses_;
    }
    // Looking away: no new decisions, the thumb holds what it was doing.
    if (now >= lapseUntil_ && now >= nextLook_) {
        decide(*steering, now);
    }
    // Runs during lapses and hesitations too, so decisions already queued still reach the thumb.
    moveThumb(now, dt);

    const float toFence = fenceAhead(pivot, heading);
    // The gap between the two limits allows one roll per approach: a novice notices below 7 and
    // can notice again only after passing 10.
    if (toFence > profile_.fenceSeen + kFenceForget) {
        fenceNoticed_ = false;
    } else if (toFence < profile_.fenceSeen && !fenceNoticed_) {
        fenceNoticed_ = true;
        if (uniform() < profile_.fenceHesitation) {
            hesitateUntil_ = now + profile_.hesitateMin +
                             (profile_.hesitateMax - profile_.hesitateMin) * static_cast<float>(uniform());
            ++hesitations_;
        }
    }
    // Also released until the first decision comes due.
    if (now < hesitateUntil_ || !haveWanted_) {
        return {};
    }
    // The error is added only here, so the spring never tries to correct it.
    const Stick full = stickToward(steering->cameraTransform.get(), headingDir(thumb_ + error_));
    return {full.x * tilt_, full.y * tilt_};
}

}  // namespace sim
