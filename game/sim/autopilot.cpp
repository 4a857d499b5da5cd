#include "game/sim/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/physics/collider.h"
#include "game/match/game_manager.h"
#include "game/vehicles/detector.h"
#include "game/vehicles/front_point.h"
#include "game/vehicles/player_control.h"
#include "game/vehicles/tractor_movement.h"
#include "game/vehicles/turn_detect.h"

namespace sim {

namespace {

// Small cells about a third of a cutter wide; the far view uses cells of kCoarse x kCoarse of them.
constexpr float kCell = 1.0f;
constexpr int kCoarse = 3;
// Recounted at every plan: around the player's cutter, and around the cutters of opponents within reach.
constexpr float kLocalRefreshRadius = 4.0f;
constexpr float kOpponentRefreshRadius = 3.0f;
// Every other cell is recounted once in this many plans, a few rows at a time.
constexpr int kSweepPlans = 30;
constexpr int kSnapshotRetryFrames = 30;
// The vehicle is measured again this often: a level-up widens the cutter.
constexpr int kShapeFrames = 60;

// The fan of headings tried, and how each plan is followed: in steps for the crops, in finer ones for the
// dangers, since a sharp turn swings the crash sensor far in one step.
constexpr int kHeadings = 36;
// The autopilot plans every other frame: a thirtieth of a second is quicker than any thumb.
constexpr float kPlanStep = 0.1f;
constexpr int kPlanSteps = 16;
constexpr int kDangerChecks = 2;
constexpr float kHorizon = kPlanStep * kPlanSteps;
// Crops taken later in a plan count for less, and crops beyond it less again: they may be gone by then,
// and the line may bend.
constexpr float kNearFalloff = 0.5f;  // per second
constexpr float kFarStep = 2.0f;
constexpr int kFarSamples = 14;
constexpr float kFarFalloff = 12.0f;
constexpr float kFarWeight = 0.6f;
// A crop's worth of pull toward the best patch of the field: it decides only when nothing is near.
constexpr float kGoalWeight = 1.0f;
constexpr float kGoalFalloff = 25.0f;
// Crops' worth of a full turn-about, so that the aim does not flicker between two equal lanes.
constexpr float kSwitchCost = 4.0f;
constexpr float kReverseCost = 8.0f;

// A crash costs more than any field could pay, a sooner one more; a marker takes the stick away a moment.
constexpr float kCrashPenalty = 1.0e5f;
constexpr float kMarkerPenalty = 400.0f;
// How close the crash sensor may come to an obstacle's solid box and to an opponent's body. An opponent can
// swerve, so the room around it grows with how far ahead the plan looks.
constexpr float kObstacleMargin = 0.6f;
constexpr float kOpponentMargin = 0.8f;
constexpr float kOpponentSpread = 0.35f;
constexpr float kMarkerMargin = 0.3f;

constexpr float kDefaultSpeed = 6.0f;

// The screen the view is measured on: a phone held sideways. A ray that misses the ground (above the horizon)
// is cut off this far from the camera.
constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 720.0f;
constexpr float kViewReach = 120.0f;

Vector2 flat(Vector3 v) {
    return {v.x, v.z};
}
Vector2 headingDir(float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    return {std::sin(r), std::cos(r)};
}
// To the right of a direction on the ground.
Vector2 rightOf(Vector2 f) {
    return {f.y, -f.x};
}
// Turns a direction on the ground by the angle whose cosine and sine are given, clockwise seen from above
// (the way headings grow).
Vector2 turned(Vector2 f, float c, float s) {
    return {f.x * c + f.y * s, f.y * c - f.x * s};
}

float squaredDistanceToRect(Vector2 p, const Autopilot::Rect& r) {
    const float dx = std::max({r.minX - p.x, 0.0f, p.x - r.maxX});
    const float dz = std::max({r.minZ - p.y, 0.0f, p.y - r.maxZ});
    return dx * dx + dz * dz;
}
float distanceToRect(Vector2 p, const Autopilot::Rect& r) {
    return std::sqrt(squaredDistanceToRect(p, r));
}

float squaredDistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = Vector2::Dot(ab, ab);
    const float t = len2 > 1e-6f ? Mathf::Clamp(Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const Vector2 d = p - (a + ab * t);
    return Vector2::Dot(d, d);
}
float distanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    return std::sqrt(squaredDistanceToSegment(p, a, b));
}

// The ground rectangle an object's box collider covers, however the object is turned; a unit square
// around an object without one.
Autopilot::Rect groundRect(const GameObject& g) {
    const Transform* tr = g.transform();
    const BoxCollider* box = g.GetComponent<BoxCollider>();
    if (!box) {
        const Vector2 p = flat(tr->position());
        return {p.x - 0.5f, p.x + 0.5f, p.y - 0.5f, p.y + 0.5f};
    }
    const Vector3 c = box->center();
    const Vector3 h = box->size() * 0.5f;
    Autopilot::Rect out{Mathf::Infinity, -Mathf::Infinity, Mathf::Infinity, -Mathf::Infinity};
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y),
                             c.z + ((i & 4) ? h.z : -h.z)};
        const Vector2 p = flat(tr->TransformPoint(corner));
        out.minX = std::min(out.minX, p.x);
        out.maxX = std::max(out.maxX, p.x);
        out.minZ = std::min(out.minZ, p.y);
        out.maxZ = std::max(out.maxZ, p.y);
    }
    return out;
}

