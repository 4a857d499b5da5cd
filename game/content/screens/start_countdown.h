#pragma once
// The match's start on its own canvas above the HUD: the big 3-2-1-GO, the goal and the controls.

class GameObject;

namespace content {

inline constexpr int kStartCountdownSortingOrder = 2;

GameObject* BuildStartCountdown();

}  // namespace content
