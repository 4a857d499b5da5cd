#include "game/vehicles/food_index.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/vehicles/match_link.h"

void Food_Index::OnTriggerEnter(Collider& other) {
    // A crop already taken (or already flattened this step) is on its way out; leave it alone.
    if (detected || destroyQueued() || gameObject()->destroyQueued()) {
        return;
    }
    // Crops planted inside an obstacle's zone vanish; a vehicle body flattens what its cutter missed.
    if (!other.CompareTag("ObstacleRange") && !other.CompareTag("Head")) {
        return;
    }
    // Marked first, so a cutter touching it in the same step cannot count it: it counts for nobody.
    detected = true;
    Destroy(gameObject());
    if (MatchLink* match = MatchLink::current()) {
        match->cropLeftField();
    }
}

void Food_Index::OnEnable() {
    if (mesh == MeshLibrary::kNone || drawn_) {
        return;
    }
    const Transform* t = transform();
    // Crops cast no shadow: a field of them would cost more than everything else in the shadow map.
    const Vector3 at = t->position();
    drawn_ = RenderWorld::staticInstances().add(
        mesh, color, Matrix4x4::TRS(at, t->rotation(), Vector3::Scale(t->lossyScale(), drawScale)), false);
    if (bedMesh != MeshLibrary::kNone && bedSize > 0) {
        bed_ = RenderWorld::staticInstances().add(
            bedMesh, bedColor, Matrix4x4::TRS({at.x, 0.015f, at.z}, t->rotation(), {bedSize, 1, bedSize}),
            false);
    }
}

void Food_Index::OnDisable() {
    if (drawn_) {
        RenderWorld::staticInstances().remove(drawn_);
        drawn_ = {};
    }
    if (bed_) {
        RenderWorld::staticInstances().remove(bed_);
        bed_ = {};
    }
}
