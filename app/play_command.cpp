/*
 * Runs the game in a window, for a player or for a scripted test. addPlayCommand fills PlayOptions
 * and its callback calls runWindow, which checks input and assets, opens the save, and gathers
 * hooks in SdlAppSettings before the window opens. Once it is open, enterScene loads the first
 * scene and the loop runs, with the hooks feeding input and collecting frame statistics. The
 * renderer made for the window is also reached through gRenderer, which must be cleared when the
 * window closes.
 */
#include "app/play_command.h"

#include "app/ad_preview.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <string>

#include "app/frame_stats.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/device.h"
#include "engine/platform/input.h"
#include "engine/platform/input_script.h"
#include "engine/platform/paths.h"
#include "engine/platform/runtime_session.h"
#include "engine/platform/save_store.h"
#include "engine/platform/sdl_app.h"
#include "engine/platform/virtual_gamepad.h"
#include "engine/platform/window_prefs.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "game/content/scenes/scenes.h"
#include "game/data/game_counts.h"
#include "game/data/upgrade_tuning.h"
#include "game/frontend/splash.h"
#include "game/sim/autopilot.h"
#include "game/sim/crash_driver.h"

namespace {

// Used when a screenshot is asked for without a frame count; at 1/60 s a frame, 120 frames are two
// seconds.
constexpr int kDefaultScreenshotFrames = 120;
constexpr std::string_view kMenuScene = "Splash";
constexpr std::string_view kMatchScene = "PlayArea";

// The optional fields keep "not given" apart from real values, as level 0 and vehicle 0 are valid
// choices.
struct PlayOptions {
    bool windowed = false;
    bool fullscreen = false;
    std::string size;
    std::string screenshot;
    std::optional<int> frames;
    std::string scene{kMenuScene};
    std::optional<int> level;
    std::optional<int> vehicle;
    std::string showAd;
    std::string driver{"player"};
    std::string stats;
    std::string menu;
    std::optional<float> renderScale;  // none: adapting
    std::string virtualGamepad;
    std::string inputScript;
};

// Opens one of the menu's screens at its first frame, as the player's press would (screenshots, README).
class OpenMenuScreen : public Component {
public:
    std::string screen;
    // Works once: the object destroys itself at the end of its first update, even if no menu was
    // there to act on. Acting in an update rather than at creation lets the menu scene be in place
    // first.
    void Update() override {
        if (Splash* menu = Splash::instance.get()) {
            if (screen == "garage") {
                menu->BT_Tractor_click();
            } else if (screen == "levels") {
                // The settings screen has no click handler called here, so its two panels are
                // swapped by hand, and just when both exist.
                menu->BT_Plant_click();
            } else if (screen == "settings" && menu->Setting_Obj && menu->Splash_Obj) {
                menu->Splash_Obj->SetActive(false);
                menu->Setting_Obj->SetActive(true);
            }
        }
        Destroy(gameObject());
    }
};

// The renderer as the window sees it.
class RenderSystemFrames : public FrameRenderer {
public:
    // Must succeed before the object is handed to the window; makeRenderer sees to that.
    bool init() { return system_.init(); }
    RenderSystem& system() { return system_; }
    void renderFrame(int drawableWidth, int drawableHeight) override {
        system_.renderFrame(drawableWidth, drawableHeight);
    }
    bool writeScreenshot(const std::filesystem::path& path, std::string& why) override {
        if (!system_.writePng(path)) {
            why = "the renderer could not write it (the log says why)";
            return false;
        }
        return true;
    }
    void toggleStats() override { system_.toggleStatsOverlay(); }
    void setPointer(Vector2 position, bool present) override { system_.setPointer(position, present); }

private:
    RenderSystem system_;
};

// The renderer of the open window, for the frame statistics; null while there is none.
RenderSystem* gRenderer = nullptr;

std::unique_ptr<FrameRenderer> makeRenderer(std::string& why) {
    auto frames = std::make_unique<RenderSystemFrames>();
    if (!frames->init()) {
        why = "its shaders or buffers could not be made (the log says which)";
        return nullptr;
    }
    // Set only after a successful init. The pointer leads into the object whose ownership is
    // returned, so it is good for as long as the window keeps that renderer.
    gRenderer = &frames->system();
    return frames;
}

// Reads a CPU clock in milliseconds: 2 s and 500000000 ns give 2500.0. One reading means little
// alone; callers subtract two.
double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double loadAverage() {
    double load[1] = {0};
    // getloadavg returns how many averages it filled in, so anything but 1 counts as failure and
    // gives 0.
    return getloadavg(load, 1) == 1 ? load[0] : 0;
}

// The menu's first steps, then the match: what a player would have done to get there.
void enterScene(Engine& engine, const PlayOptions& play) {
    // The menu scene is loaded even when a match was asked for, so the match starts from the state
    // the menu leaves behind.
    engine.loadSceneNow(kMenuScene);
    // First-run defaults are written before the options below, so an explicit level or vehicle
    // wins over them.
    if (play.scene == kMatchScene) {
        upgrade_tuning::WriteFirstRunDefaults();
    }
    // The choice goes into the save store before the scene is loaded, so it is there to be read
    // while the scene is built.
    if (play.level) {
        SaveStore::SetInt("Current_Level", *play.level);
    }
    if (play.vehicle) {
        SaveStore::SetInt("Player_Index", *play.vehicle);
    }
    // A --menu choice takes effect only when the start scene is the menu; with another scene it is
    // ignored.
    if (play.scene != kMenuScene) {
        engine.loadSceneNow(play.scene);
    } else if (!play.menu.empty()) {
        GameObject::Create("OpenMenuScreen")->AddComponent<OpenMenuScreen>()->screen = play.menu;
    }
    // A chosen level or vehicle is therefore kept in the save file, not just used for this run.
    SaveStore::commit();
}

// The steps go from cheap checks to lasting effects: script, video, assets and scene name are
// checked before the save is opened. Until then an early return has just the log to close;
// afterwards the end of the function must be reached so that shutDown commits and releases the
// save.
int runWindow(const CommonOptions& options, const PlayOptions& play) {
    app::setUpLogAndAssets(options);

    InputScript script;
    if (std::string why; !play.inputScript.empty() && !script.load(play.inputScript, why)) {
        std::fprintf(stderr, "croptrain: %s\n", why.c_str());
        LogOutput::closeFile();
        return kExitBadInput;
    }
    // A frame count or a screenshot makes the run end by itself. An input script alone does not,
    // though it still counts as a test run below.
    const bool scripted = play.frames.has_value() || !play.screenshot.empty();
    // Scripted runs and input scripts leave the player's window preferences alone.
    const bool testRun = scripted || !play.inputScript.empty();
    WindowPrefs prefs;
    if (!testRun) {
        window_prefs::Loaded loaded = window_prefs::load(window_prefs::defaultFile());
        if (!loaded.problem.empty()) {
            Debug::LogWarning(loaded.problem);
        }
        prefs = loaded.prefs;
    }
    if (!play.size.empty()) {
        // The dereference relies on the validator of --size, which refuses text that parseSize
        // cannot read.
        prefs.size = *window_prefs::parseSize(play.size);  // checked by the option's validator
    }
    // The two flags exclude each other, so testing fullscreen is enough: --windowed alone gives
    // false. With neither, the loaded preference stands.
    if (play.windowed || play.fullscreen) {
        prefs.fullscreen = play.fullscreen;
    }

    SdlApp window;
    if (SdlApp::Result r = window.startVideo(); r.status != SdlApp::Status::Ok) {
        std::fprintf(stderr, "%s\n", r.message.c_str());
        LogOutput::closeFile();
        // A machine without a display counts as bad input, other video errors as failure.
        return r.status == SdlApp::Status::NoDisplay ? kExitBadInput : kExitFailure;
    }
    if (int status = app::requireAssets(); status != kExitOk) {
        LogOutput::closeFile();
        return status;
    }

    // Scenes must be registered before HasScene can find the one asked for. The name is checked
    // here because the option itself accepts any text.
    content::RegisterScenes();
    if (!SceneManager::HasScene(play.scene)) {
        std::fprintf(stderr, "croptrain: there is no scene \"%s\" (try %s or %s)\n", play.scene.c_str(),
                     std::string(kMenuScene).c_str(), std::string(kMatchScene).c_str());
        LogOutput::closeFile();
        return kExitBadInput;
    }
    // From here on the save is held, and later errors set status instead of returning.
    if (int status = app::openSave(options); status != kExitOk) {
        LogOutput::closeFile();
        return status;
    }
    // Unseeded, every game plays differently.
    RuntimeSession runtime({.seed = options.seed.value_or(std::random_device{}() & 0x7fffffff),
                            .memoryStore = false,
                            .particles = true});

    SdlAppSettings settings;
    settings.window = prefs;
    // An empty path in a test run keeps the preferences file out of it, matching the load skipped
    // above.
    settings.prefsFile = testRun ? std::filesystem::path() : window_prefs::defaultFile();
    // `--screenshot` alone gives 120 frames, `--frames 300` gives 300, and an ordinary game passes
    // 0.
    settings.frames = scripted ? play.frames.value_or(kDefaultScreenshotFrames) : 0;
    settings.screenshot = play.screenshot;
    settings.screenshotDir = paths::dataDir() / "screenshots";
    settings.makeRenderer = makeRenderer;
    if (!play.inputScript.empty()) {
        // A fixed frame time ties the passes named in the script to the same moments of the game
        // in each run, whatever the machine's speed.
        settings.fixedFrameTime = true;
        // The script is captured by reference. It is declared before the window and outlives it.
        settings.beforeEvents = [&script] { script.pass(); };
        script.setScreenshot([&window](const std::filesystem::path& path) { window.screenshotNext(path); });
    }

    sim::Autopilot autopilot;
    sim::CrashDriver crashDriver;
    VirtualGamepad pad;
    // Either the option or a script that presses pad buttons brings in the software gamepad.
    const bool withPad = !play.virtualGamepad.empty() || script.usesPad();
    script.setPad(&pad);
    // A player without a software pad needs no hook, so ordinary input is left untouched.
    if (play.driver != "player" || withPad) {
        settings.beforeFrame = [&autopilot, &crashDriver, &pad, &play, withPad] {
            // The pad is polled before the driver steers, so new presses are in before the axes
            // are set.
            if (withPad) {
                pad.poll();
            }
            std::optional<sim::Stick> stick;
            if (play.driver == "autopilot") {
                stick = autopilot.steer();
            } else if (play.driver == "crash") {
                stick = crashDriver.steer();
            }
            // With the player driving, stick stays empty and the axes are not overwritten.
            if (stick) {
                Input::SetAxis(InputAxes::Horizontal, stick->x);
                Input::SetAxis(InputAxes::Vertical, stick->y);
            }
        };
    }
    FrameStats frameStats;
    FrameStatsRun run;
    if (!play.stats.empty()) {
        run.scene = play.scene;
        // -1 stands for "no level given", and the report then leaves the level out.
        run.level = play.level.value_or(-1);
        run.driver = play.driver;
        // getenv returns null for an unset variable, which must not be assigned to a string.
        const char* threads = std::getenv("LP_NUM_THREADS");
        run.renderThreads = threads ? threads : "";
        // Read before the window opens, so the run's own work does not raise the figure.
        run.loadBefore = loadAverage();
        // The lambda is mutable because it keeps the last clock readings and records differences:
        // process readings of 5000 and then 5016 give 16 ms for that frame. The first readings are
        // taken here, so the first sample also includes the time spent opening the window and the
        // scene. Several render threads can push the process figure above the frame's wall time.
        settings.frameDone = [&frameStats, process = cpuMs(CLOCK_PROCESS_CPUTIME_ID),
                              main = cpuMs(CLOCK_THREAD_CPUTIME_ID)](const FrameTiming& timing) mutable {
            const double processNow = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
            // This clock measures the calling thread, so the hook must run on the main thread for
            // the figure to be the main thread's.
            const double mainNow = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            if (gRenderer) {
                frameStats.add(timing, gRenderer->stats(), processNow - process, mainNow - main);
            }
            // The readings move on even if no sample was added, so the next frame is not charged
            // for two.
            process = processNow;
            main = mainNow;
        };
    }

    int status = kExitOk;
    if (SdlApp::Result r = window.open(settings); r.status != SdlApp::Status::Ok) {
        std::fprintf(stderr, "%s\n", r.message.c_str());
        status = r.status == SdlApp::Status::NoDisplay ? kExitBadInput : kExitFailure;
    } else {
        Engine& engine = Engine::instance();
        if (gRenderer && !play.stats.empty()) {
            // Set just for statistics runs, so ordinary play keeps the renderer's usual behaviour.
            gRenderer->setFinishFrames(true);
        }
        // Without the option nothing is set, and the scale goes on adapting.
        if (gRenderer && play.renderScale) {
            gRenderer->setRenderScale(play.renderScale);
        }
        // A pad that cannot be attached gives a warning, and the run goes on without it.
        if (std::string why; withPad && !pad.attach(play.virtualGamepad, why)) {
            Debug::LogWarning(why);
        }
        // Scenes are loaded once the window is open, and the ad preview comes after that because
        // it is shown over the first scene.
        enterScene(engine, play);
        if (!play.showAd.empty()) {
            app::showAdPreview(play.showAd);
        }
        // This run is the loop's result and hides the FrameStatsRun of the same name until the if
        // statement ends.
        if (SdlApp::Result run = window.run(engine); run.status != SdlApp::Status::Ok) {
            std::fprintf(stderr, "%s\n", run.message.c_str());
            status = kExitFailure;
        }
        // Size, preset and memory are read after the loop, so they describe the end of the run. A
        // failed loop still gets its report, made from the frames collected so far.
        if (!play.stats.empty() && gRenderer) {
            const RenderStats& last = gRenderer->stats();
            run.width = last.width;
            run.height = last.height;
            run.quality = QualitySettings::current().name;
            run.memoryMb = Device::systemMemorySize();
            std::string why;
            if (!frameStats.write(play.stats, run, why)) {
                std::fprintf(stderr, "croptrain: frame statistics %s not written: %s\n", play.stats.c_str(),
                             why.c_str());
                // An unwritten report fails the command even if the game ran well, so a script
                // that wants the file notices.
                status = kExitFailure;
            } else {
                Debug::Log("frame statistics saved: " + play.stats);
            }
        }
    }
    // This part is reached after a failed open too, since the save is already held. The pad and
    // window go first, then the pointer to the window's renderer is cleared, and shutDown commits
    // the save last.
    pad.detach();
    window.close();
    gRenderer = nullptr;
    app::shutDown();
    return status;
}

}  // namespace

