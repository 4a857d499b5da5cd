#pragma once
// What a match ends on: the sell screen (a shop beside the road for each level, where the vehicle parks
// while the load is sold), and the result screen with its headline, progress bar, coin count and the two
// ways home. The builder puts them in the play scene and hands every piece to the match controller.

#include <vector>

#include "engine/core/math.h"

class GameManager;
class GameObject;

namespace content {

// The screens are drawn above the HUD.
inline constexpr int kEndScreensSortingOrder = 1;
// Boxes on the sell screen: one per crop kind of the level with the most kinds.
inline constexpr int kSellBoxes = 10;

// Where the level's shop stands, and where (and facing which way) the vehicle parks before it.
Vector3 shopPosition(int level);
Vector3 sellPosition(int level);
float sellHeading(int level);

// Builds the screens on a canvas of their own and one shop under each level's scenery (`environments`, in
// level order), and sets the controller's sell screen and result screen fields.
void BuildEndScreens(GameManager& gm, const std::vector<GameObject*>& environments);

}  // namespace content
