#pragma once
// What the result card says beyond its headline: the player's place among the rivals and the unlock for a
// win, what was missing for a loss, and the balance the coins fly into.

#include <string>

class GameManager;
class Transform;

namespace content {

// "1st", "2nd", "3rd", "4th".
std::string ordinal(int place);
// "You came 2nd of 3"
std::string placeLine(int place, int vehicles);
// "212 crops short"
std::string shortLine(long long missing);
// "Level 2 unlocked", with the vehicle it asks for when the one in hand will not do; "" after the last.
std::string unlockLine(int completedLevel, int levelCount, int vehicleInHand);

// Adds the lines and the balance to the result screen's card `card`, driven by `gm` once the card opens.
void BuildResultCardExtras(Transform* card, GameManager& gm);

}  // namespace content
