#include "game/data/sound_manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/save_store.h"

void Sound_Manager::Awake() {
    if (!instance) {
        instance = this;
        DontDestroyOnLoad(gameObject());
    } else if (instance.get() != this) {
        // The menu was loaded again: the first service carries on, music and all.
        Destroy(gameObject());
    }
}

void Sound_Manager::Start() {
    // A duplicate is on its way out at the frame end: it must not touch the sources.
    if (instance.get() != this) {
        return;
    }
    const std::array<std::pair<const char*, const Ref<AudioSource>*>, 12> fields{{
        {"BG_Sound", &BG_Sound},
        {"BT_Sound", &BT_Sound},
        {"LVL_Complete", &LVL_Complete},
        {"GAME_OVER", &GAME_OVER},
        {"Clock", &Clock},
        {"CarCrash", &CarCrash},
        {"Coin_Collect", &Coin_Collect},
        {"Crop_Cutting", &Crop_Cutting},
        {"Harvest_Engine", &Harvest_Engine},
        {"Cart_Collecting", &Cart_Collecting},
        {"Buy_Sound", &Buy_Sound},
        {"Upgrade_Sound", &Upgrade_Sound},
    }};
    for (const auto& [field, ref] : fields) {
        if (!*ref) {
            Debug::LogError(std::string("Sound_Manager: ") + field + " is not set; that sound stays silent");
        }
    }
    // Music, clicks, the failure jingle and coin counting follow their own settings, not the effects volume.
    for (const Ref<AudioSource>* ref : {&BG_Sound, &BT_Sound, &GAME_OVER, &Coin_Collect}) {
        if (*ref) {
            (*ref)->ignoreListenerVolume = true;
        }
    }
}

void Sound_Manager::BG_Play() {
    if (!BG_Sound) {
        return;
    }
    // The setting is 0 to 1; a store edited by hand must not turn the music up past its full level.
    float music = SaveStore::GetFloat("Music");
    music = std::isfinite(music) ? std::clamp(music, 0.0f, 1.0f) : 0.0f;
    BG_Sound->volume = music * 0.2f;
}

void Sound_Manager::CarCrashSound(float volume) {
    if (!CarCrash) {
        return;
    }
    CarCrash->volume = volume;
    CarCrash->Play();
}
