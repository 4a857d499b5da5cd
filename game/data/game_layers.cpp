/*
 * Turns off contacts between chosen layer pairs: IgnoreCollision with the layers below
 * Layers::Count, and crops with crops and ground.
 */
#include "game/data/game_layers.h"

#include "engine/core/layers.h"
#include "engine/physics/physics.h"

namespace game_layers {

void Install() {
    for (int l = 0; l < Layers::Count; ++l) {
        Physics::IgnoreLayerCollision(GameLayers::IgnoreCollision, l);
    }
    Physics::IgnoreLayerCollision(GameLayers::Food, GameLayers::Food);
    Physics::IgnoreLayerCollision(GameLayers::Food, GameLayers::Ground);
}

}  // namespace game_layers
