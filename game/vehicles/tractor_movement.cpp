#include "game/vehicles/tractor_movement.h"
#include "game/data/game_layers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/animation.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/pose_interpolation.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/save_store.h"
#include "game/data/upgrade_tuning.h"
#include "game/match/game_manager.h"
#include "game/vehicles/carts.h"
#include "game/vehicles/detector.h"
#include "game/vehicles/opponent_control.h"
#include "game/vehicles/simple_follow_cam.h"

namespace {

constexpr float kSafeZoneDelay = 0.5f;
constexpr float kSafeZonePeriod = 0.33f;
constexpr float kReviveSafeTime = 2.0f;
constexpr float kPlayerSpeedBoost = 1.3f;
// Dropped carts sit low enough for any head to reach them.
constexpr float kDroppedCartMaxHeight = 1.5f;
constexpr Vector3 kDroppedCartScale{2.5f, 2.5f, 3.0f};
constexpr int kAnimatedCarts = 5;
constexpr float kRippleGap = 0.1f;

// The coupling: a cart keeps at least this share of its settled gap to the part ahead, and swings at most
// this far off the line behind it.
constexpr float kDrawbarShare = 0.97f;
constexpr float kHitchAngle = 35.0f;

// Where the coupling lets a cart stand that the chase put at `at`: no closer than `drawbar` to the part ahead
// (at `pivot`, facing `facing`), and within the hitch's swing behind it. A cart on its goal stays there.
Vector3 coupled(Vector3 facing, Vector3 pivot, Vector3 at, float drawbar) {
    const Vector3 behind{-facing.x, 0, -facing.z};
    const Vector3 off{at.x - pivot.x, 0, at.z - pivot.z};
    const float length = off.magnitude();
    if (length < 1e-5f || behind.sqrMagnitude() < 1e-8f) {
        return at;
    }
    const float angle = Vector3::SignedAngle(behind, off, Vector3::up());
    const bool swingsOut = std::abs(angle) > kHitchAngle;
    if (!swingsOut && length >= drawbar) {
        return at;
    }
    const Vector3 dir = swingsOut
                            ? Quaternion::AngleAxis(angle > 0 ? kHitchAngle : -kHitchAngle, Vector3::up()) *
                                  behind.normalized()
                            : off / length;
    const float l = std::max(length, drawbar);
    return {pivot.x + dir.x * l, at.y, pivot.z + dir.z * l};
}

bool matchFrozen() {
    GameManager* gm = GameManager::instance.get();
    return gm && gm->CHK_GAME_OVER != 0;
}

}  // namespace

void TractorMovement::Start() {
    // Opponents too: they run at the base speed of the player's chosen vehicle.
    speedKey_ = upgrade_tuning::tractorSpeedKey(SaveStore::GetInt("Player_Index") + 1);
    speed = SaveStore::GetFloat(speedKey_);
    scheduleSafeZone();
    // The player's train moves in the physics step: drawn between steps so it glides at any frame rate.
    if (!CompareTag("Opponent")) {
        for (const auto& part : BodyParts) {
            if (part) {
                PoseInterpolation::track(part->transform());
            }
        }
    }
}

void TractorMovement::Update() {
    if (matchFrozen()) {
        return;
    }
    if (CompareTag("Opponent")) {
        Move();
        return;
    }
    // The player drives faster except while cutting.
    float tuned = SaveStore::GetFloat(speedKey_);
    SimpleFollowCam* cam = SimpleFollowCam::instance.get();
    speed = cam && cam->IS_STONE_MINE ? tuned : tuned * kPlayerSpeedBoost;
}

