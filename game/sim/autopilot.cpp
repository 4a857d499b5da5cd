#include "game/sim/autopilot.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/physics/collider.h"
#include "game/match/game_manager.h"
#include "game/vehicles/detector.h"
#include "game/vehicles/front_point.h"
#include "game/vehicles/player_control.h"
#include "game/vehicles/tractor_movement.h"
#include "game/vehicles/turn_detect.h"

namespace sim {

namespace {

// Fine cells about a third of a cutter wide; coarse cells for what lies further ahead.
constexpr float kCell = 1.0f;
constexpr int kCoarse = 3;
// Cells recounted every frame around the player, and every cell this often.
constexpr float kLocalRefreshRadius = 6.0f;
constexpr int kFullRefreshFrames = 6;
constexpr int kSnapshotRetryFrames = 30;
// The vehicle's shape is read again this often: a level-up widens the cutter.
constexpr int kShapeRefreshFrames = 60;

// The fan of headings tried, and how far each is followed.
constexpr int kHeadings = 36;
constexpr float kPlanStep = 0.1f;
constexpr int kPlanSteps = 16;
constexpr int kDangerChecks = 3;
constexpr float kHorizon = kPlanStep * kPlanSteps;
// Crops further along the line count for less: they may be gone by then, and the line may bend.
constexpr float kFarStep = 1.5f;
constexpr float kFarReach = 30.0f;
constexpr float kFarFalloff = 12.0f;
constexpr float kFarWeight = 0.6f;
constexpr float kNearFalloff = 0.5f;  // per second of the plan
// Crops' worth of a pull toward the best patch in the field: decides only when nothing is near.
constexpr float kGoalWeight = 1.0f;
constexpr float kGoalFalloff = 25.0f;
// Crops' worth of a full turn-about, so the aim does not flicker between two equal lanes.
constexpr float kSwitchCost = 4.0f;

// A crash costs more than any field could pay, a sooner one more; a marker takes the stick away a moment.
constexpr float kCrashPenalty = 1.0e5f;
constexpr float kMarkerPenalty = 400.0f;
// How close the crash sensor may come to an obstacle's solid box, and to an opponent's body; an opponent can
// swerve, so the room grows with how far ahead the plan looks.
constexpr float kObstacleMargin = 0.6f;
constexpr float kOpponentMargin = 0.8f;
constexpr float kOpponentSpread = 0.35f;
constexpr float kMarkerMargin = 0.3f;

// Without a vehicle to measure, a small tractor's shape.
constexpr float kDefaultSpeed = 6.0f;
constexpr float kTurnRateScale = 0.4f;  // the steering turns at turnSpeed x this at full tilt

Vector2 flat(Vector3 v) {
    return {v.x, v.z};
}
float dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
Vector2 headingDir(float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    return {std::sin(r), std::cos(r)};
}
// To the right of a heading, on the ground.
Vector2 rightOf(Vector2 f) {
    return {f.y, -f.x};
}

float distanceToRect(Vector2 p, const Autopilot::Rect& r) {
    const float dx = std::max({r.minX - p.x, 0.0f, p.x - r.maxX});
    const float dz = std::max({r.minZ - p.y, 0.0f, p.y - r.maxZ});
    return std::sqrt(dx * dx + dz * dz);
}

float distanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = dot(ab, ab);
    const float t = len2 > 1e-6f ? Mathf::Clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).magnitude();
}

// The ground rectangle a box collider covers, however its object is turned.
bool groundRect(const GameObject& g, Autopilot::Rect& out) {
    const BoxCollider* box = g.GetComponent<BoxCollider>();
    const Transform* tr = g.transform();
    if (!box) {
        const Vector2 p = flat(tr->position());
        out = {p.x - 0.5f, p.x + 0.5f, p.y - 0.5f, p.y + 0.5f};
        return true;
    }
    const Vector3 c = box->center();
    const Vector3 h = box->size() * 0.5f;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y),
                             c.z + ((i & 4) ? h.z : -h.z)};
        const Vector2 p = flat(tr->TransformPoint(corner));
        if (first) {
            out = {p.x, p.x, p.y, p.y};
            first = false;
        } else {
            out.minX = std::min(out.minX, p.x);
            out.maxX = std::max(out.maxX, p.x);
            out.minZ = std::min(out.minZ, p.y);
            out.maxZ = std::max(out.maxZ, p.y);
        }
    }
    return true;
}

}  // namespace