// The front and back middles of a box collider, in world space.
void boxEnds(const Transform& tr, const BoxCollider& box, Vector3& front, Vector3& back) {
    const Vector3 half{0, 0, box.size().z * 0.5f};
    front = tr.TransformPoint(box.center() + half);
    back = tr.TransformPoint(box.center() - half);
}

const std::array<float, kFarSamples>& farWeights() {
    static const std::array<float, kFarSamples> weights = [] {
        std::array<float, kFarSamples> w{};
        for (int i = 0; i < kFarSamples; ++i) {
            w[static_cast<std::size_t>(i)] = std::exp(-kFarStep * static_cast<float>(i + 1) / kFarFalloff);
        }
        return w;
    }();
    return weights;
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
        // A camera whose axes do not span the ground cannot aim the steering; world axes are the best guess.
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

Autopilot::Autopilot(Sight sight, int planFrames) : sight_(sight), planFrames_(std::max(planFrames, 1)) {}

bool Autopilot::viewOnGround(std::array<Vector2, 4>& corners) {
    const Camera* cam = Camera::main();
    if (!cam) {
        return false;
    }
    const Vector2 screen{kScreenWidth, kScreenHeight};
    const Vector2 at[] = {{0, 0}, {kScreenWidth, 0}, {kScreenWidth, kScreenHeight}, {0, kScreenHeight}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Ray ray = cam->ScreenPointToRay(at[i], screen);
        float t = kViewReach;
        if (ray.direction.y < -1e-4f) {
            t = std::min(t, -ray.origin.y / ray.direction.y);
        }
        corners[i] = flat(ray.origin + ray.direction * t);
    }
    return true;
}

bool Autopilot::onScreen(Vector2 at, float margin) const {
    if (sight_ == Sight::WholeField) {
        return true;
    }
    if (!haveView_) {
        return false;
    }
    // Inside the convex outline, whichever way round its corners go, less `margin` from each edge.
    float sign = 0;
    for (std::size_t i = 0; i < view_.size(); ++i) {
        const Vector2 a = view_[i];
        const Vector2 b = view_[(i + 1) % view_.size()];
        const Vector2 edge = b - a;
        const float len = edge.magnitude();
        if (len < 1e-4f) {
            continue;
        }
        const float side = (edge.x * (at.y - a.y) - edge.y * (at.x - a.x)) / len;
        if (sign == 0) {
            // The outline's own turning sense, from its first two edges.
            const Vector2 next = view_[(i + 2) % view_.size()] - b;
            sign = edge.x * next.y - edge.y * next.x >= 0 ? 1.0f : -1.0f;
        }
        if (side * sign < margin) {
            return false;
        }
    }
    return true;
}

void Autopilot::lookAround() {
    for (std::size_t i = 0; i < obstacles_.size(); ++i) {
        const Rect& r = obstacles_[i];
        if (!obstacleSeen_[i] && onScreen({(r.minX + r.maxX) * 0.5f, (r.minZ + r.maxZ) * 0.5f}, 0.0f)) {
            obstacleSeen_[i] = true;
        }
    }
    if (!haveField_ || !haveView_) {
        return;
    }
    // Only the cells on screen are looked at again; the others keep what was seen there last.
    float minX = Mathf::Infinity, maxX = -Mathf::Infinity, minZ = Mathf::Infinity, maxZ = -Mathf::Infinity;
    for (Vector2 c : view_) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minZ = std::min(minZ, c.y);
        maxZ = std::max(maxZ, c.y);
    }
    const int fromX = std::max(0, static_cast<int>(std::floor((minX - field_.minX) / kCell)));
    const int toX = std::min(nx_ - 1, static_cast<int>(std::floor((maxX - field_.minX) / kCell)));
    const int fromZ = std::max(0, static_cast<int>(std::floor((minZ - field_.minZ) / kCell)));
    const int toZ = std::min(nz_ - 1, static_cast<int>(std::floor((maxZ - field_.minZ) / kCell)));
    for (int cz = fromZ; cz <= toZ; ++cz) {
        for (int cx = fromX; cx <= toX; ++cx) {
            const Vector2 middle{field_.minX + (static_cast<float>(cx) + 0.5f) * kCell,
                                 field_.minZ + (static_cast<float>(cz) + 0.5f) * kCell};
            if (onScreen(middle, 0.0f)) {
                refreshCells(cx, cx, cz, cz);
            }
        }
    }
}

