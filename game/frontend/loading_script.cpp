#include "game/frontend/loading_script.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace {
// Shorter than any frame: the counter moves one step per frame.
constexpr float kStepWait = 0.003f;
constexpr float kLast = 99;
}  // namespace

void Loading_Script::Start() {
    // The menu behind the screen stands still; the counter runs on real time.
    Time::hold(TimeHold::Loading);
    // The counter moves a step per frame: it must not wait on a calm menu's slow frames.
    Screen::calm = false;
    StartCoroutine(LoadNewScene());
    async = SceneManager::LoadSceneAsync("PlayArea");
    if (async) {
        async->allowSceneActivation = false;
    } else {
        Debug::LogError("Loading_Script: the match scene could not be loaded");
    }
}

Coroutine Loading_Script::LoadNewScene() {
    // One routine that loops does what a chain of one-step routines would, without the chain.
    while (true) {
        co_await WaitForSecondsRealtime(kStepWait);
        counter += 1;
        if (counter >= kLast) {
            // The new scene replaces this one at the end of the frame that allows it, before that frame is
            // drawn: one more frame lets the player see 99%.
            co_await NextFrame();
            if (async) {
                async->allowSceneActivation = true;
            }
            Debug::Log("loading: the match takes over at 99%");
            co_return;
        }
    }
}

void Loading_Script::OnDestroy() {
    Time::release(TimeHold::Loading);
}

void Loading_Script::LateUpdate() {
    if (Count_TXT) {
        Count_TXT->setText(Format::General(counter) + "%");
    }
    if (Fill_Bar) {
        Fill_Bar->setFillAmount(counter / 100.0f);
    }
    if (slider) {
        slider->setValue(counter / 100.0f);
    }
}