Stick stickToward(const Transform* camera, Vector2 dir) {
    const float m = dir.magnitude();
    if (!(m > 1e-6f)) {
        return {};
    }
    dir = dir / m;
    // The world directions the stick's two axes stand for, exactly as the steering reads them.
    const Vector2 r = PlayerControl::GetWorldVecFromCamera(camera, 1, 0, PlayerControl::WorldPlane::XZ);
    const Vector2 f = PlayerControl::GetWorldVecFromCamera(camera, 0, 1, PlayerControl::WorldPlane::XZ);
    const float det = r.x * f.y - f.x * r.y;
    if (std::fabs(det) < 1e-4f) {
        // A camera whose axes do not span the ground: the steering cannot be aimed through it.
        return {dir.x, dir.y};
    }
    float x = (dir.x * f.y - f.x * dir.y) / det;
    float y = (r.x * dir.y - dir.x * r.y) / det;
    // An upright camera gives a unit stick already; a rolled one may need it brought back inside the square.
    const float over = std::max(std::fabs(x), std::fabs(y));
    if (over > 1.0f) {
        x /= over;
        y /= over;
    }
    return {x, y};
}

static double gSteerMs = 0; static long long gSteers = 0;
struct Rep { ~Rep() { if (getenv("AP_TIME")) fprintf(stderr, "steer %.4f ms avg over %lld\n", gSteerMs / (gSteers ? gSteers : 1), gSteers); } } gRep;
Stick Autopilot::steer() {
    auto t0 = std::chrono::steady_clock::now();
    Stick st = steerImpl();
    gSteerMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(); ++gSteers;
    return st;
}
Stick Autopilot::steerImpl() {
    ++frames_;
    PlayerControl* steering = PlayerControl::instance.get();
    if (!steering || !steering->gameObject()->activeInHierarchy()) {
        return {};
    }
    Vehicle v;
    if (!readVehicle(*steering, v)) {
        return {};
    }

    if (!haveField_ && (snapshotTries_ == 0 || frames_ % kSnapshotRetryFrames == 0)) {
        snapshotField();
    }
    const Vector2 cutter = v.pivot + headingDir(v.heading) * v.cutterAhead;
    if (haveField_) {
        if (frames_ % kFullRefreshFrames == 0) {
            refreshAll();
        } else {
            refreshAround(cutter, kLocalRefreshRadius);
        }
        // The goal is picked from where the player is; cheap next to a full refresh, so done with it.
        if (frames_ % kFullRefreshFrames == 0 || !haveGoal_) {
            haveGoal_ = false;
            float best = 0;
            for (int cz = 0; cz < cnz_; ++cz) {
                for (int cx = 0; cx < cnx_; ++cx) {
                    const float d = coarse_[static_cast<std::size_t>(cz * cnx_ + cx)];
                    if (d <= 0) {
                        continue;
                    }
                    const Vector2 at{field_.minX + (static_cast<float>(cx) + 0.5f) * kCell * kCoarse,
                                     field_.minZ + (static_cast<float>(cz) + 0.5f) * kCell * kCoarse};
                    const float score = d * std::exp(-(at - cutter).magnitude() / kGoalFalloff);
                    if (score > best) {
                        best = score;
                        goal_ = at;
                        haveGoal_ = true;
                    }
                }
            }
        }
    }
    readOpponents(steering->transform()->root()->gameObject());
    // Only what the plan can reach is checked.
    const float reach = v.speed * kHorizon + std::max(v.noseAhead, v.sensorAhead) + kObstacleMargin + 2.0f;
    nearObstacles_.clear();
    for (const Rect& r : obstacles_) {
        if (distanceToRect(v.pivot, r) < reach) {
            nearObstacles_.push_back(r);
        }
    }
    nearOpponents_.clear();
    for (const Segment& s : opponents_) {
        const float travel = s.velocity.magnitude() * kHorizon;
        if (distanceToSegment(v.pivot, s.a, s.b) < reach + travel + s.radius + kOpponentMargin +
                                                       kOpponentSpread * travel) {
            nearOpponents_.push_back(s);
        }
    }

    float bestScore = -Mathf::Infinity;
    float bestHeading = v.heading;
    cornered_ = true;
    for (int k = 0; k < kHeadings; ++k) {
        // From straight on outward, so a tie keeps the vehicle on its line.
        const int side = (k + 1) / 2 * (k % 2 == 0 ? 1 : -1);
        const float heading = v.heading + static_cast<float>(side) * (360.0f / kHeadings);
        bool crashes = false;
        float score = planHeading(v, heading, crashes);
        if (!crashes) {
            cornered_ = false;
        }
        if (haveAim_) {
            score -= kSwitchCost * std::fabs(Mathf::DeltaAngle(aim_, heading)) / 180.0f;
        }
        if (score > bestScore) {
            bestScore = score;
            bestHeading = heading;
        }
    }
    aim_ = bestHeading;
    haveAim_ = true;
    if (getenv("AP_DEBUG")) {
        const Vector2 f = headingDir(v.heading);
        const Vector2 nose = v.pivot + f * v.noseAhead;
        float dob = 1e9f, dop = 1e9f;
        for (const Rect& r : obstacles_) dob = std::min(dob, distanceToRect(nose, r));
        for (const Segment& sg : opponents_) dop = std::min(dop, distanceToSegment(nose, sg.a, sg.b) - sg.radius);
        fprintf(stderr, "f%lld p %.1f %.1f h %.0f aim %.0f score %.1f corner %d obst %.2f opp %.2f\n", frames_, v.pivot.x, v.pivot.y, v.heading, bestHeading, bestScore, cornered_, dob, dop);
    }
    return stickToward(steering->cameraTransform.get(), headingDir(bestHeading));
}

