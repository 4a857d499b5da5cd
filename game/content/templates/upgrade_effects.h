#pragma once
// The upgrades made visible on a vehicle model: its roller spins at the roller speed and shows one spike
// row per spike level, and its tyres turn in the close view. Used on match trains (`gameplay`) and on the
// garage's showroom models (not `gameplay`: they follow the vehicle browsed in the shop).

class GameObject;

namespace content {

// Finds the "Roller" objects (with their "Spike_1" … "Spike_5" rows) and the head's tyres ("…Wheel…", not
// the carts') under `vehicleRoot`, inactive ones included, and fits them with the spinning and spike
// components.
void AddUpgradeEffects(GameObject* vehicleRoot, bool gameplay);

}  // namespace content
