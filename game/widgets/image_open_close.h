#pragma once
// Blinks the raw picture (white) or the label (red) of its object: the alpha runs up from 0.5 to 1 and back
// once a second of game time, so a paused game holds it still.

#include "engine/core/component.h"

class Image_Open_Close : public Component {
public:
    bool RAW_IMG = true;  // blink the picture; wins over TXT
    bool TXT = false;     // blink the label

    // The alpha at `time` seconds of game time: a triangle wave between 0.5 and 1, rising first.
    static float alphaAt(float time);

    void Update() override;
};