bool Autopilot::readVehicle(PlayerControl& steering, Vehicle& out) {
    Transform* head = steering.transform();
    out.pivot = flat(head->position());
    out.heading = PlayerControl::GetAngleFromDir(head->forward(), PlayerControl::WorldPlane::XZ,
                                                 steering.worldOrientAngle);
    out.turnRate = steering.turnSpeed * kTurnRateScale;
    Transform* parent = head->parent();
    const TractorMovement* train = parent ? parent->gameObject()->GetComponent<TractorMovement>() : nullptr;
    out.speed = train && train->speed > 0 ? train->speed : kDefaultSpeed;

    if (shapeOf_ != head->gameObject() || frames_ - shapeFrame_ >= kShapeRefreshFrames) {
        shapeOf_ = head->gameObject();
        shapeFrame_ = frames_;
        const Vector2 pivot = out.pivot;
        const Vector2 f = headingDir(out.heading);
        const Vector2 r = rightOf(f);
        // Offsets ahead of and beside the pivot, in world units.
        auto ahead = [&](Vector3 p) { return dot(flat(p) - pivot, f); };
        auto beside = [&](Vector3 p) { return dot(flat(p) - pivot, r); };
        Vehicle s;
        s.cutterWidth = 1.0f;
        s.noseHalfWidth = 0.5f;
        if (const FrontPoint* cutter = head->gameObject()->GetComponentInChildren<FrontPoint>()) {
            const Transform* ct = cutter->transform();
            s.cutterAhead = ahead(ct->position());
            if (const BoxCollider* box = cutter->GetComponent<BoxCollider>()) {
                s.cutterWidth = box->size().x * std::fabs(ct->lossyScale().x);
            }
        }
        if (const Detector* sensor = head->gameObject()->GetComponentInChildren<Detector>()) {
            const Transform* st = sensor->transform();
            Vector3 front = st->position();
            Vector3 back = front;
            if (const BoxCollider* box = sensor->GetComponent<BoxCollider>()) {
                front = st->TransformPoint(box->center() + Vector3{0, 0, box->size().z * 0.5f});
                back = st->TransformPoint(box->center() - Vector3{0, 0, box->size().z * 0.5f});
                s.noseHalfWidth = box->size().x * 0.5f * std::fabs(st->lossyScale().x);
            }
            s.noseAhead = ahead(front);
            s.noseBack = ahead(back);
        }
        for (const TURN_DETECT* sensor : head->gameObject()->GetComponentsInChildren<TURN_DETECT>()) {
            const Transform* st = sensor->transform();
            Vector3 tip = st->position();
            float half = 0;
            if (const BoxCollider* box = sensor->GetComponent<BoxCollider>()) {
                tip = st->TransformPoint(box->center() + Vector3{0, 0, box->size().z * 0.5f});
                half = box->size().x * 0.5f * std::fabs(st->lossyScale().x);
            }
            s.sensorAhead = std::max(s.sensorAhead, ahead(tip));
            s.sensorHalfSpan = std::max(s.sensorHalfSpan, std::fabs(beside(tip)) + half);
        }
        shape_ = s;
    }
    out.cutterAhead = shape_.cutterAhead;
    out.cutterWidth = shape_.cutterWidth;
    out.noseAhead = shape_.noseAhead;
    out.noseHalfWidth = shape_.noseHalfWidth;
    out.noseBack = shape_.noseBack;
    out.sensorAhead = shape_.sensorAhead;
    out.sensorHalfSpan = shape_.sensorHalfSpan;
    return true;
}