void TractorMovement::Move() {
    if (BodyParts.empty() || !BodyParts[0]) {
        return;
    }
    const float dt = Time::deltaTime();
    const bool frozen = matchFrozen();
    Transform* headTr = BodyParts[0]->transform();

    if (!frozen) {
        headTr->setPosition(headTr->position() + headTr->forward() * (speed * dt));
        if (target && CompareTag("Opponent")) {
            OpponentControl* driver = head ? head->GetComponent<OpponentControl>() : nullptr;
            if (driver && !driver->changeDirection) {
                // Turn about the vertical only: a dropped cart may sit higher or lower than the head.
                Vector3 aim = target->transform()->position();
                aim.y = headTr->position().y;
                headTr->LookAt(aim);
            }
        }
    }

    const float headY = headTr->position().y;
    // A part that no longer exists is passed over: the cart behind it chases the last one still there.
    GameObject* prev = BodyParts[0].get();
    // Which way the part ahead faces once this step is done: the head its own way, a cart toward its own
    // part ahead (its frame step turns it so).
    Vector3 facing = headTr->forward();
    // Nor does a cart close in on the part ahead: in a turn the chase alone shortens the gaps.
    const float drawbar = std::sqrt(minDistance) * kDrawbarShare;
    for (size_t i = 1; i < BodyParts.size(); ++i) {
        GameObject* cur = BodyParts[i].get();
        if (!cur) {
            continue;
        }
        prevBodyPart = prev;
        curBodyPart = cur;
        Transform* prevTr = prev->transform();
        Transform* curTr = cur->transform();
        const Vector3 prevPos = prevTr->position();
        const Vector3 curPos = curTr->position();
        dis = Vector3::Distance(prevPos, curPos);
        const Vector3 goal{prevPos.x, headY, prevPos.z};
        prev = cur;
        if (frozen) {
            continue;
        }
        float t = dt * dis / minDistance * speed;
        if (t > 1.0f || t <= 0.0f || std::isnan(t)) {
            t = 1.0f;
        }
        // A full step lands exactly on the goal rather than wherever rounding in the turn puts it.
        Vector3 next = t >= 1.0f ? goal : Vector3::Slerp(curPos, goal, t);
        // Chasing alone lets the carts of a turning train cut in on each other until they fold into a heap.
        next = coupled(facing, goal, next, drawbar);
        curTr->setPosition(next);
        facing = goal - next;
        curTr->setRotation(Quaternion::Slerp(curTr->rotation(), prevTr->rotation(), t));
    }
}

void TractorMovement::DestroyObject() {
    GameManager* gm = GameManager::instance.get();
    if (gm && !gm->ps.empty()) {
        Vector3 at = detector ? detector->transform()->position() : transform()->position();
        Instantiate(gm->ps, at, Quaternion::identity());
    }

    if (CompareTag("Player")) {
        // The carts wait where they are for a revive or the end of the match.
        if (!BodyParts.empty() && BodyParts[0]) {
            BodyParts[0]->SetActive(false);
        }
        return;
    }

    for (size_t k = 1; k < BodyParts.size(); ++k) {
        GameObject* cart = BodyParts[k].get();
        if (!cart) {
            continue;
        }
        cart->setTag("Node");
        Transform* tr = cart->transform();
        Vector3 p = tr->position();
        if (p.y > kDroppedCartMaxHeight) {
            tr->setPosition({p.x, kDroppedCartMaxHeight, p.z});
        }
        tr->SetParent(nullptr, true);
        if (k <= static_cast<size_t>(kAnimatedCarts)) {
            if (Animation* anim = cart->GetComponent<Animation>()) {
                anim->Stop();
            }
        }
        tr->setLocalScale(kDroppedCartScale);
        // A pickup stays a pickup: the cart must not retag itself "BodyPart" once it lies on the field.
        if (Carts* c = cart->GetComponent<Carts>()) {
            c->isNew = false;
        }
    }
    if (gm && BodyParts.size() >= 2) {
        gm->AddInList(BodyParts);
    }
    Destroy(gameObject());
}

void TractorMovement::SpawnAgianPlayer() {
    revived_ = true;
    startTime = kReviveSafeTime;
    if (!BodyParts.empty() && BodyParts[0]) {
        BodyParts[0]->SetActive(true);
    }
    scheduleSafeZone();
    for (const auto& part : BodyParts) {
        if (part) {
            part->setLayer(GameLayers::IgnoreCollision);
        }
    }
    if (detector) {
        detector->gameObject()->setLayer(GameLayers::IgnoreCollision);
    }
}

