// The game in a browser tab: the same start as `croptrain play`, on the page's canvas. The page
// (web/shell) mounts the browser's storage and loads the assets before this runs.

#include <emscripten.h>

#include <cstdio>
#include <random>
#include <string>

#include "app/app_context.h"
#include "app/render_frames.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "engine/platform/device_services.h"
#include "engine/platform/input.h"
#include "engine/platform/runtime_session.h"
#include "engine/platform/save_store.h"
#include "engine/platform/web_app.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/content/scenes/scenes.h"
#include "game/data/upgrade_tuning.h"
#include "game/sim/autopilot.h"

namespace {

WebApp& page() {
    static WebApp app;
    return app;
}

// The frames' own work (the engine's frame and the drawing), for the frame-time figures.
struct Work {
    double ms = 0;
    long frames = 0;
} gWork;

std::unique_ptr<FrameRenderer> makeRenderer(std::string& why) {
    auto frames = std::make_unique<RenderSystemFrames>();
    if (!frames->init()) {
        why = "its shaders or buffers could not be made (the log says which)";
        return nullptr;
    }
    return frames;
}

// The page's address may carry a few of the command line's options: ?seed=N&ad-video-seconds=S&offline.
std::string queryValue(const char* name) {
    char value[64];
    const int length = EM_ASM_INT(
        {
            const v = new URLSearchParams(location.search).get(UTF8ToString($0));
            if (v == null) {
                return -1;
            }
            stringToUTF8(v, $1, $2);
            return lengthBytesUTF8(v);
        },
        name, value, sizeof value);
    return length < 0 || length >= static_cast<int>(sizeof value) ? std::string() : std::string(value);
}

bool queryFlag(const char* name) {
    return EM_ASM_INT({ return new URLSearchParams(location.search).has(UTF8ToString($0)) ? 1 : 0; }, name) !=
           0;
}

CommonOptions pageOptions() {
    CommonOptions options;
    options.assetsPath = "/assets";
    options.savePath = std::string(WebApp::kSaveFolder) + "/save.db";
    options.offline = queryFlag("offline");
    options.noAdFill = queryFlag("no-ad-fill");
    try {
        if (std::string seed = queryValue("seed"); !seed.empty()) {
            options.seed = std::stoull(seed);
        }
        if (std::string seconds = queryValue("ad-video-seconds"); !seconds.empty()) {
            const float s = std::stof(seconds);
            if (s >= 0 && s <= 60) {
                options.adVideoSeconds = s;
            }
        }
    } catch (const std::exception&) {
        Debug::LogWarning("the page's address has an option that is not a number; it was left out");
    }
    // The browser tells the device's memory in gigabytes (rounded, at most 8) where it tells at all.
    const int memoryMb =
        EM_ASM_INT({ return navigator.deviceMemory ? Math.round(navigator.deviceMemory * 1024) : 0; });
    if (memoryMb > 0) {
        options.memoryMb = memoryMb;
    }
    return options;
}

void fail(const std::string& message) {
    Debug::LogError(message);
    WebApp::showMessage(message);
}

}  // namespace