void Autopilot::snapshotField() {
    ++snapshotTries_;
    struct Piece {
        Vector2 at;
        GameObject* g;
    };
    std::vector<Piece> found;
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Food")) {
        found.push_back({flat(g->transform()->position()), g});
    }

    obstacles_.clear();
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Obstacle")) {
        Rect r;
        if (groundRect(*g, r)) {
            obstacles_.push_back(r);
        }
    }
    markers_.clear();
    for (const char* tag : {"GoRight", "GoLeft", "GoUp", "GoDown"}) {
        for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) {
            Rect r;
            if (groundRect(*g, r)) {
                markers_.push_back(r);
            }
        }
    }
    if (found.empty()) {
        return;
    }

    Rect f{found[0].at.x, found[0].at.x, found[0].at.y, found[0].at.y};
    for (const Piece& p : found) {
        f.minX = std::min(f.minX, p.at.x);
        f.maxX = std::max(f.maxX, p.at.x);
        f.minZ = std::min(f.minZ, p.at.y);
        f.maxZ = std::max(f.maxZ, p.at.y);
    }
    f.minX -= kCell;
    f.minZ -= kCell;
    field_ = f;
    nx_ = static_cast<int>(std::ceil((f.maxX - f.minX) / kCell)) + 2;
    nz_ = static_cast<int>(std::ceil((f.maxZ - f.minZ) / kCell)) + 2;
    const auto cells = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(nz_);

    std::vector<std::uint32_t> cellOf(found.size());
    cellStart_.assign(cells + 1, 0);
    for (std::size_t i = 0; i < found.size(); ++i) {
        const int cx = std::clamp(static_cast<int>((found[i].at.x - f.minX) / kCell), 0, nx_ - 1);
        const int cz = std::clamp(static_cast<int>((found[i].at.y - f.minZ) / kCell), 0, nz_ - 1);
        cellOf[i] = static_cast<std::uint32_t>(cz * nx_ + cx);
        ++cellStart_[cellOf[i] + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) {
        cellStart_[c + 1] += cellStart_[c];
    }
    pieces_.assign(found.size(), nullptr);
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < found.size(); ++i) {
        pieces_[fill[cellOf[i]]++] = found[i].g;
    }
    standing_.assign(cells, 0);
    cnx_ = (nx_ + kCoarse - 1) / kCoarse;
    cnz_ = (nz_ + kCoarse - 1) / kCoarse;
    coarse_.assign(static_cast<std::size_t>(cnx_) * static_cast<std::size_t>(cnz_), 0.0f);
    haveField_ = true;
    refreshAll();
}

void Autopilot::refreshCells(int fromX, int toX, int fromZ, int toZ) {
    fromX = std::max(fromX, 0);
    fromZ = std::max(fromZ, 0);
    toX = std::min(toX, nx_ - 1);
    toZ = std::min(toZ, nz_ - 1);
    for (int cz = fromZ; cz <= toZ; ++cz) {
        for (int cx = fromX; cx <= toX; ++cx) {
            const auto c = static_cast<std::size_t>(cz * nx_ + cx);
            std::uint16_t n = 0;
            for (std::uint32_t i = cellStart_[c]; i < cellStart_[c + 1]; ++i) {
                if (pieces_[i].get()) {
                    ++n;
                }
            }
            standing_[c] = n;
        }
    }
}