Stick Autopilot::steer() {
    ++frames_;
    PlayerControl* steering = PlayerControl::instance.get();
    if (!steering || !steering->gameObject()->activeInHierarchy()) {
        return {};
    }
    Vehicle v;
    if (!readVehicle(*steering, v)) {
        return {};
    }
    if (!haveField_ && frames_ >= nextSnapshot_) {
        snapshotField(v.pivot);
    }
    if (haveAim_ && frames_ % planFrames_ != 0) {
        // Between plans the aim holds, as a player's thumb does for a moment.
        return stickToward(steering->cameraTransform.get(), headingDir(aim_));
    }
    if (sight_ == Sight::OnScreen) {
        haveView_ = viewOnGround(view_);
        lookAround();
    }
    if (startOverride_) {
        startOverride_ = false;
        v.pivot = startPivot_;
        v.heading = startHeading_;
    }
    readOpponents(steering->transform()->root()->gameObject());
    gatherNear(v);
    if (sight_ == Sight::OnScreen) {
        if (haveField_ && ++plansSinceSweep_ >= kSweepPlans) {
            plansSinceSweep_ = 0;
            finishSweep(v.pivot);
        }
    } else if (haveField_) {
        const Vector2 cutter = v.pivot + headingDir(v.heading) * v.cutterAhead;
        refreshAround(cutter, kLocalRefreshRadius);
        for (const Body& o : nearOpponents_) {
            const Vector2 along = o.b - o.a;
            const float m = along.magnitude();
            refreshAround(m > 1e-4f ? o.b + along * (1.5f / m) : o.b, kOpponentRefreshRadius);
        }
        sweepRows(cutter);
    }

    float heading = chooseHeading(v, judgement_.caution, cornered_);
    if (cornered_ && judgement_.caution > 1.0f) {
        // A careful driver hemmed in keeps at least the autopilot's room.
        heading = chooseHeading(v, 1.0f, cornered_);
    }
    if (cornered_) {
        // Every path with room to spare meets something: the one that just scrapes past beats a crash.
        bool stillCornered = false;
        heading = chooseHeading(v, 0.0f, stillCornered);
    }
    aim_ = heading;
    haveAim_ = true;
    return stickToward(steering->cameraTransform.get(), headingDir(heading));
}

float Autopilot::chooseHeading(const Vehicle& v, float room, bool& cornered) const {
    float bestScore = -Mathf::Infinity;
    float bestHeading = v.heading;
    cornered = true;
    // The fan, from straight on outward so that a tie keeps the vehicle on its line, then the aim held so
    // far: a turn once begun is finished unless something clearly better turns up.
    for (int k = 0; k <= kHeadings; ++k) {
        const int side = (k + 1) / 2 * (k % 2 == 0 ? 1 : -1);
        const bool held = k == kHeadings;
        if (held && !haveAim_) {
            break;
        }
        const float heading = held ? aim_ : v.heading + static_cast<float>(side) * (360.0f / kHeadings);
        bool crashes = false;
        float score = planHeading(v, heading, room, crashes) + misjudgement(heading);
        if (!crashes) {
            cornered = false;
        }
        if (haveAim_ && !held) {
            score -= kSwitchCost * std::fabs(Mathf::DeltaAngle(aim_, heading)) / 180.0f;
            // Turning back against a turn under way leaves the vehicle dithering on the spot.
            const float turning = Mathf::DeltaAngle(v.heading, aim_);
            const float wanted = Mathf::DeltaAngle(v.heading, heading);
            if (std::fabs(turning) > 1.0f && std::fabs(wanted) > 1.0f && (turning > 0) != (wanted > 0)) {
                score -= kReverseCost;
            }
        }
        if (score > bestScore) {
            bestScore = score;
            bestHeading = heading;
        }
    }
    return bestHeading;
}

