#pragma once
// The harvester head at the front of every vehicle: a trigger that cuts the crops it meets into the train's
// tally and load, counts them per kind into loads of `capasityOfNode`, levels the vehicle up (a wider
// cutter) and picks up the carts crashed opponents dropped, each worth a full load. A cutter with an
// opponent stone display takes the opponent's path; the player's path also counts toward the level target,
// drives the cutting flag of the camera and plays the cutting sound.

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/data/crop_kinds.h"
#include "game/data/load_capacity.h"
#include "game/load/ai_stone_collect.h"

class Food_Index;
class TractorMovement;

class FrontPoint : public Component {
public:
    Ref<TractorMovement> root;
    Ref<Slider> levelSlider;
    Ref<Text> levelUpText;
    Ref<ParticleSystem> ps, ps2;
    Ref<ParticleSystem> ps3;
    int totalNodes = 0;
    // Crops of each kind in the current, unfinished load.
    std::array<int, kCropKindCount> counters{};
    // Particle shape (a mesh name) per look: entry m - 1 for look m.
    std::vector<std::string> stoneobj;
    int capasityOfNode = kCapasityOfNode;
    int capasityOfLevel = 5;
    int LevelNo = 1;
    float temp_value = 0;
    Ref<AI_Stone_Collect> AI_S_Collect_script;

    static constexpr float kFirstFrameGrowth = 0.25f;
    static constexpr float kLevelUpGrowth = 0.03f;
    static constexpr int kBurstParticles = 40;
    static constexpr float kCuttingFlagDelay = 0.5f;
    static constexpr float kLevelUpTextTime = 3.0f;

    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;

    // Counts one crop of kind `index` into its load; returns the kind's new count (0 once a load is
    // complete). `foodName` is not used.
    int CheckCapasity(int counter, int index, int foodName);

    Coroutine Delay_Stop_Can_Anim(float delay);
    Coroutine HideText(float delay);

    // Whether this cutter works for an opponent: it has a stone display, or its train is an opponent's.
    bool opponentPath() const;

private:
    void cutCrop(Food_Index& crop);
    void pickUpCart(GameObject& cart);
    void burst(const Food_Index& crop, int look);
    void warnOnce(const std::string& message);

    bool warned_ = false;
    unsigned playerCuts_ = 0;
};