void Autopilot::refreshAround(Vector2 at, float radius) {
    const int fromX = static_cast<int>(std::floor((at.x - radius - field_.minX) / kCell));
    const int toX = static_cast<int>(std::floor((at.x + radius - field_.minX) / kCell));
    const int fromZ = static_cast<int>(std::floor((at.y - radius - field_.minZ) / kCell));
    const int toZ = static_cast<int>(std::floor((at.y + radius - field_.minZ) / kCell));
    refreshCells(fromX, toX, fromZ, toZ);
}

void Autopilot::refreshAll() {
    refreshCells(0, nx_ - 1, 0, nz_ - 1);
    std::fill(coarse_.begin(), coarse_.end(), 0.0f);
    for (int cz = 0; cz < nz_; ++cz) {
        for (int cx = 0; cx < nx_; ++cx) {
            coarse_[static_cast<std::size_t>((cz / kCoarse) * cnx_ + cx / kCoarse)] +=
                standing_[static_cast<std::size_t>(cz * nx_ + cx)];
        }
    }
    const float area = kCell * kCell * kCoarse * kCoarse;
    for (float& d : coarse_) {
        d /= area;
    }
}

void Autopilot::readOpponents(const GameObject* playerRoot) {
    opponents_.clear();
    GameManager* match = GameManager::instance.get();
    if (!match) {
        return;
    }
    const bool frozen = match->CHK_GAME_OVER != 0;
    for (const Ref<TractorMovement>& slot : match->vehicles()) {
        const TractorMovement* train = slot.get();
        if (!train || train->gameObject() == playerRoot || train->BodyParts.empty()) {
            continue;
        }
        const GameObject* head = train->BodyParts[0].get();
        if (!head || !head->activeInHierarchy()) {
            continue;
        }
        const Transform* tr = head->transform();
        Segment s;
        s.a = s.b = flat(tr->position());
        s.radius = 0.75f;
        if (const BoxCollider* box = head->GetComponent<BoxCollider>()) {
            const Vector3 half{0, 0, box->size().z * 0.5f};
            s.a = flat(tr->TransformPoint(box->center() - half));
            s.b = flat(tr->TransformPoint(box->center() + half));
            s.radius = box->size().x * 0.5f * std::fabs(tr->lossyScale().x);
        }
        const Vector2 f = flat(tr->forward());
        const float m = f.magnitude();
        s.velocity = m > 1e-4f && !frozen ? f * (train->speed / m) : Vector2{};
        opponents_.push_back(s);
    }
}

float Autopilot::density(Vector2 at) const {
    const int cx = static_cast<int>(std::floor((at.x - field_.minX) / kCell));
    const int cz = static_cast<int>(std::floor((at.y - field_.minZ) / kCell));
    if (cx < 0 || cz < 0 || cx >= nx_ || cz >= nz_) {
        return 0;
    }
    return standing_[static_cast<std::size_t>(cz * nx_ + cx)] / (kCell * kCell);
}

float Autopilot::farDensity(Vector2 at) const {
    // Bilinear between coarse cell middles, so the far view changes smoothly with the heading.
    const float size = kCell * kCoarse;
    const float gx = (at.x - field_.minX) / size - 0.5f;
    const float gz = (at.y - field_.minZ) / size - 0.5f;
    const int x0 = static_cast<int>(std::floor(gx));
    const int z0 = static_cast<int>(std::floor(gz));
    const float tx = gx - static_cast<float>(x0);
    const float tz = gz - static_cast<float>(z0);
    auto at2 = [&](int x, int z) {
        if (x < 0 || z < 0 || x >= cnx_ || z >= cnz_) {
            return 0.0f;
        }
        return coarse_[static_cast<std::size_t>(z * cnx_ + x)];
    };
    const float a = at2(x0, z0) + (at2(x0 + 1, z0) - at2(x0, z0)) * tx;
    const float b = at2(x0, z0 + 1) + (at2(x0 + 1, z0 + 1) - at2(x0, z0 + 1)) * tx;
    return a + (b - a) * tz;
}

