/*
 * Plays one match from store setup to the return to the menu scene and gathers its figures. The
 * constructor fills the store and loads the play scene; each step() then sets the stick axes,
 * presses the end screens' buttons, runs one engine frame and copies the game's state into seen_.
 * result() works from that copy, so the figures outlast the play scene. prepareGame() has to come
 * before the first session, because the session loads its scenes by name.
 */
#include "game/sim/match_runner.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/platform/frame_hooks.h"
#include "engine/platform/input.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "game/content/scenes/scenes.h"
#include "game/data/upgrade_tuning.h"
#include "game/load/stone_collect_manager.h"
#include "game/match/game_manager.h"
#include "game/match/runtime_object_placement.h"
#include "game/vehicles/tractor_movement.h"
#include "game/widgets/count_animation.h"

namespace sim {

namespace {

// A player looks at the counted coins for this long at most before going home.
constexpr double kResultScreenSeconds = 3.0;

// Presses a scene button as a click would; the handler itself when the scene has no such button.
template <typename Fallback>
void press(GameObject* holder, Fallback fallback) {
    // A missing holder, a holder without a Button and a click() that returns false all end in the
    // fallback. When click() succeeds the handler is skipped, so the action does not run twice.
    Button* button = holder ? holder->GetComponent<Button>() : nullptr;
    if (!button || !button->click()) {
        fallback();
    }
}

// The stick a driver holds at game time t.
void holdStick(Driver driver, float t) {
    // Idle writes these zeros too, so a stick value from an earlier frame does not linger.
    float x = 0;
    float y = 0;
    switch (driver) {
        case Driver::Idle:
            break;
        case Driver::Straight:
            y = 1;
            break;
        case Driver::Circle:
            // One turn of the stick every 2π seconds: a loop of about the speed in radius.
            x = std::cos(t);
            // At t = 0 the stick is (1, 0) and at t = π/2 about (0, 1): full tilt, turning
            // counter-clockwise.
            y = std::sin(t);
            break;
        case Driver::Autopilot:
            return;  // the session's autopilot holds the stick
    }
    Input::SetAxis("Horizontal", x);
    Input::SetAxis("Vertical", y);
}

// Slot 0 is the player's vehicle and its first body part the head. Null while any link of that
// chain is absent, which step() takes as nothing to measure.
Transform* playerHead() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || gm->vehicles().empty() || !gm->vehicles()[0]) {
        return nullptr;
    }
    TractorMovement* train = gm->vehicles()[0].get();
    if (train->BodyParts.empty() || !train->BodyParts[0]) {
        return nullptr;
    }
    return train->BodyParts[0]->transform();
}

}  // namespace

// The match is exact and case-sensitive; on false, out keeps the value it had.
bool parseDriver(std::string_view text, Driver& out) {
    if (text == "idle") {
        out = Driver::Idle;
    } else if (text == "straight") {
        out = Driver::Straight;
    } else if (text == "circle") {
        out = Driver::Circle;
    } else if (text == "autopilot") {
        out = Driver::Autopilot;
    } else {
        return false;
    }
    return true;
}

std::string_view driverName(Driver d) {
    switch (d) {
        case Driver::Idle:
            return "idle";
        case Driver::Straight:
            return "straight";
        case Driver::Circle:
            return "circle";
        case Driver::Autopilot:
            return "autopilot";
    }
    return "idle";
}

void prepareGame() {
    static bool registered = false;
    if (!registered) {
        content::RegisterScenes();
        registered = true;
    }
}

MatchSession::MatchSession(const MatchConfig& config)
    : config_(config), runtime_({.seed = config.seed, .memoryStore = false, .particles = config.particles}) {
    auto wallStart = std::chrono::steady_clock::now();
    Engine& engine = Engine::instance();

    // What the menu leaves in the store before a match: first-run values, the tuning table, the choices.
    engine.loadSceneNow("Splash");
    // The defaults go in before the level and vehicle, so the config has the last word, and before
    // the coins are read, so coinsBefore includes a first-run balance. The play scene is loaded
    // after all of them.
    upgrade_tuning::WriteFirstRunDefaults();
    SaveStore::SetInt("Current_Level", config.level);
    SaveStore::SetInt("Player_Index", config.vehicle);
    seen_.coinsBefore = SaveStore::GetInt("Total_Coins");
    engine.loadSceneNow("PlayArea");

    const Level_Manager* catalogue = Level_Manager::Instance();
    started_ = GameManager::instance && catalogue;
    if (started_) {
        // A negative level turns into a huge index here, so at() throws for it as for one past the
        // end. With lvlTime 60 and 1/60 s frames the budget below is (60 + 120) * 60, about 10800
        // frames.
        lvlTime_ = catalogue->levels.at(static_cast<size_t>(config.level)).lvlTime;
        // Generous: the clock, a revive offer and the end screens all fit well inside this.
        maxFrames_ = static_cast<long long>((lvlTime_ + 120) / config.frameTime);
    }
    wallMs_ +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
}

