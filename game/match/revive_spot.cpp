/*
 * Searches the ground around a stopped train for a place and heading to restart from, then moves
 * the train there. Find turns obstacles, other heads and edge markers into ground boxes grown by
 * the head's half width, so the head itself can be tested as a plain line from rear to nose. It
 * tries spots ring by ring and takes the first with a clear heading; crops choose between headings
 * at that spot, never between spots. Find changes nothing in the scene: its Pose goes to Apply,
 * which sets the head and then the carts.
 */
#include "game/match/revive_spot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/shapes.h"
#include "game/vehicles/tractor_movement.h"
#include "game/vehicles/turn_detect.h"

namespace revive_spot {

namespace {

constexpr float kSetBackStep = 0.5f;
constexpr float kMaxSetBack = 12.0f;
// 24 headings put the candidates 15 degrees apart.
constexpr int kHeadings = 24;
// Kept free around the head's outline, and room to drive straight on before anything is met.
constexpr float kMargin = 0.6f;
constexpr float kRoomAhead = 6.0f;
// How far ahead standing crops count toward a heading.
constexpr float kCropsAhead = 15.0f;
constexpr float kOtherHeadRadius = 2.0f;
constexpr const char* kMarkerTags[] = {"GoRight", "GoLeft", "GoUp", "GoDown"};

struct Box {
    float minX, maxX, minZ, maxZ;
    Box grown(float by) const { return {minX - by, maxX + by, minZ - by, maxZ + by}; }
};

// Ground points keep world z in the y of a Vector2; the rest of this code relies on that swap.
Vector2 flat(Vector3 v) {
    return {v.x, v.z};
}

// Bounds of the object on the ground, aligned to the world axes. All eight corners go through the
// transform, so a rotated or tilted collider is still covered, with some spare room at the
// corners. Without a BoxCollider the object counts as a one by one square around its pivot.
Box groundBox(const GameObject& g) {
    const Transform* tr = g.transform();
    const BoxCollider* box = g.GetComponent<BoxCollider>();
    const Vector2 p = flat(tr->position());
    if (!box) {
        return {p.x - 0.5f, p.x + 0.5f, p.y - 0.5f, p.y + 0.5f};
    }
    // Starts inside out, so the first corner replaces all four limits.
    Box out{Mathf::Infinity, -Mathf::Infinity, Mathf::Infinity, -Mathf::Infinity};
    const Vector3 c = box->center();
    const Vector3 h = box->size() * 0.5f;
    for (int i = 0; i < 8; ++i) {
        const Vector2 q = flat(tr->TransformPoint(
            {c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)}));
        out = {std::min(out.minX, q.x), std::max(out.maxX, q.x), std::min(out.minZ, q.y),
               std::max(out.maxZ, q.y)};
    }
    return out;
}

// Whether the segment a..b touches the box on the ground.
bool crosses(Vector2 a, Vector2 b, const Box& box) {
    // A start inside the box counts as touching, so the ray test below is only asked about starts
    // outside it.
    if (a.x >= box.minX && a.x <= box.maxX && a.y >= box.minZ && a.y <= box.maxZ) {
        return true;
    }
    const Vector2 d = b - a;
    const float length = d.magnitude();
    // Too short to give a direction, and dividing by the length would blow up; the start is
    // already known to be outside.
    if (length < 1e-6f) {
        return false;
    }
    const Vector3 centre{(box.minX + box.maxX) * 0.5f, 0, (box.minZ + box.maxZ) * 0.5f};
    // The ray runs at height 0, so a half height of 1 around 0 keeps the vertical axis from
    // deciding the result.
    const Vector3 half{(box.maxX - box.minX) * 0.5f, 1, (box.maxZ - box.minZ) * 0.5f};
    return physics::intersectRayAxisAligned({a.x, 0, a.y}, Vector3{d.x, 0, d.y} / length, length, centre,
                                            half)
        .has_value();
}

bool anyCrossed(Vector2 a, Vector2 b, const std::vector<Box>& boxes) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const Box& box) { return crosses(a, b, box); });
}

// Degrees to a ground direction: 0 gives (0, 1), which is +Z, and 90 gives (1, 0), which is +X.
// Find's atan2(x, z) is the inverse, and the two must keep the same convention.
Vector2 along(float heading) {
    const float r = heading * Mathf::Deg2Rad;
    return {std::sin(r), std::cos(r)};
}

// The head's outline along its heading, from its pivot: how far it reaches behind, ahead (its turn sensors
// too), and to each side.
struct Outline {
    float behind = 1.5f;
    float ahead = 3.0f;
    float halfWidth = 1.0f;
};

Outline outlineOf(const GameObject& head) {
    Outline o;
    if (const BoxCollider* box = head.GetComponent<BoxCollider>()) {
        // A collider 4 long centred 1 ahead of the pivot reaches 2 - 1 = 1 behind and 1 + 2 = 3
        // ahead. One lying wholly ahead of the pivot gives 0 behind, not a negative reach.
        o.behind = std::max(0.0f, box->size().z * 0.5f - box->center().z);
        o.ahead = box->center().z + box->size().z * 0.5f;
        o.halfWidth = box->size().x * 0.5f;
    }
    for (const TURN_DETECT* sensor : head.GetComponentsInChildren<TURN_DETECT>(true)) {
        const Vector3 local = head.transform()->InverseTransformPoint(sensor->transform()->position());
        // Sensors can only widen or lengthen the outline, with half a unit added beyond each
        // sensor's own position.
        o.ahead = std::max(o.ahead, local.z + 0.5f);
        o.halfWidth = std::max(o.halfWidth, std::fabs(local.x));
    }
    return o;
}

}  // namespace