void TractorMovement::safeZone() {
    if (startTime > 0) {
        startTime -= kSafeZonePeriod;
        // Only a revive blinks: at a spawn the vehicle is protected whole, so a match never opens on
        // vehicles flickering in and out.
        if (!revived_) {
            return;
        }
        for (const auto& piece : body) {
            if (piece) {
                piece->SetActive(!piece->activeSelf());
            }
        }
        return;
    }

    for (const auto& piece : body) {
        if (piece) {
            piece->SetActive(true);
        }
    }
    CancelInvoke("safeZone");
    if (detector) {
        detector->detected = false;
    }
    // The body goes kinematic while its layers change, then back to what it was, so contacts start afresh.
    Rigidbody* rb = !BodyParts.empty() && BodyParts[0] ? BodyParts[0]->GetComponent<Rigidbody>() : nullptr;
    const bool wasKinematic = rb && rb->isKinematic;
    if (rb) {
        rb->isKinematic = true;
    }
    if (CompareTag("Opponent")) {
        if (head) {
            head->setLayer(Layers::Default);
        }
        if (detector) {
            detector->gameObject()->setLayer(Layers::IgnoreRaycast);
        }
    } else {
        for (const auto& part : BodyParts) {
            if (part) {
                part->setLayer(Layers::Default);
            }
        }
        if (detector) {
            detector->gameObject()->setLayer(Layers::Default);
        }
    }
    if (rb) {
        rb->isKinematic = wasKinematic;
    }
}

void TractorMovement::AddBodyPart(int no, int index) {
    GameManager* gm = GameManager::instance.get();
    if (!gm) {
        Debug::LogWarning("AddBodyPart: no match controller, no cart hitched");
        return;
    }
    if (no < 1 || no > static_cast<int>(gm->cartPrefebs.size())) {
        Debug::LogWarning("AddBodyPart: there is no cart template " + std::to_string(no) +
                          " (the match has " + std::to_string(gm->cartPrefebs.size()) + ")");
        return;
    }
    GameObject* last = nullptr;
    for (auto it = BodyParts.rbegin(); it != BodyParts.rend() && !last; ++it) {
        last = it->get();
    }
    if (!last) {
        Debug::LogWarning("AddBodyPart: the train has no part to hitch a cart to");
        return;
    }
    Transform* lastTr = last->transform();
    GameObject* cart =
        Instantiate(gm->cartPrefebs[static_cast<size_t>(no - 1)], lastTr->position(), lastTr->rotation());
    if (!cart) {
        return;
    }
    if (childAnimations.size() <= 4) {
        childAnimations.emplace_back(cart->GetComponent<Animation>());
    }
    StartCoroutine(playAnimation());
    cart->transform()->SetParent(transform(), true);
    cart->setName(std::to_string(no));
    if (Carts* c = cart->GetComponent<Carts>()) {
        c->previous = last;
        c->root = this;
        c->FoodIndex = index;
    }
    BodyParts.emplace_back(cart);
    if (!CompareTag("Opponent")) {
        PoseInterpolation::track(cart->transform());
    }
}

void TractorMovement::LineUpBehindHead() {
    if (BodyParts.empty() || !BodyParts[0]) {
        return;
    }
    Transform* headTr = BodyParts[0]->transform();
    const float gap = std::sqrt(minDistance);
    Vector3 at = headTr->position();
    for (size_t i = 1; i < BodyParts.size(); ++i) {
        if (GameObject* cart = BodyParts[i].get()) {
            at -= headTr->forward() * gap;
            cart->transform()->SetPositionAndRotation(at, headTr->rotation());
        }
    }
}

Coroutine TractorMovement::playAnimation() {
    // A ripple along the first five carts.
    for (size_t k = 0; k < static_cast<size_t>(kAnimatedCarts); ++k) {
        if (k > 0 && childAnimations.size() <= k) {
            co_return;
        }
        co_await WaitForSeconds(kRippleGap);
        if (k < childAnimations.size() && childAnimations[k]) {
            childAnimations[k]->Play();
        }
    }
}

void TractorMovement::scheduleSafeZone() {
    // A revive during a running safe zone must not leave two tickers behind.
    CancelInvoke("safeZone");
    InvokeRepeating(
        "safeZone", [this] { safeZone(); }, kSafeZoneDelay, kSafeZonePeriod);
}
