#include "game/content/templates/upgrade_effects.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "game/upgrades/rotate_obj_x.h"
#include "game/upgrades/upg_spike_manager.h"
#include "game/vehicles/carts.h"

namespace content {

namespace {

// The rows stand 72 degrees apart in build order; shown in this order, the first few spread round the drum
// instead of bunching on one side.
constexpr std::array<const char*, 5> kSpikeOrder{"Spike_1", "Spike_3", "Spike_5", "Spike_2", "Spike_4"};

void collect(Transform* t, std::vector<Transform*>& rollers, std::vector<Transform*>& wheels) {
    // Carts keep their wheels still: a train has dozens, each turning would cost every frame for little.
    if (t->gameObject()->GetComponent<Carts>()) {
        return;
    }
    const std::string& name = t->gameObject()->name();
    if (name == "Roller") {
        rollers.push_back(t);
    } else if (name.find("Wheel") != std::string::npos) {
        wheels.push_back(t);
    }
    for (Transform* child : t->children()) {
        collect(child, rollers, wheels);
    }
}

}  // namespace

void AddUpgradeEffects(GameObject* vehicleRoot, bool gameplay) {
    std::vector<Transform*> rollers;
    std::vector<Transform*> wheels;
    collect(vehicleRoot->transform(), rollers, wheels);
    for (Transform* roller : rollers) {
        // A model built as a match train already has them: switch it over, as if it had just been enabled.
        if (auto* spikes = roller->gameObject()->GetComponent<UPG_SPIKE_Manager>()) {
            if (spikes->IS_GAMEPLAY != gameplay) {
                spikes->IS_GAMEPLAY = gameplay;
                spikes->setEnabled(false);
                spikes->setEnabled(true);
            }
            continue;
        }
        // The components wake once they are set up, not as each is added.
        ConstructionScope scope;
        roller->gameObject()->AddComponent<Rotate_OBJ_X>();
        auto* spikes = roller->gameObject()->AddComponent<UPG_SPIKE_Manager>();
        spikes->IS_GAMEPLAY = gameplay;
        for (const char* name : kSpikeOrder) {
            if (Transform* row = roller->Find(name)) {
                spikes->All_Spike.emplace_back(row->gameObject());
            }
        }
    }
    for (Transform* wheel : wheels) {
        if (!wheel->gameObject()->GetComponent<Rotate_OBJ_X>()) {
            wheel->gameObject()->AddComponent<Rotate_OBJ_X>()->Wheels_ = true;
        }
    }
}

}  // namespace content
