#pragma once
// The game's one audio bank: twelve named sources, created in the menu and kept for the whole run.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

class Sound_Manager : public Component {
public:
    Ref<AudioSource> BG_Sound;
    Ref<AudioSource> BT_Sound;
    Ref<AudioSource> LVL_Complete;
    Ref<AudioSource> GAME_OVER;
    Ref<AudioSource> Clock;
    Ref<AudioSource> CarCrash;
    Ref<AudioSource> Coin_Collect;
    Ref<AudioSource> Crop_Cutting;
    Ref<AudioSource> Harvest_Engine;
    Ref<AudioSource> Cart_Collecting;
    Ref<AudioSource> Buy_Sound;
    Ref<AudioSource> Upgrade_Sound;

    static inline Ref<Sound_Manager> instance;

    void Awake() override;
    void Start() override;
    void BG_Play();
    void CarCrashSound(float volume);
};