MatchSession::~MatchSession() = default;

// The frame budget ends a session whose game never gets back to the menu; result() can then still
// be read.
bool MatchSession::over() const {
    return !started_ || menuBack_ || frames_ >= maxFrames_;
}

bool MatchSession::step() {
    if (over()) {
        return false;
    }
    auto wallStart = std::chrono::steady_clock::now();
    // The stick is set before RunFrame so that this frame's update sees it, and observe() follows
    // so that it records the state the frame produced.
    holdStick(config_.driver, Time::time());
    if (config_.driver == Driver::Autopilot) {
        const Stick stick = autopilot_.steer();
        Input::SetAxis("Horizontal", stick.x);
        Input::SetAxis("Vertical", stick.y);
    }
    pressEndScreenButtons();
    Engine::instance().RunFrame(config_.frameTime);
    ++frames_;
    observe();
    // Only driving counts: at the end the head is parked at the shop, away from its carts.
    GameManager* running = GameManager::instance.get();
    if (running && (running->CHK_GAME_OVER != 0 || running->matchOver())) {
        running = nullptr;
    }
    if (Transform* head = running ? playerHead() : nullptr) {
        Vector3 p = head->position();
        // The first sighting just sets the starting point; otherwise the distance from lastHead_'s
        // initial value would count as travel.
        if (haveHead_) {
            travel_ += Vector3::Distance(p, lastHead_);
        }
        lastHead_ = p;
        haveHead_ = true;
    }
    wallMs_ +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    return !over();
}

void MatchSession::pressEndScreenButtons() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->matchOver()) {
        return;
    }
    // A revive offer is left to run out; the sale and the way home are taken as they come.
    if (gm->sellScreenOpen() && !gm->sold()) {
        press(gm->Sell_BTN_Obj.get(), [gm] { gm->BT_Sell_click(); });
    }
    if (gm->resultScreenOpen() && !homePressed_) {
        const bool counted = gm->coinsText && gm->coinsText->endedAnimation;
        // resultOpenedAt_ comes from observe(). Opened at 95.0 s of game time with the count still
        // running, the screen is left on the first frame from 98.0 s on.
        if (counted || Time::timeExact() - resultOpenedAt_ >= kResultScreenSeconds) {
            // Set before the press, so home is pressed once even if the result screen stays open
            // for more frames.
            homePressed_ = true;
            GameObject* home = GameObject::Find("HomeButton");
            press(home, [gm] { gm->BT_Home(); });
        }
    }
}