bool Autopilot::readVehicle(PlayerControl& steering, Vehicle& out) {
    Transform* head = steering.transform();
    Vehicle pose;
    pose.pivot = flat(head->position());
    pose.heading = PlayerControl::GetAngleFromDir(head->forward(), PlayerControl::WorldPlane::XZ,
                                                  steering.worldOrientAngle);
    pose.turnRate = steering.turnSpeed * PlayerControl::kTurnRateScale;
    Transform* parent = head->parent();
    const TractorMovement* train = parent ? parent->gameObject()->GetComponent<TractorMovement>() : nullptr;
    pose.speed = train && train->speed > 0 ? train->speed : kDefaultSpeed;
    if (!(pose.turnRate > 0)) {
        return false;
    }
    if (shapeOf_ != head->gameObject() || frames_ - shapeMeasuredAt_ >= kShapeFrames) {
        measureShape(*head, pose);
    }
    out = shape_;
    out.pivot = pose.pivot;
    out.heading = pose.heading;
    out.speed = pose.speed;
    out.turnRate = pose.turnRate;
    return true;
}

void Autopilot::measureShape(const Transform& head, const Vehicle& pose) {
    if (shapeOf_ != head.gameObject()) {
        // The head carries the player's load too, hundreds of objects: searched once per head only.
        shapeOf_ = head.gameObject();
        cutter_ = head.gameObject()->GetComponentInChildren<FrontPoint>(true);
        nose_ = head.gameObject()->GetComponentInChildren<Detector>(true);
        turnSensors_.clear();
        for (TURN_DETECT* sensor : head.gameObject()->GetComponentsInChildren<TURN_DETECT>(true)) {
            turnSensors_.emplace_back(sensor);
        }
    }
    shapeMeasuredAt_ = frames_;
    const Vector2 f = headingDir(pose.heading);
    const Vector2 r = rightOf(f);
    auto ahead = [&](Vector3 p) { return Vector2::Dot(flat(p) - pose.pivot, f); };
    auto beside = [&](Vector3 p) { return Vector2::Dot(flat(p) - pose.pivot, r); };

    Vehicle s;
    if (const FrontPoint* cutter = cutter_.get()) {
        const Transform* ct = cutter->transform();
        s.cutterAhead = ahead(ct->position());
        if (const BoxCollider* box = cutter->GetComponent<BoxCollider>()) {
            s.cutterWidth = box->size().x * std::fabs(ct->lossyScale().x);
        }
    }
    if (const Detector* nose = nose_.get()) {
        const Transform* nt = nose->transform();
        Vector3 front = nt->position();
        Vector3 back = front;
        if (const BoxCollider* box = nose->GetComponent<BoxCollider>()) {
            boxEnds(*nt, *box, front, back);
            s.noseHalfWidth = box->size().x * 0.5f * std::fabs(nt->lossyScale().x);
        }
        s.noseFront = ahead(front);
        s.noseBack = ahead(back);
        const float halfDepth = 0.5f * (s.noseFront - s.noseBack);
        s.noseReach = std::sqrt(s.noseHalfWidth * s.noseHalfWidth + halfDepth * halfDepth);
    }
    for (const Ref<TURN_DETECT>& ref : turnSensors_) {
        const TURN_DETECT* sensor = ref.get();
        if (!sensor) {
            continue;
        }
        const Transform* st = sensor->transform();
        Vector3 tip = st->position();
        Vector3 back = tip;
        float half = 0;
        if (const BoxCollider* box = sensor->GetComponent<BoxCollider>()) {
            boxEnds(*st, *box, tip, back);
            half = box->size().x * 0.5f * std::fabs(st->lossyScale().x);
        }
        s.sensorAhead = std::max(s.sensorAhead, ahead(tip));
        s.sensorHalfSpan = std::max(s.sensorHalfSpan, std::fabs(beside(tip)) + half);
    }
    shape_ = s;
}