int main() {
    const CommonOptions options = pageOptions();
    app::setUpLogAndAssets(options);
    if (app::requireAssets() != kExitOk) {
        fail("The game's files did not load whole. Reload the page to try again.");
        return kExitBadInput;
    }
    content::RegisterScenes();
    if (EM_ASM_INT({ return CropTrainPage.ownsSave ? 1 : 0; }) == 0 || app::openSave(options) != kExitOk) {
        fail("The game is open in another tab: play there, or close it and reload this one.");
        return kExitSaveBusy;
    }
    // Unseeded, every game plays differently. The page outlives main: so does the session.
    static RuntimeSession runtime({.seed = options.seed.value_or(std::random_device{}() & 0x7fffffff),
                                   .memoryStore = false,
                                   .particles = true});

    WebAppSettings settings;
    settings.makeRenderer = makeRenderer;
    settings.offline = options.offline;
    settings.frameDone = [](const FrameTiming& t) {
        gWork.ms += t.simMs + t.drawMs;
        ++gWork.frames;
    };
    // ?level=L&driver=autopilot: straight into a match of level L, the game driving (frame-time figures).
    static sim::Autopilot autopilot;
    const std::string level = queryValue("level");
    if (queryValue("driver") == "autopilot") {
        settings.beforeFrame = [] {
            const sim::Stick stick = autopilot.steer();
            Input::SetAxis(InputAxes::Horizontal, stick.x);
            Input::SetAxis(InputAxes::Vertical, stick.y);
        };
    }
    if (WebApp::Result r = page().open(settings); !r.ok) {
        fail(r.message);
        return kExitFailure;
    }
    Engine& engine = Engine::instance();
    engine.loadSceneNow("Splash");
    if (level.size() == 1 && level[0] >= '0' && level[0] <= '9') {
        upgrade_tuning::WriteFirstRunDefaults();
        SaveStore::SetInt("Current_Level", level[0] - '0');
        engine.loadSceneNow("PlayArea");
    }
    SaveStore::commit();
    page().run(engine);
    return kExitOk;
}

// For the browser test and the curious: what the game is doing, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* croptrain_status() {
    static std::string json;
    Scene* scene = Engine::instance().activeScene();
    json = "{\"scene\":\"" + (scene ? scene->name() : std::string()) + "\"" +
           ",\"paused\":" + (page().paused() ? "true" : "false") +
           ",\"frames\":" + std::to_string(page().frames()) +
           ",\"coins\":" + std::to_string(SaveStore::GetInt("Total_Coins")) +
           ",\"level\":" + std::to_string(SaveStore::GetInt("Current_Level")) +
           ",\"levelsCompleted\":" + std::to_string(SaveStore::GetInt("Level_Completed")) +
           ",\"persistent\":" + (SaveStore::isPersistent() ? "true" : "false") +
           ",\"memoryMb\":" + std::to_string(Device::systemMemorySize()) + ",\"stick\":[" +
           std::to_string(Input::GetAxis(InputAxes::Horizontal)) + "," +
           std::to_string(Input::GetAxis(InputAxes::Vertical)) + "]" +
           ",\"time\":" + std::to_string(Time::time()) + ",\"toast\":\"" + Toast::current() + "\"" +
           ",\"workMs\":" + std::to_string(gWork.ms) + ",\"workFrames\":" + std::to_string(gWork.frames) +
           "}";
    return json.c_str();
}

namespace {

// An object's rectangle in the page's CSS pixels from the canvas's top-left corner, as JSON.
std::string cssRect(const Rect& r) {
    const double ratio = page().pixelRatio();
    const double height = page().drawableHeight();
    char text[160];
    std::snprintf(text, sizeof text, "\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f", r.x / ratio,
                  (height - r.y - r.height) / ratio, r.width / ratio, r.height / ratio);
    return text;
}

}  // namespace

// The buttons a player could press now, by name with their rectangles, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* croptrain_buttons() {
    static std::string json;
    json = "[";
    for (Scene* scene : Engine::instance().loadedScenes()) {
        for (const auto& object : scene->objects()) {
            auto* button = object->GetComponent<Button>();
            auto* rect = object->GetComponent<RectTransform>();
            if (!button || !rect || !button->IsInteractable() || !object->activeInHierarchy()) {
                continue;
            }
            json += (json.size() > 1 ? ",{\"name\":\"" : "{\"name\":\"") + object->name() + "\"," +
                    cssRect(rect->screenRect()) + "}";
        }
    }
    json += "]";
    return json.c_str();
}

// The rectangle of the shown object of this name (the stick's area, say), as JSON; "null" when there is
// none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* croptrain_rect(const char* name) {
    static std::string json;
    GameObject* object = GameObject::Find(name);
    RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    json = rect && object->activeInHierarchy() ? "{" + cssRect(rect->screenRect()) + "}" : "null";
    return json.c_str();
}