Pose Find(const TractorMovement& train) {
    Pose pose;
    const GameObject* head = !train.BodyParts.empty() ? train.BodyParts[0].get() : nullptr;
    if (!head) {
        return pose;
    }
    const Transform* headTr = head->transform();
    pose.position = headTr->position();
    const Vector2 from = flat(pose.position);
    Vector3 facing = headTr->forward();
    // The tilt is dropped before normalizing, so a head pitched by the crash still yields a
    // heading on the ground.
    facing.y = 0;
    facing = facing.normalized();
    const Vector2 forward = flat(facing);
    pose.heading = std::atan2(forward.x, forward.y) * Mathf::Rad2Deg;
    const Outline outline = outlineOf(*head);
    const float clearance = outline.halfWidth + kMargin;

    std::vector<Box> dangers;
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Obstacle")) {
        dangers.push_back(groundBox(*g).grown(clearance));
    }
    const GameObject* own = train.gameObject();
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Head")) {
        // The train's own head is told apart by its root object; counted as a danger, it would
        // block the spots nearest the crash.
        if (g->transform()->root()->gameObject() != own && g->activeInHierarchy()) {
            const Vector2 p = flat(g->transform()->position());
            const float r = kOtherHeadRadius + clearance;
            dangers.push_back({p.x - r, p.x + r, p.y - r, p.y + r});
        }
    }
    std::vector<Box> markers;
    for (const char* tag : kMarkerTags) {
        for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) {
            // Markers are grown without the extra margin, and below they are tested against the
            // outline alone: the room ahead may run over a marker, the head may not stand on one.
            markers.push_back(groundBox(*g).grown(outline.halfWidth));
        }
    }
    std::vector<Vector2> crops;
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Food")) {
        if (g->activeInHierarchy()) {
            crops.push_back(flat(g->transform()->position()));
        }
    }

    // The nearest spot where some heading leaves the head clear with room ahead, searched outward from where
    // it stopped: back along the way it came first, then beside it. Without room ahead anywhere, the nearest
    // spot that is clear at all.
    constexpr float kAround[] = {180, 135, -135, 90, -90, 45, -45, 0};
    for (const float room : {kRoomAhead, 0.0f}) {
        for (float distance = 0; distance <= kMaxSetBack; distance += kSetBackStep) {
            for (const float around : kAround) {
                const Vector2 spot = from + along(pose.heading + around) * distance;
                // Stays at -1 while every heading is blocked, so a clear heading with no crops (0)
                // still beats it and is accepted.
                int bestCrops = -1;
                float bestTurn = 0;
                for (int k = 0; k < kHeadings; ++k) {
                    // From the vehicle's own heading outward, so a tie keeps the smallest turn.
                    const int step = (k + 1) / 2 * (k % 2 == 0 ? 1 : -1);
                    // k = 0, 1, 2, 3, 4 gives 0, -15, 15, -30, 30 degrees, and the last, k = 23,
                    // gives -180.
                    const float turn = 360.0f / kHeadings * static_cast<float>(step);
                    const Vector2 dir = along(pose.heading + turn);
                    const Vector2 rear = spot - dir * outline.behind;
                    const Vector2 nose = spot + dir * outline.ahead;
                    if (anyCrossed(rear, nose + dir * room, dangers) || anyCrossed(rear, nose, markers)) {
                        continue;
                    }
                    int ahead = 0;
                    for (const Vector2 c : crops) {
                        const Vector2 d = c - spot;
                        // The dot product is the distance along the heading and the cross product
                        // the distance to the side, so this counts crops in a strip as wide as the
                        // head and 15 long.
                        const float t = d.x * dir.x + d.y * dir.y;
                        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
                        ahead += (t > 0 && t < kCropsAhead && across < outline.halfWidth) ? 1 : 0;
                    }
                    if (ahead > bestCrops) {
                        bestCrops = ahead;
                        bestTurn = turn;
                    }
                }
                if (bestCrops >= 0) {
                    pose.position = {spot.x, pose.position.y, spot.y};
                    // The search measures its directions and turns from the original heading, so
                    // the heading may change only here, right before returning.
                    pose.heading += bestTurn;
                    // Stays false when the place and heading where the train stopped are already
                    // clear, and Apply then leaves the train alone.
                    pose.moved = distance > 0 || bestTurn != 0;
                    Debug::Log("revive: the train moves " + Format::Fixed(distance, 1) +
                               " to a clear spot and turns " + Format::Fixed(bestTurn, 0) + " degrees");
                    return pose;
                }
                if (distance == 0) {
                    break;  // one spot at no distance
                }
            }
        }
    }
    Debug::LogWarning("revive: no clear spot near the crash; the train comes back where it stopped");
    return pose;
}

void Apply(TractorMovement& train, const Pose& pose) {
    GameObject* head = !train.BodyParts.empty() ? train.BodyParts[0].get() : nullptr;
    if (!head || !pose.moved) {
        return;
    }
    // The head has to be placed before the carts are lined up behind it. The rotation is about the
    // vertical only, so any tilt from the crash is gone.
    head->transform()->SetPositionAndRotation(pose.position,
                                              Quaternion::AngleAxis(pose.heading, Vector3::up()));
    train.LineUpBehindHead();
}

}  // namespace revive_spot
