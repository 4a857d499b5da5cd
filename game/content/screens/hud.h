#pragma once
// The in-match HUD on a 1920 x 1080 reference canvas: the clock, the level-target bar, the standings and
// the steering area. The builder hands back the pieces the match controller drives.

#include <array>
#include <vector>

class Animation;
class GameObject;
class Image;
class Text;

namespace content {

// Standings rows: one per vehicle slot of the largest match (the player and three opponents).
inline constexpr int kStandingsSlots = 4;

struct Hud {
    GameObject* canvas = nullptr;
    GameObject* gamePanel = nullptr;
    Text* timerText = nullptr;
    Animation* timeBox = nullptr;  // pulses on each of the last ten seconds
    Image* progressBar = nullptr;  // filled horizontally with the pickups toward the level target
    Text* progressText = nullptr;
    // By vehicle slot: the box that slides to its rank and the percentage inside it. Boxes start hidden;
    // the match shows those of the slots it uses.
    std::array<GameObject*, kStandingsSlots> collectionBoxes{};
    std::array<Text*, kStandingsSlots> collectionText{};
    // Rank places: the boxes' anchored y, and the x of their left edge (the leader's box sticks out).
    std::vector<float> yPosOfBoxes;
    std::vector<float> xPosOfBoxes;
    GameObject* joyStickArea = nullptr;
};

Hud BuildHud();

}  // namespace content
