#include "game/widgets/count_animation.h"

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/platform/save_store.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/data/sound_manager.h"

namespace {

// A count this close below its end shows the end itself.
constexpr float kEndTolerance = 0.05f;

}  // namespace

void CountAnimation::Awake() {
    if (uiType == UIType::Slider) {
        slider = GetComponent<Slider>();
        if (slider) {
            slider->setMaxValue(maxValue);
        } else {
            Debug::LogError("CountAnimation on \"" + name() + "\" counts a slider but has none beside it");
        }
    } else {
        text = GetComponent<Text>();
        if (!text) {
            Debug::LogError("CountAnimation on \"" + name() + "\" counts a label but has none beside it");
        }
    }

    const float sound = SaveStore::GetFloat("Sound");
    if (Sound_Manager* audio = Sound_Manager::instance.get()) {
        if (audio->Coin_Collect) {
            audio->Coin_Collect->volume = sound;
        }
    }
    if (sound > 0) {
        playSound = true;
    }
}

void CountAnimation::Update() {
    if (!actNow || endedAnimation) {
        return;
    }
    // Real time: the result screen counts while the game is paused.
    const float dt = Time::unscaledDeltaTime();
    targetValue = Mathf::MoveTowards(targetValue, originalValue, speedOf(uiType) * dt);
    // A count of whole things (loads of a crop) goes up in whole steps, never 1.666667 / 15.
    const bool wholeCount = uiType == UIType::TargetText && std::floor(originalValue) == originalValue;
    show(wholeCount ? std::floor(targetValue) : targetValue);

    // One-sided on purpose: a count that starts above its end finishes at once, on the end value.
    if (originalValue - targetValue <= kEndTolerance) {
        if (playSound) {
            if (Sound_Manager* audio = Sound_Manager::instance.get()) {
                if (audio->Coin_Collect) {
                    audio->Coin_Collect->Stop();
                }
            }
        }
        show(originalValue);
        endedAnimation = true;
        setEnabled(false);
    }
}

float CountAnimation::speedOf(UIType type) {
    return type == UIType::Text ? 500.0f : 100.0f;
}

std::string CountAnimation::display(float v) const {
    switch (uiType) {
        case UIType::Text:
            return Format::Fixed(v, 0);
        case UIType::FloatingText:
            return Format::FixedNoLeadingZero(v, 2);
        case UIType::TargetText:
            return Format::General(v) + " / " + Format::General(finalTargetValue);
        case UIType::Slider:
            break;
    }
    return Format::General(v);
}

void CountAnimation::show(float v) {
    if (uiType == UIType::Slider) {
        if (slider) {
            slider->setValue(v);
        }
    } else if (text) {
        text->setText(display(v));
    }
}
