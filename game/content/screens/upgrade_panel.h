#pragma once
// The upgrade shop's panel for the garage: three rows (icon, name, level, buy button with the price), the
// not-enough-coins dialog, and a burst per purchase. The shop itself sits on its own root object, always
// active, so its first frame (which writes the first-run tuning table) runs at menu start.

class GameObject;
class Transform;
class Upgrade_Manager;

namespace content {

struct UpgradePanel {
    GameObject* panel = nullptr;      // the rows; hidden until the garage shows an owned vehicle
    GameObject* notEnough = nullptr;  // the not-enough-coins dialog over the whole canvas; hidden
    Upgrade_Manager* shop = nullptr;
};

// `canvas` is the menu canvas; the bursts are 3D effects made under `burstParent` (the showroom), or at the
// world origin without one.
UpgradePanel BuildUpgradePanel(Transform* canvas, Transform* burstParent = nullptr);

}  // namespace content
