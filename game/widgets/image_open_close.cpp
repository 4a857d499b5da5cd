/*
 * Pulses the opacity of a picture or label once per second of game time; RAW_IMG wins when both
 * flags are set.
 */
#include "game/widgets/image_open_close.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// Climbs from 0.5 on the whole second to 1 at the half: phase 0.25 gives 0.75.
float Image_Open_Close::alphaAt(float time) {
    const float phase = time - std::floor(time);
    return 0.5f + (0.5f - std::abs(phase - 0.5f));
}

void Image_Open_Close::Update() {
    const float alpha = alphaAt(Time::time());
    if (RAW_IMG) {
        if (auto* picture = GetComponent<RawImage>()) {
            picture->color = Color(1, 1, 1, alpha);
        }
    } else if (TXT) {
        if (auto* label = GetComponent<Text>()) {
            label->color = Color(1, 0, 0, alpha);
        }
    }
}
