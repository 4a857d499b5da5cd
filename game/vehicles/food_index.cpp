#include "game/vehicles/food_index.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/match/game_manager.h"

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
    if (GameManager* match = GameManager::instance.get()) {
        match->totalPlants -= 1;
    }
}
