/*
 * Runs the shop as a loop over saved values. Start picks the saved vehicle, then
 * Require_Calculation turns its three stored levels into prices, button states and level texts.
 * Each buy button passes buy a description of its upgrade; buy charges the price left by the last
 * Require_Calculation, writes coins, level and value back, and ends with a new
 * Require_Calculation. Code that changes playerIndex therefore has to call Require_Calculation
 * before a purchase, or the former vehicle's price is charged.
 */
#include "game/upgrades/upgrade_manager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/particle_system.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/data/save_keys.h"
#include "game/data/saved_progress.h"
#include "game/data/sound_manager.h"

namespace {

constexpr std::string_view kRoller = "UPG_ROLLER_";
constexpr std::string_view kTractor = "UPG_TRACTOR_";

// For the first vehicle n is 1, so its spike level sits under UPG_ROLLER_1_SPIKE_SLOT, the key
// UPG_SPIKE_Manager reads as well.
std::string levelKey(std::string_view family, int n, std::string_view value) {
    return save_keys::compose(family, n, value, "_SLOT");
}

// An upgrade level as saved, held to the levels there are (0 to one past the last).
int savedLevel(const std::string& slot, int maxUpgrade) {
    // MAX_Upgrade + 1 has to stay allowed: it is the bought-out state that showPrice and buy
    // recognise by level > MAX_Upgrade.
    return std::clamp(SaveStore::GetInt(slot), 0, maxUpgrade + 1);
}

}  // namespace

int Upgrade_Manager::priceAt(int basePrice, int level) const {
    // A level edited far out of range must not overflow: past the top it costs what the top costs.
    const std::int64_t s = std::clamp(level, 0, MAX_Upgrade + 1);
    // The surcharge grows with the square of the level and with the vehicle's index. Roller speed
    // at level 2 on the second vehicle (playerIndex 1) costs 520 + 2 * (50 * 2 + 21 * 1 + 116) =
    // 994; at level 0 it costs the bare 520.
    const std::int64_t price = basePrice + s * (static_cast<std::int64_t>(Multiply_Val_With_LVL) * s +
                                                21 * std::int64_t{playerIndex} + 116);
    return saved_progress::saturated(price);
}

void Upgrade_Manager::Start() {
    instance = this;
    playerIndex = saved_progress::vehicleIndex();
    // Comes before Require_Calculation so that the first prices shown already rest on the defaults
    // it stores.
    upgrade_tuning::WriteFirstRunDefaults();
    Require_Calculation();
}

void Upgrade_Manager::showPrice(const Ref<Text>& label, int level, int price) const {
    Text* text = label.get();
    if (!text) {
        return;
    }
    Transform* parent = text->transform()->parent();
    Button* button = parent ? parent->gameObject()->GetComponent<Button>() : nullptr;
    const bool maxed = level > MAX_Upgrade;
    text->setText(maxed ? "MAX UPGRADE" : ui::thousands(price));
    if (button) {
        // Set both ways, because the same button may serve a maxed vehicle first and then one that
        // can still be upgraded.
        button->setInteractable(!maxed);
    }
}

void Upgrade_Manager::Require_Calculation() {
    const int n = playerIndex + 1;
    const int a = savedLevel(levelKey(kRoller, n, "_SPEED"), MAX_Upgrade);
    const int b = savedLevel(levelKey(kRoller, n, "_SPIKE"), MAX_Upgrade);
    const int c = savedLevel(levelKey(kTractor, n, "_SPEED"), MAX_Upgrade);
    Require_Price_ROLLER_SPEED = priceAt(S_ROLLER_SPEED_Price, a);
    Require_Price_ROLLER_SPIKE = priceAt(S_ROLLER_SPIKE_Price, b);
    Require_Price_TRACTOR_SPEED = priceAt(S_TRACTOR_SPEED_Price, c);
    showPrice(UPG_ROLLER_SPEED_Price_TXT, a, Require_Price_ROLLER_SPEED);
    showPrice(UPG_ROLLER_SPIKE_Price_TXT, b, Require_Price_ROLLER_SPIKE);
    showPrice(UPG_TRACTOR_SPEED_Price_TXT, c, Require_Price_TRACTOR_SPEED);
    const auto level = [](int s) { return "(LVL " + std::to_string(s) + ")"; };
    if (Text* t = UPG_ROLLER_SPEED_LVL_TXT.get()) {
        t->setText(level(a));
    }
    if (Text* t = UPG_ROLLER_SPIKE_LVL_TXT.get()) {
        t->setText(level(b));
    }
    if (Text* t = UPG_TRACTOR_SPEED_LVL_TXT.get()) {
        t->setText(level(c));
    }
}

void Upgrade_Manager::buy(const Upgrade& upgrade) {
    const int n = playerIndex + 1;
    const std::string value = save_keys::compose(upgrade.family, n, upgrade.value);
    const std::string slot = value + "_SLOT";
    const int level = savedLevel(slot, MAX_Upgrade);
    // Taken from the price field instead of being worked out here, so the amount charged is the
    // one last put on the label.
    const int price = this->*upgrade.price;
    if (level > MAX_Upgrade) {
        Debug::Log("Max Upgrade..");
    } else if (SaveStore::GetInt("Total_Coins") < price) {
        if (GameObject* panel = Not_Enough_Can.get()) {
            panel->SetActive(true);
        }
    } else {
        // Coins equal to the price are enough and leave a balance of 0.
        SaveStore::SetInt("Total_Coins", SaveStore::GetInt("Total_Coins") - price);
        BT_Upgrade_Sound();
        if (ParticleSystem* burst = (this->*upgrade.particles).get()) {
            burst->Play();
        }
        SaveStore::SetInt(slot, level + 1);
        // One step is the span between the stored _MIN and _MAX divided by MAX_Upgrade. It is
        // added to the current value, not derived from the level, so value and slot have to
        // advance together.
        const float step = (SaveStore::GetFloat(value + "_MAX") - SaveStore::GetFloat(value + "_MIN")) /
                           static_cast<float>(MAX_Upgrade);
        const float raised = SaveStore::GetFloat(value) + step;
        SaveStore::SetFloat(value, raised);
        Debug::Log(std::string(upgrade.logText) + Format::General(raised));
    }
    // Runs after a refusal too, so the panel matches the store whichever branch was taken.
    Require_Calculation();
}

void Upgrade_Manager::BT_UPG_ROLLER_SPEED() {
    buy({kRoller, "_SPEED", &Upgrade_Manager::Require_Price_ROLLER_SPEED, &Upgrade_Manager::Particle_Obj_1,
         "ROLLER_SPEED :- "});
}

void Upgrade_Manager::BT_UPG_ROLLER_SPIKE() {
    buy({kRoller, "_SPIKE", &Upgrade_Manager::Require_Price_ROLLER_SPIKE, &Upgrade_Manager::Particle_Obj_2,
         "ROLLER SPIKE :- "});
}

void Upgrade_Manager::BT_UPG_TRACTOR_SPEED() {
    buy({kTractor, "_SPEED", &Upgrade_Manager::Require_Price_TRACTOR_SPEED, &Upgrade_Manager::Particle_Obj_3,
         "Tractor Speed :- "});
}

void Upgrade_Manager::BT_Upgrade_Sound() {
    Sound_Manager* audio = Sound_Manager::instance.get();
    if (audio && audio->Upgrade_Sound) {
        audio->Upgrade_Sound->Play();
    }
}