void Autopilot::snapshotField(Vector2 from) {
    nextSnapshot_ = frames_ + kSnapshotRetryFrames;
    obstacles_.clear();
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Obstacle")) {
        obstacles_.push_back(groundRect(*g));
    }
    obstacleSeen_.assign(obstacles_.size(), sight_ == Sight::WholeField);
    markers_.clear();
    for (const char* tag : {"GoRight", "GoLeft", "GoUp", "GoDown"}) {
        for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) {
            markers_.push_back(groundRect(*g));
        }
    }

    struct Piece {
        Vector2 at;
        GameObject* g;
    };
    std::vector<Piece> found;
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Food")) {
        found.push_back({flat(g->transform()->position()), g});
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

    // Pieces sorted by cell, each cell's run found by its start.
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
    sweepRow_ = 0;
    // The first sweep at once, so that the first plan sees the whole field.
    refreshCells(0, nx_ - 1, 0, nz_ - 1);
    sweepRow_ = nz_;
    sweepRows(from);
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
    refreshCells(static_cast<int>(std::floor((at.x - radius - field_.minX) / kCell)),
                 static_cast<int>(std::floor((at.x + radius - field_.minX) / kCell)),
                 static_cast<int>(std::floor((at.y - radius - field_.minZ) / kCell)),
                 static_cast<int>(std::floor((at.y + radius - field_.minZ) / kCell)));
}

void Autopilot::sweepRows(Vector2 from) {
    if (sweepRow_ < nz_) {
        const int rows = (nz_ + kSweepPlans - 1) / kSweepPlans;
        refreshCells(0, nx_ - 1, sweepRow_, sweepRow_ + rows - 1);
        sweepRow_ += rows;
        return;
    }
    // A sweep is done: the far view and the goal follow it, and the next sweep starts.
    sweepRow_ = 0;
    finishSweep(from);
}

void Autopilot::finishSweep(Vector2 from) {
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
    pickGoal(from);
}

void Autopilot::pickGoal(Vector2 from) {
    haveGoal_ = false;
    float best = 0;
    const float size = kCell * kCoarse;
    for (int cz = 0; cz < cnz_; ++cz) {
        for (int cx = 0; cx < cnx_; ++cx) {
            const float d = coarse_[static_cast<std::size_t>(cz * cnx_ + cx)];
            if (d <= 0) {
                continue;
            }
            const Vector2 at{field_.minX + (static_cast<float>(cx) + 0.5f) * size,
                             field_.minZ + (static_cast<float>(cz) + 0.5f) * size};
            const float score = d * std::exp(-(at - from).magnitude() / kGoalFalloff);
            if (score > best) {
                best = score;
                goal_ = at;
                haveGoal_ = true;
            }
        }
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
        if (!head || !head->activeInHierarchy() || !onScreen(flat(head->transform()->position()), 0.0f)) {
            continue;
        }
        const Transform* tr = head->transform();
        Body body;
        body.a = body.b = flat(tr->position());
        body.radius = 0.75f;
        if (const BoxCollider* box = head->GetComponent<BoxCollider>()) {
            Vector3 front, back;
            boxEnds(*tr, *box, front, back);
            body.a = flat(back);
            body.b = flat(front);
            body.radius = box->size().x * 0.5f * std::fabs(tr->lossyScale().x);
        }
        const Vector2 f = flat(tr->forward());
        const float m = f.magnitude();
        body.velocity = m > 1e-4f && !frozen ? f * (train->speed / m) : Vector2{};
        body.speed = body.velocity.magnitude();
        opponents_.push_back(body);
    }
}

