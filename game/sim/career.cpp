#include "game/sim/career.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/frame_hooks.h"
#include "engine/platform/input.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/data/game_counts.h"
#include "game/data/level_manager.h"
#include "game/data/save_keys.h"
#include "game/frontend/splash.h"
#include "game/match/game_manager.h"
#include "game/sim/autopilot.h"
#include "game/upgrades/upgrade_manager.h"
#include "game/widgets/count_animation.h"

namespace sim {

namespace {

constexpr int kLevels = game_counts::kLevels;
// A menu that needs longer than this to come up, or a match longer than its clock plus this, is stuck.
constexpr int kMenuFrames = 600;
constexpr double kMatchSlackSeconds = 150;
// How long a player looks at the counted coins at most before collecting.
constexpr double kResultScreenSeconds = 3.0;

bool shown(const Ref<GameObject>& g) {
    return g && g->activeInHierarchy();
}

bool owned(int vehicle) {
    return SaveStore::GetInt(save_keys::compose("Car_", vehicle + 1, "_Own")) == 1;
}

int coins() {
    return SaveStore::GetInt("Total_Coins");
}

int inHand() {
    return SaveStore::GetInt("Player_Index");
}

// The first button under `root` whose caption reads `caption`, if a press on it would land.
Button* buttonLabelled(GameObject* root, std::string_view caption) {
    if (!root) {
        return nullptr;
    }
    for (Button* b : root->GetComponentsInChildren<Button>()) {
        for (Text* t : b->gameObject()->GetComponentsInChildren<Text>()) {
            if (t->plainText() == caption && b->IsInteractable()) {
                return b;
            }
        }
    }
    return nullptr;
}

// The vehicle the career saves for: the next one up the requirement table from the one in hand.
std::optional<int> nextVehicle(int held) {
    for (int level = 0; level < kLevels; ++level) {
        const int r = Splash::requiredVehicle(level);
        if (r > held && !owned(r)) {
            return r;
        }
    }
    return std::nullopt;
}

int price(const Splash& menu, int vehicle) {
    const auto k = static_cast<size_t>(vehicle);
    return k < menu.priceOfVehicles.size() ? menu.priceOfVehicles[k] : 0;
}

}  // namespace

// Nobody watches: effects play and stop but make no particles (they never touch the game's random).
Career::Career(const CareerConfig& config)
    : config_(config), runtime_({.seed = config.seed, .memoryStore = false, .particles = false}) {
    Engine::instance().loadSceneNow("Splash");
}

Career::~Career() = default;

void Career::step() {
    Engine::instance().RunFrame(config_.frameTime);
}

void Career::fail(std::string why) {
    summary_.deadEnd = true;
    summary_.why = std::move(why);
}

bool Career::menuUp() {
    Scene* scene = SceneManager::GetActiveScene();
    // The shop's instance is set at its first frame, after the menu's own start.
    return scene && scene->name() == "Splash" && Splash::instance && Upgrade_Manager::instance &&
           !GameManager::instance;
}

bool Career::waitForMenu() {
    for (int i = 0; i < kMenuFrames && !menuUp(); ++i) {
        step();
    }
    if (!menuUp()) {
        return false;
    }
    // One more frame, so every start of the menu has run.
    step();
    Splash* menu = Splash::instance.get();
    if (shown(menu->RateUS_Dialog)) {
        menu->BT_RateUs_No();
    }
    if (shown(menu->commingSoon_Obj)) {
        menu->commingSoon_Obj->SetActive(false);
    }
    return true;
}

void Career::shop(CareerMatch& match) {
    Splash* menu = Splash::instance.get();
    Upgrade_Manager* shop = Upgrade_Manager::instance.get();
    // The garage opens on the vehicle in hand.
    menu->BT_Tractor_click();
    // The vehicle the coming levels ask for, as soon as the coins allow.
    if (const std::optional<int> wanted = nextVehicle(inHand()); wanted && coins() >= price(*menu, *wanted)) {
        const int cost = price(*menu, *wanted);
        menu->BT_Slection_By_ID(*wanted);
        menu->BT_Buy_Click();
        if (owned(*wanted)) {
            match.purchases.push_back({"vehicle", *wanted, 0, cost});
            summary_.spentOnVehicles += cost;
        }
    }
    const int held = inHand();
    if (menu->shownVehicle() != held) {
        menu->BT_Slection_By_ID(held);
    }
    if (shop->playerIndex != held) {
        shop->playerIndex = held;
        shop->Require_Calculation();
    }
    // What is left over the price of the next vehicle goes on the cheapest upgrade of the one in hand.
    const std::optional<int> saving = nextVehicle(held);
    const int reserve = saving ? price(*menu, *saving) : 0;
    struct Choice {
        const char* item;
        int Upgrade_Manager::*price;
        Ref<Text> Upgrade_Manager::*label;
        void (Upgrade_Manager::*press)();
        const char* slot;
    };
    static constexpr Choice kChoices[] = {
        {"roller_speed", &Upgrade_Manager::Require_Price_ROLLER_SPEED,
         &Upgrade_Manager::UPG_ROLLER_SPEED_Price_TXT, &Upgrade_Manager::BT_UPG_ROLLER_SPEED,
         "UPG_ROLLER_%_SPEED_SLOT"},
        {"roller_spike", &Upgrade_Manager::Require_Price_ROLLER_SPIKE,
         &Upgrade_Manager::UPG_ROLLER_SPIKE_Price_TXT, &Upgrade_Manager::BT_UPG_ROLLER_SPIKE,
         "UPG_ROLLER_%_SPIKE_SLOT"},
        {"tractor_speed", &Upgrade_Manager::Require_Price_TRACTOR_SPEED,
         &Upgrade_Manager::UPG_TRACTOR_SPEED_Price_TXT, &Upgrade_Manager::BT_UPG_TRACTOR_SPEED,
         "UPG_TRACTOR_%_SPEED_SLOT"},
    };
    for (int guard = 0; guard < 12; ++guard) {
        const Choice* cheapest = nullptr;
        for (const Choice& c : kChoices) {
            Text* label = (shop->*c.label).get();
            if (label && label->text() == "MAX UPGRADE") {
                continue;
            }
            if (!cheapest || shop->*c.price < shop->*cheapest->price) {
                cheapest = &c;
            }
        }
        if (!cheapest || coins() - shop->*cheapest->price < reserve) {
            break;
        }
        const int cost = shop->*cheapest->price;
        const int before = coins();
        // The row's buy button, as a press on the panel; its handler if the panel is not up.
        Text* label = (shop->*cheapest->label).get();
        Transform* holder = label ? label->transform()->parent() : nullptr;
        Button* buy = holder ? holder->gameObject()->GetComponent<Button>() : nullptr;
        if (!buy || !buy->click()) {
            (shop->*cheapest->press)();
        }
        if (coins() != before - cost) {
            break;
        }
        std::string slotKey = cheapest->slot;
        slotKey.replace(slotKey.find('%'), 1, std::to_string(held + 1));
        match.purchases.push_back({cheapest->item, held, SaveStore::GetInt(slotKey), cost});
        summary_.spentOnUpgrades += cost;
    }
    menu->BT_Back_From_Selection();
}

bool Career::pressPlay() {
    Splash* menu = Splash::instance.get();
    menu->BT_Play_Click();
    if (!shown(menu->forcefully_Buy_Obj)) {
        return shown(menu->loading_obj);
    }
    // The dialog's way into the garage, which shows the vehicle the level asks for.
    const int level = menu->shownLevel();
    const int required = Splash::requiredVehicle(level);
    if (Button* garage = buttonLabelled(menu->forcefully_Buy_Obj.get(), "GARAGE");
        !garage || !garage->click()) {
        menu->forcefully_Buy_Obj->SetActive(false);
        if (menu->Splash_Obj) {
            menu->Splash_Obj->SetActive(true);
        }
        menu->BT_Tractor_click();
    }
    // Shown there, an owned vehicle is taken in hand; one not yet affordable stays in the showroom.
    menu->BT_Back_From_Selection();
    if (inHand() < required) {
        // Not affordable yet: earn it on the best level the vehicle in hand can play.
        int best = 0;
        const int unlocked = std::min(SaveStore::GetInt("Level_Completed"), kLevels - 1);
        for (int l = 0; l <= unlocked; ++l) {
            if (Splash::requiredVehicle(l) <= inHand()) {
                best = l;
            }
        }
        menu->BT_Plant_click();
        menu->BT_Slection_By_ID(best);
        menu->BT_Back_From_Selection();
    }
    menu->BT_Play_Click();
    return shown(menu->loading_obj);
}

bool Career::playMatch(CareerMatch& match) {
    // Through the loading screen into the match.
    for (int i = 0; i < kMenuFrames && !GameManager::instance; ++i) {
        step();
    }
    GameManager* gm = GameManager::instance.get();
    if (!gm) {
        return false;
    }
    match.level = gm->lvlIndex;
    match.vehicle = inHand();
    Autopilot autopilot;
    const double start = Time::timeExact();
    const Level_Manager* catalogue = Level_Manager::Instance();
    const double limit = (catalogue ? catalogue->levels.at(static_cast<size_t>(match.level)).lvlTime : 300) +
                         kMatchSlackSeconds;
    double resultOpenedAt = -1;
    bool homePressed = false;
    while (GameManager::instance) {
        gm = GameManager::instance.get();
        if (Time::timeExact() - start > limit) {
            return false;
        }
        if (!gm->matchOver()) {
            const Stick stick = autopilot.steer();
            Input::SetAxis("Horizontal", stick.x);
            Input::SetAxis("Vertical", stick.y);
        } else {
            Input::SetAxis("Horizontal", 0);
            Input::SetAxis("Vertical", 0);
            if (match.outcome.empty()) {
                match.outcome = gm->levelComplete()                     ? "target"
                                : gm->endMessage() == "VEHICLE CRASHED" ? "crash"
                                                                        : "timeout";
            }
            // A revive offer is left to run out; the sale and the way home are taken as they come.
            if (gm->sellScreenOpen() && !gm->sold()) {
                Button* sell = gm->Sell_BTN_Obj ? gm->Sell_BTN_Obj->GetComponent<Button>() : nullptr;
                if (!sell || !sell->click()) {
                    gm->BT_Sell_click();
                }
            }
            if (gm->resultScreenOpen() && resultOpenedAt < 0) {
                resultOpenedAt = Time::timeExact();
            }
            if (gm->resultScreenOpen() && !homePressed) {
                const bool counted = gm->coinsText && gm->coinsText->endedAnimation;
                if (counted || Time::timeExact() - resultOpenedAt >= kResultScreenSeconds) {
                    homePressed = true;
                    GameObject* home = GameObject::Find("HomeButton");
                    Button* b = home ? home->GetComponent<Button>() : nullptr;
                    if (!b || !b->click()) {
                        gm->BT_Home();
                    }
                }
            }
        }
        match.reward = gm->newCollection;
        step();
    }
    return true;
}

bool Career::next(CareerMatch& out) {
    if (summary_.deadEnd || summary_.levelsWon == kLevels || summary_.matches >= config_.maxMatches) {
        return false;
    }
    if (!waitForMenu()) {
        fail("the menu never came up");
        return false;
    }
    out = CareerMatch{};
    out.number = summary_.matches + 1;
    Random::Seed(config_.seed + static_cast<std::uint64_t>(summary_.matches));
    shop(out);
    if (!pressPlay()) {
        fail("PLAY did not open the loading screen");
        return false;
    }
    const bool played = playMatch(out);
    ++summary_.matches;
    if (!played) {
        out.outcome = out.outcome.empty() ? "no-match" : out.outcome;
        fail("the match did not start or never ended");
    }
    if (out.outcome == "target" && !summary_.firstWon[static_cast<size_t>(out.level)]) {
        summary_.firstWon[static_cast<size_t>(out.level)] = out.number;
        ++summary_.levelsWon;
    }
    if (played && !waitForMenu()) {
        fail("the menu did not come back after the match");
    }
    out.coins = coins();
    summary_.coins = out.coins;
    return true;
}

std::string CareerMatch::json() const {
    nlohmann::ordered_json j;
    j["match"] = number;
    j["level"] = level;
    j["vehicle"] = vehicle;
    j["outcome"] = outcome;
    j["reward"] = reward;
    j["coins"] = coins;
    auto& list = j["purchases"] = nlohmann::ordered_json::array();
    for (const CareerPurchase& p : purchases) {
        nlohmann::ordered_json e;
        e["item"] = p.item;
        e["vehicle"] = p.vehicle;
        if (p.level > 0) {
            e["level"] = p.level;
        }
        e["price"] = p.price;
        list.push_back(e);
    }
    return j.dump();
}

std::string CareerSummary::json() const {
    nlohmann::ordered_json j;
    j["summary"] = "career";
    j["matches"] = matches;
    auto& won = j["first_won"] = nlohmann::ordered_json::array();
    for (const std::optional<int>& m : firstWon) {
        won.push_back(m ? nlohmann::ordered_json(*m) : nlohmann::ordered_json(nullptr));
    }
    j["spent_on_vehicles"] = spentOnVehicles;
    j["spent_on_upgrades"] = spentOnUpgrades;
    j["levels_won"] = levelsWon;
    j["coins"] = coins;
    j["dead_end"] = deadEnd;
    if (deadEnd) {
        j["why"] = why;
    }
    return j.dump();
}

}  // namespace sim
