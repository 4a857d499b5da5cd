#pragma once
// The load a vehicle carries: every crop piece its cutter takes becomes a stone, a small model of the crop's
// look, stacked on a grid of slot markers that rises a step each time a layer is full. The player's load is
// the one Stone_Collect_Manager of the scene, which also sells it at the end of the match; opponents show
// theirs with an AI_Stone_Collect.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

// The stacking both kinds of load share. The stones are children of this object.
class StoneStack : public Component {
public:
    // One layer of places, in filling order: the markers' local positions, under this object.
    std::vector<Ref<GameObject>> OBJ_POS;
    int cur_ID = 0;
    // Entry k - 1 is the stone template of look k.
    std::vector<std::string> Spawn_Prefeb;
    // Every stone made so far, lowest first.
    std::vector<Ref<GameObject>> collected_Stone;

    // Rise of the slot markers once a layer is full.
    static constexpr float kLayerRise = 0.05f;

    // Adds one stone of look `Stone_id` (1-based) in the next free slot. A look without a template, or a
    // stack without slots, is refused with one warning per stack.
    void Generate_Stone(int Stone_id);

protected:
    StoneStack() = default;

private:
    bool refusalReported_ = false;
};

class Stone_Collect_Manager final : public StoneStack {
public:
    // The sell cart beside the vehicle; hidden until the sale.
    Ref<GameObject> Sell_Cart;
    // Effect template spawned for each block of stones sold; empty for none.
    std::string Collect_effect;

    // Stones sold per block, one block a frame from the top of the load.
    static constexpr int Stone_M = 49;

    static inline Ref<Stone_Collect_Manager> instance;

    void Awake() override;
    void Start() override;

    // Starts the sale: shows the sell cart and takes the load away from the top, a block a frame. The
    // lowest stones (1 to 49 of them) stay; a load of 49 or fewer is not touched.
    void Sell_Stone_();
    Coroutine wait_Collect();

private:
    void sellBlock(std::size_t first);
};