bool Autopilot::sensorMeetsDanger(const Vehicle& v, Vector2 pivot, Vector2 f, float t) const {
    // The crash sensor's outline: its corners, the middles of its sides and of its front.
    const Vector2 r = rightOf(f);
    const Vector2 front = pivot + f * v.noseAhead;
    const Vector2 back = pivot + f * v.noseBack;
    const Vector2 side = r * v.noseHalfWidth;
    const Vector2 mid = (front + back) * 0.5f;
    const Vector2 outline[] = {front, front - side, front + side, mid - side, mid + side, back - side, back + side};
    for (const Rect& o : nearObstacles_) {
        for (Vector2 q : outline) {
            if (distanceToRect(q, o) < kObstacleMargin) {
                return true;
            }
        }
    }
    for (const Segment& s : nearOpponents_) {
        const Vector2 shift = s.velocity * t;
        const Vector2 a = s.a + shift;
        const Vector2 b = s.b + shift;
        const float room = s.radius + kOpponentMargin + kOpponentSpread * s.velocity.magnitude() * t;
        for (Vector2 q : outline) {
            if (distanceToSegment(q, a, b) < room) {
                return true;
            }
        }
    }
    return false;
}

bool Autopilot::sensorsMeetMarker(Vector2 left, Vector2 right) const {
    const Vector2 mid = (left + right) * 0.5f;
    for (const Rect& r : markers_) {
        if (distanceToRect(left, r) < kMarkerMargin || distanceToRect(mid, r) < kMarkerMargin ||
            distanceToRect(right, r) < kMarkerMargin) {
            return true;
        }
    }
    return false;
}

float Autopilot::planHeading(const Vehicle& v, float heading, bool& crashes) const {
    crashes = false;
    Vector2 p = v.pivot;
    float h = v.heading;
    float gain = 0;
    const float turnStep = v.turnRate * kPlanStep / kDangerChecks;
    const float stride = v.speed * kPlanStep;
    const bool dangerNear = !nearObstacles_.empty() || !nearOpponents_.empty();
    for (int i = 1; i <= kPlanSteps; ++i) {
        float t = static_cast<float>(i - 1) * kPlanStep;
        // A sharp turn swings the sensor far in one step: dangers are checked in smaller ones.
        for (int k = 0; k < kDangerChecks; ++k) {
            t += kPlanStep / kDangerChecks;
            h += Mathf::Clamp(Mathf::DeltaAngle(h, heading), -turnStep, turnStep);
            p = p + headingDir(h) * (stride / kDangerChecks);
            if (dangerNear && sensorMeetsDanger(v, p, headingDir(h), t)) {
                crashes = true;
                return gain - kCrashPenalty * (2.0f - t / kHorizon);
            }
        }
        const Vector2 f = headingDir(h);
        const Vector2 r = rightOf(f);
        if (haveField_) {
            // Across the cutter's width: a half-cut lane is worth half.
            const Vector2 c = p + f * v.cutterAhead;
            const Vector2 side = r * (v.cutterWidth / 3.0f);
            const float d = (density(c) + density(c + side) + density(c - side)) / 3.0f;
            gain += d * v.cutterWidth * stride / (1.0f + kNearFalloff * t);
        }
        if (v.sensorAhead > 0) {
            const Vector2 tip = p + f * v.sensorAhead;
            if (sensorsMeetMarker(tip - r * v.sensorHalfSpan, tip + r * v.sensorHalfSpan)) {
                return gain - kMarkerPenalty * (2.0f - t / kHorizon);
            }
        }
    }
    const Vector2 f = headingDir(h);
    if (haveField_) {
        const Vector2 from = p + f * v.cutterAhead;
        const float scale = v.cutterWidth * kFarStep * kFarWeight / (1.0f + kNearFalloff * kHorizon);
        for (float s = kFarStep; s <= kFarReach; s += kFarStep) {
            gain += farDensity(from + f * s) * scale * std::exp(-s / kFarFalloff);
        }
    }
    if (haveGoal_) {
        const Vector2 toGoal = goal_ - v.pivot;
        const float m = toGoal.magnitude();
        if (m > 1e-3f) {
            gain += kGoalWeight * dot(headingDir(heading), toGoal / m);
        }
    }
    return gain;
}

}  // namespace sim