void Autopilot::gatherNear(const Vehicle& v) {
    const float reach = v.speed * kHorizon + std::max(v.noseFront, v.sensorAhead) + v.sensorHalfSpan +
                        v.noseHalfWidth + kObstacleMargin + kMarkerMargin;
    nearObstacles_.clear();
    for (std::size_t i = 0; i < obstacles_.size(); ++i) {
        if (obstacleSeen_[i] && distanceToRect(v.pivot, obstacles_[i]) < reach) {
            nearObstacles_.push_back(obstacles_[i]);
        }
    }
    nearMarkers_.clear();
    for (const Rect& r : markers_) {
        if (distanceToRect(v.pivot, r) < reach) {
            nearMarkers_.push_back(r);
        }
    }
    nearOpponents_.clear();
    for (const Body& o : opponents_) {
        const float travel = o.velocity.magnitude() * kHorizon;
        const float room = o.radius + kOpponentMargin + kOpponentSpread * travel;
        if (distanceToSegment(v.pivot, o.a, o.b) < reach + travel + room) {
            nearOpponents_.push_back(o);
        }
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

float Autopilot::judgedDensity(Vector2 at) const {
    const int r = judgement_.blur;
    if (r <= 0) {
        return density(at);
    }
    float sum = 0;
    for (int dz = -r; dz <= r; ++dz) {
        for (int dx = -r; dx <= r; ++dx) {
            sum += density({at.x + static_cast<float>(dx) * kCell, at.y + static_cast<float>(dz) * kCell});
        }
    }
    return sum / static_cast<float>((2 * r + 1) * (2 * r + 1));
}

float Autopilot::misjudgement(float heading) const {
    if (!(judgement_.whim > 0)) {
        return 0;
    }
    // A normal draw from a hash of the seed, the stretch of plans and the world direction (to the nearest
    // fan step), so the plans stay const and seeded.
    const auto bucket = static_cast<std::uint64_t>(
        static_cast<int>(std::lround(Mathf::Repeat(heading, 360.0f) / (360.0f / kHeadings))) % kHeadings);
    const auto epoch = static_cast<std::uint64_t>(frames_ / std::max(judgement_.whimPlans, 1));
    auto mix = [](std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    const std::uint64_t h = mix(judgement_.seed * 0x9E3779B97F4A7C15ull + epoch * 64 + bucket);
    const double u = (static_cast<double>(h >> 11) + 0.5) * (1.0 / 9007199254740992.0);
    const double v = static_cast<double>(mix(h) >> 11) * (1.0 / 9007199254740992.0);
    return judgement_.whim *
           static_cast<float>(std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v));
}

float Autopilot::farDensity(Vector2 at) const {
    // Between the middles of the large cells, so that the far view changes smoothly with the heading.
    const float size = kCell * kCoarse;
    const float gx = (at.x - field_.minX) / size - 0.5f;
    const float gz = (at.y - field_.minZ) / size - 0.5f;
    const int x0 = static_cast<int>(std::floor(gx));
    const int z0 = static_cast<int>(std::floor(gz));
    const float tx = gx - static_cast<float>(x0);
    const float tz = gz - static_cast<float>(z0);
    auto cell = [&](int x, int z) {
        if (x < 0 || z < 0 || x >= cnx_ || z >= cnz_) {
            return 0.0f;
        }
        return coarse_[static_cast<std::size_t>(z * cnx_ + x)];
    };
    const float a = cell(x0, z0) + (cell(x0 + 1, z0) - cell(x0, z0)) * tx;
    const float b = cell(x0, z0 + 1) + (cell(x0 + 1, z0 + 1) - cell(x0, z0 + 1)) * tx;
    return a + (b - a) * tz;
}

bool Autopilot::sensorMeetsDanger(const Vehicle& v, Vector2 pivot, Vector2 f, float t, float room) const {
    const Vector2 r = rightOf(f);
    const Vector2 front = pivot + f * v.noseFront;
    const Vector2 back = pivot + f * v.noseBack;
    const Vector2 mid = (front + back) * 0.5f;
    const Vector2 side = r * v.noseHalfWidth;
    // Anything farther than the sensor's own reach from its middle cannot touch it.
    const float hull = v.noseReach;
    // Its corners, the middles of its sides and of its front.
    const Vector2 outline[] = {front,      front - side, front + side, mid - side,
                               mid + side, back - side,  back + side};
    const float margin = kObstacleMargin * room;
    const float touch = margin * margin;
    const float far = (hull + margin) * (hull + margin);
    for (const Rect& o : nearObstacles_) {
        if (squaredDistanceToRect(mid, o) >= far) {
            continue;
        }
        for (Vector2 q : outline) {
            if (squaredDistanceToRect(q, o) < touch) {
                return true;
            }
        }
    }
    for (const Body& o : nearOpponents_) {
        const Vector2 shift = o.velocity * t;
        const Vector2 a = o.a + shift;
        const Vector2 b = o.b + shift;
        const float clear = o.radius + (kOpponentMargin + kOpponentSpread * o.speed * t) * room;
        if (squaredDistanceToSegment(mid, a, b) >= (hull + clear) * (hull + clear)) {
            continue;
        }
        for (Vector2 q : outline) {
            if (squaredDistanceToSegment(q, a, b) < clear * clear) {
                return true;
            }
        }
    }
    return false;
}

bool Autopilot::sensorsMeetMarker(const Vehicle& v, Vector2 pivot, Vector2 f) const {
    const Vector2 tip = pivot + f * v.sensorAhead;
    const Vector2 side = rightOf(f) * v.sensorHalfSpan;
    for (const Rect& m : nearMarkers_) {
        if (distanceToRect(tip, m) < kMarkerMargin || distanceToRect(tip - side, m) < kMarkerMargin ||
            distanceToRect(tip + side, m) < kMarkerMargin) {
            return true;
        }
    }
    return false;
}

float Autopilot::planHeading(const Vehicle& v, float heading, float room, bool& crashes) const {
    crashes = false;
    // The turn toward `heading` at the steering's rate, then straight on; the direction is turned step by
    // step rather than recomputed.
    const float delta = Mathf::DeltaAngle(v.heading, heading);
    const float turnStep = v.turnRate * kPlanStep / kDangerChecks;
    const float c = std::cos(turnStep * Mathf::Deg2Rad);
    const float s = std::sin(turnStep * Mathf::Deg2Rad) * (delta < 0 ? -1.0f : 1.0f);
    const Vector2 goalDir = headingDir(heading);
    float toTurn = std::fabs(delta);
    Vector2 f = headingDir(v.heading);
    Vector2 p = v.pivot;

    const float stride = v.speed * kPlanStep / kDangerChecks;
    const bool dangers = !nearObstacles_.empty() || !nearOpponents_.empty();
    const bool markers = !nearMarkers_.empty() && v.sensorAhead > 0;
    float gain = 0;
    float t = 0;
    for (int i = 1; i <= kPlanSteps; ++i) {
        for (int k = 0; k < kDangerChecks; ++k) {
            t += kPlanStep / kDangerChecks;
            if (toTurn > turnStep) {
                f = turned(f, c, s);
                toTurn -= turnStep;
            } else {
                f = goalDir;
                toTurn = 0;
            }
            p = p + f * stride;
            if (dangers && sensorMeetsDanger(v, p, f, t, room)) {
                crashes = true;
                return gain - kCrashPenalty * (2.0f - t / kHorizon);
            }
        }
        if (markers && sensorsMeetMarker(v, p, f)) {
            return gain - kMarkerPenalty * (2.0f - t / kHorizon);
        }
        if (judgement_.blindCost > 0 && !onScreen(p + f * v.noseFront, 0.0f)) {
            // Off the screen nothing can be seen coming.
            gain -= judgement_.blindCost * kPlanStep;
        }
        if (haveField_) {
            // Across the cutter's width: a lane cut half already is worth half.
            const Vector2 at = p + f * v.cutterAhead;
            const Vector2 side = rightOf(f) * (v.cutterWidth / 3.0f);
            const float d = (judgedDensity(at) + judgedDensity(at + side) + judgedDensity(at - side)) / 3.0f;
            gain += d * v.cutterWidth * stride * kDangerChecks / (1.0f + kNearFalloff * t);
        }
    }
    if (haveField_) {
        const Vector2 from = p + f * v.cutterAhead;
        const float scale = v.cutterWidth * kFarStep * kFarWeight / (1.0f + kNearFalloff * kHorizon);
        const auto& weights = farWeights();
        for (int i = 0; i < kFarSamples; ++i) {
            const float along = kFarStep * static_cast<float>(i + 1);
            gain += farDensity(from + f * along) * scale * weights[static_cast<std::size_t>(i)];
        }
    }
    if (haveGoal_) {
        const Vector2 toGoal = goal_ - v.pivot;
        const float m = toGoal.magnitude();
        if (m > 1e-3f) {
            gain += kGoalWeight * Vector2::Dot(goalDir, toGoal / m);
        }
    }
    return gain;
}

}  // namespace sim
