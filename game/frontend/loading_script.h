#pragma once
// The loading screen: loads the match in the background while a counter runs from 0 to 99 at one step a
// frame, and lets the match take over only once the counter is there. So the screen always shows for about
// 99 frames, and stays at 99% for as long as a slow load needs.

#include <memory>

#include "engine/core/component.h"

class AsyncOperation;
class Image;
class Slider;
class Text;

class Loading_Script : public Component {
public:
    Ref<Image> Fill_Bar;
    Ref<Text> Count_TXT;
    Ref<Slider> slider;

    void Start() override;
    // After the frame's timed routines, so the frame shows the step it has just made.
    void LateUpdate() override;
    void OnDestroy() override;

    float progress() const { return counter; }

private:
    Coroutine LoadNewScene();

    float counter = 0;
    std::shared_ptr<AsyncOperation> async;
};