void MatchSession::observe() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) {
        // With no manager, Splash being active means the menu is back; under another scene the
        // session keeps stepping. Either way seen_ keeps the last match figures.
        Scene* scene = SceneManager::GetActiveScene();
        if (scene && scene->name() == "Splash") {
            menuBack_ = true;
            seen_.coinsAfter = SaveStore::GetInt("Total_Coins");
        }
        return;
    }
    MatchResult& r = seen_;
    // A halt that is not the end is a crash; moving again before the end is a revive.
    const int chk = gm->CHK_GAME_OVER;
    // Changes are counted, not frames: a flag going 0, 1, 1, 0 gives one crash and then a revive.
    if (!gm->matchOver()) {
        if (lastChk_ == 0 && chk != 0) {
            ++r.crashes;
        } else if (lastChk_ != 0 && chk == 0) {
            r.revived = true;
        }
    }
    lastChk_ = chk;

    if (gm->matchOver()) {
        // An empty outcome marks the first frame after the end, so the time and the cause are
        // taken once and later frames leave them alone.
        if (r.outcome.empty()) {
            r.gameSeconds = Time::timeExact();
            r.completed = gm->levelComplete();
            r.outcome = r.completed ? "target" : gm->endMessage() == "VEHICLE CRASHED" ? "crash" : "timeout";
        }
        if (gm->resultScreenOpen() && resultOpenedAt_ < 0) {
            resultOpenedAt_ = Time::timeExact();
        }
    }
    r.clockTicks = lvlTime_ - gm->remainingTime();
    r.pickups = gm->LVL_CurrentStone;
    r.target = gm->LVL_Target;
    // What reaches the balance: whole coins, doubled when a video paid out.
    r.reward = std::trunc(gm->newCollection);
    r.sold = gm->sold();
    // Rebuilt every frame, as are the opponents below; without the clear the lists would grow with
    // each call.
    r.standings.clear();
    for (const States& s : gm->sortedStates) {
        r.standings.push_back(s.index);
    }
    if (Stone_Collect_Manager* load = Stone_Collect_Manager::instance.get()) {
        r.stones = static_cast<int>(load->collected_Stone.size());
    }
    if (RuntimeObjectPlacement* placer = RuntimeObjectPlacement::instance.get()) {
        r.cropsPlanted = placer->counter;
    }
    r.opponents.clear();
    const auto& vehicles = gm->vehicles();
    for (size_t slot = 0; slot < vehicles.size(); ++slot) {
        TractorMovement* train = vehicles[slot].get();
        if (!train) {
            continue;
        }
        if (slot == 0) {
            r.playerCollection = train->totalCollection;
            // Needs a head and at least one more part, and stops updating at a halt or the end, so
            // the last driving frame's distance stays.
            if (train->BodyParts.size() > 1 && train->BodyParts.back() && train->BodyParts[0] &&
                gm->CHK_GAME_OVER == 0 && !gm->matchOver()) {
                r.cartSpread = Vector3::Distance(train->BodyParts.back()->transform()->position(),
                                                 train->BodyParts[0]->transform()->position());
            }
            continue;
        }
        OpponentResult o;
        o.slot = static_cast<int>(slot);
        // tractorId is one-based: 3 picks aiPrefeb[2]. An id outside the list gives an empty
        // template name.
        int t = train->tractorId - 1;
        o.templateName = t >= 0 && t < static_cast<int>(gm->aiPrefeb.size()) ? gm->aiPrefeb[t] : "";
        o.collection = train->totalCollection;
        r.opponents.push_back(o);
    }
}

MatchResult MatchSession::result() const {
    MatchResult result = seen_;
    result.config = config_;
    result.frames = frames_;
    result.playerTravel = travel_;
    result.wallMs = wallMs_;
    if (!started_) {
        result.outcome = "no-match";
        return result;
    }
    // May be asked for before the end; the label and time go into the copy, so seen_ stays open
    // for the real outcome.
    if (result.outcome.empty()) {
        result.outcome = "unfinished";
        result.gameSeconds = Time::timeExact();
    }
    if (!menuBack_) {
        result.coinsAfter = SaveStore::GetInt("Total_Coins");
    }
    return result;
}

MatchResult runMatch(const MatchConfig& config) {
    MatchSession session(config);
    while (session.step()) {
    }
    return session.result();
}

std::string MatchResult::json() const {
    nlohmann::ordered_json j;
    j["level"] = config.level;
    j["vehicle"] = config.vehicle;
    j["seed"] = config.seed;
    j["driver"] = driverName(config.driver);
    j["outcome"] = outcome;
    j["completed"] = completed;
    j["frames"] = frames;
    j["game_seconds"] = std::round(gameSeconds * 1000.0) / 1000.0;
    j["clock_ticks"] = clockTicks;
    j["crops_planted"] = cropsPlanted;
    j["pickups"] = pickups;
    j["target"] = target;
    j["reward"] = reward;
    j["sold"] = sold;
    j["crashes"] = crashes;
    j["revived"] = revived;
    j["coins_before"] = coinsBefore;
    j["coins_after"] = coinsAfter;
    j["standings"] = standings;
    j["stones"] = stones;
    j["player_collection"] = playerCollection;
    // Widened before rounding, or the float's tail would be printed: 12.34f becomes 12.34 rather
    // than 12.34000015.
    j["player_travel"] = std::round(static_cast<double>(playerTravel) * 100.0) / 100.0;
    j["cart_spread"] = std::round(static_cast<double>(cartSpread) * 100.0) / 100.0;
    // Created as an array first, so a match without opponents gives [] and not null. The reference
    // must not be used after another key is added, since ordered_json may then move its members.
    auto& list = j["opponents"] = nlohmann::ordered_json::array();
    for (const auto& o : opponents) {
        list.push_back({{"slot", o.slot}, {"template", o.templateName}, {"collection", o.collection}});
    }
    j["wall_ms"] = std::round(wallMs * 10.0) / 10.0;
    return j.dump();
}

}  // namespace sim
