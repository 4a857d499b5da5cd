#pragma once
// The upgrade shop of the menu: prices each of the browsed vehicle's three upgrades from its level, shows
// them on the panel, and carries out a purchase. Every refresh and purchase reads the store again.

#include <string_view>

#include "engine/core/component.h"
#include "game/data/upgrade_tuning.h"

class GameObject;
class ParticleSystem;
class Text;

class Upgrade_Manager : public Component {
public:
    // Set at the shop's first frame; the garage and the showroom models reach the shop through it.
    static inline Ref<Upgrade_Manager> instance;

    Ref<GameObject> Not_Enough_Can;
    Ref<Text> UPG_ROLLER_SPEED_LVL_TXT;
    Ref<Text> UPG_ROLLER_SPIKE_LVL_TXT;
    Ref<Text> UPG_TRACTOR_SPEED_LVL_TXT;
    // Each sits directly inside its buy button.
    Ref<Text> UPG_ROLLER_SPEED_Price_TXT;
    Ref<Text> UPG_ROLLER_SPIKE_Price_TXT;
    Ref<Text> UPG_TRACTOR_SPEED_Price_TXT;
    int Require_Price_ROLLER_SPEED = 0;
    int Require_Price_ROLLER_SPIKE = 0;
    int Require_Price_TRACTOR_SPEED = 0;
    Ref<ParticleSystem> Particle_Obj_1;
    Ref<ParticleSystem> Particle_Obj_2;
    Ref<ParticleSystem> Particle_Obj_3;
    // The vehicle (0-based) whose upgrades are shown and bought.
    int playerIndex = 0;

    void Start() override;

    void Require_Calculation();
    void BT_UPG_ROLLER_SPEED();
    void BT_UPG_ROLLER_SPIKE();
    void BT_UPG_TRACTOR_SPEED();

private:
    int S_ROLLER_SPEED_Price = 520;
    int S_ROLLER_SPIKE_Price = 750;
    int S_TRACTOR_SPEED_Price = 810;
    int Multiply_Val_With_LVL = 50;
    int MAX_Upgrade = upgrade_tuning::MAX_Upgrade;

    struct Upgrade {
        std::string_view family;  // "UPG_ROLLER_", "UPG_TRACTOR_"
        std::string_view value;   // "_SPEED", "_SPIKE"
        int Upgrade_Manager::*price;
        Ref<ParticleSystem> Upgrade_Manager::*particles;
        std::string_view logText;
    };
    int priceAt(int basePrice, int level) const;
    void buy(const Upgrade& upgrade);
    void showPrice(const Ref<Text>& label, int level, int price) const;
    void BT_Upgrade_Sound();
};
