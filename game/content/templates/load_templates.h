#pragma once
// What a vehicle carries and shows while it harvests: the stone of every crop look, the load rack on the
// head's roof with its 7 x 7 slot markers (the player's holds the one Stone_Collect_Manager, an opponent's an
// AI_Stone_Collect), the sell cart that appears behind the player's head at the sale, the effect of each
// block sold, the cutter's particle bursts, and the player's level badge ("LEVEL UP" and the hidden level
// bar).
//
//   Head
//   ├─ Model
//   │   └─ LoadRack   Stone_Collect_Manager / AI_Stone_Collect
//   │       ├─ Rack        tray and legs
//   │       ├─ Slot_1 … Slot_49
//   │       └─ Stone_… (made by the cuts)
//   ├─ Cutter    FrontPoint
//   │   ├─ CutBurst / CutDust / CutSpray
//   ├─ SellCart     (player; hidden)
//   └─ LevelCanvas  (player)

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/content/templates/vehicle_templates.h"

class AI_Stone_Collect;
class GameObject;
class ParticleSystem;
class Slider;
class Stone_Collect_Manager;
class Text;
class Transform;

namespace content {

inline constexpr int kRackSide = 7;
inline constexpr int kLoadSlots = kRackSide * kRackSide;
inline constexpr float kSlotSpacing = 0.15f;

// "Stone_1" … : the stone of look number `look` (1-based).
std::string stoneTemplateName(int look);
std::vector<std::string> stoneTemplateNames();
// The mesh of each look's stone, entry look - 1; the cutter's bursts take their shape from it.
std::vector<std::string> stoneMeshNames();
GameObject* BuildStone(int look);

inline constexpr std::string_view kSellEffectTemplate = "StoneSellEffect";
GameObject* BuildSellEffect();

// Where a head's load rack stands, in the head's space: over its roof (or grain tank), the tray clear of
// whatever sticks up there; `roofTop` is where its legs stand.
struct RackMount {
    Vector3 position;
    float roofTop = 0;
};
RackMount rackMountOf(std::span<const ShapePart> parts);

// Load racks under `parent` (the head's model). The player's also builds the sell cart under `head`.
Stone_Collect_Manager* BuildPlayerLoad(Transform* parent, Transform* head, const RackMount& mount,
                                       const CartDef& cart);
AI_Stone_Collect* BuildOpponentLoad(Transform* parent, const RackMount& mount);

// The cutter's bursts: the crop-coloured pieces, the dust, and the leafy spray, over a cutter of the given
// box size.
struct CutEffects {
    ParticleSystem* burst = nullptr;
    ParticleSystem* dust = nullptr;
    ParticleSystem* spray = nullptr;
};
CutEffects BuildCutEffects(Transform* cutter, Vector3 cutterSize);

// The player's level bar (hidden) and "LEVEL UP" label, on a screen canvas of their own under `parent`.
struct LevelBadge {
    Slider* slider = nullptr;
    Text* text = nullptr;
};
LevelBadge BuildLevelBadge(Transform* parent);

// Stones, the sell effect, and a standalone player and opponent rack ("PlayerLoad", "OpponentLoad").
void RegisterLoadTemplates();
std::vector<std::string> loadTemplateNames();

}  // namespace content
