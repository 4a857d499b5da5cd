#pragma once
// The game's layers, numbered after the engine's own, and the contact rules the field relies on.

namespace GameLayers {
inline constexpr int Food = 8;              // standing crops
inline constexpr int Ground = 9;            // the field's ground
inline constexpr int IgnoreCollision = 10;  // wrecks and anything else that must touch nothing
}  // namespace GameLayers

namespace game_layers {
// Thousands of crops never test each other or the ground they stand on; "IgnoreCollision" touches
// nothing. The physics world keeps these rules across resets; installing them again changes nothing.
void Install();
}  // namespace game_layers