void addPlayCommand(CLI::App& app, const CommonOptions& options, int& status) {
    // Static because the options write into it and the callback reads it during the parse, after
    // this function has returned.
    static PlayOptions play;
    CLI::App* cmd = app.add_subcommand("play", "Open the game window (the default command)");
    // Lets common options such as --seed stand after `play` as well as before it.
    cmd->fallthrough();
    CLI::Option* windowed = cmd->add_flag("--windowed", play.windowed, "Start in a window");
    CLI::Option* fullscreen =
        cmd->add_flag("--fullscreen", play.fullscreen, "Start fullscreen (F11 or Alt+Enter toggles)");
    // Giving both flags is a parse error, and runWindow relies on that.
    windowed->excludes(fullscreen);
    cmd->add_option("--size", play.size, "Window size in screen points, e.g. 1280x720")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // An empty string tells CLI11 the value is fine; any other text becomes the error
                // message.
                return window_prefs::parseSize(text)
                           ? std::string()
                           : "expected WIDTHxHEIGHT, each from " + std::to_string(WindowPrefs::kMinSide) +
                                 " to " + std::to_string(WindowPrefs::kMaxSide) + ", not \"" + text + "\"";
            },
            "WxH"));
    cmd->add_option("--screenshot", play.screenshot,
                    "Run a fixed number of frames, write the last one to this PNG and exit");
    cmd->add_option("--frames", play.frames,
                    "Frames to run (fixed 1/60 s each) before stopping; default 120 with --screenshot")
        ->check(CLI::Range(1, 1000000));
    cmd->add_option("--scene", play.scene, "Scene to start in: Splash (the menu) or PlayArea (a match)");
    cmd->add_option("--menu", play.menu,
                    "Open this screen of the menu at its start: garage, levels or settings")
        ->check(CLI::IsMember({"garage", "levels", "settings"}));
    cmd->add_option("--input-script", play.inputScript,
                    "Tests: play the input in this file, each line stamped with the loop's pass it runs at "
                    "(\"30 key Return\"), at a fixed 1/60 s a frame");
    cmd->add_option("--virtual-gamepad", play.virtualGamepad,
                    "Tests: attach a software gamepad pressed by lines added to this file (\"tap a\")");
    // Levels count from 0, so the highest index accepted is one less than their number. Vehicles
    // below work the same way.
    cmd->add_option("--level", play.level,
                    "Level to play, 0 to " + std::to_string(game_counts::kLevels - 1) +
                        " (sets the chosen level first)")
        ->check(CLI::Range(0, game_counts::kLevels - 1));
    cmd->add_option("--vehicle", play.vehicle,
                    "Vehicle to drive, 0 to " + std::to_string(game_counts::kVehicles - 1) +
                        " (sets the chosen vehicle first)")
        ->check(CLI::Range(0, game_counts::kVehicles - 1));
    cmd->add_option(
           "--driver", play.driver,
           "Who holds the stick: player (you), autopilot (the game drives, as a good player would) or crash "
           "(tests: into the nearest obstacle, then the player's again)")
        ->check(CLI::IsMember({"player", "autopilot", "crash"}));
    cmd->add_option("--render-scale", play.renderScale,
                    "Draw the 3D view at this share of the window's resolution (default: adapts to hold "
                    "60 fps within what the quality allows)")
        ->check(CLI::Range(0.25f, 1.0f));
    cmd->add_option("--stats", play.stats,
                    "Write frame statistics (times, draw calls, triangles) of the run to this JSON file");
    cmd->add_option("--show-ad", play.showAd, "Open one of the game's own ads (or a toast) at once")
        ->check(CLI::IsMember(app::adPreviewKinds()));
    // play needs no capture, being static; options and status are references to objects that must
    // live until the parse is over.
    cmd->callback([&options, &status] { status = runWindow(options, play); });
}
