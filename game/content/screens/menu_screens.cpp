/*
 * Builds the menu's object tree under one canvas and stores the pieces in a Splash, whose methods
 * the buttons call. BuildMenuScreens makes the home screen, the selection screen that holds both
 * garage and level select, the dialogs, the loading screen and the coin flight, then hands over
 * the showroom's models, sceneries and prices. Look components and label sources read SaveStore
 * and Splash again each frame, so marks, stats and reasons follow a change without being told.
 * Listeners and sources hold a plain pointer to the Splash, which must outlive them.
 */
#include "game/content/screens/menu_screens.h"

#include <algorithm>
#include <string>

#include "engine/core/animation.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/screens/menu_kit.h"
#include "game/content/templates/vehicle_templates.h"
#include "game/data/level_manager.h"
#include "game/data/save_keys.h"
#include "game/data/upgrade_tuning.h"
#include "game/data/vehicle_prices.h"
#include "game/frontend/coin_flight.h"
#include "game/frontend/loading_script.h"
#include "game/frontend/splash.h"

namespace content {

namespace {

using namespace menu;

// Finds the largest number of crop spawns any level in the catalogue has, so that the level card
// gets enough boxes for all of them: levels with 1, 3 and 2 crops give 3. Without a catalogue, or
// with an empty one, it is 1.
int targetSlots() {
    int slots = 1;
    if (const Level_Manager* catalogue = Level_Manager::Instance()) {
        for (const Level& level : catalogue->levels) {
            slots = std::max(slots, static_cast<int>(level.plantSpawn.size()));
        }
    }
    return slots;
}

// The count doubles as the zero-based index of the first level not yet completed. At 3, levels 0
// to 2 are done, 3 can be played and 4 onwards are locked; the checks and lock reasons below rest
// on this.
int levelsCompleted() {
    return SaveStore::GetInt("Level_Completed");
}

// A level's box in the row: the lock hides its number, a check marks it done.
class LevelEntryLook : public Component {
public:
    Ref<GameObject> number;
    Ref<GameObject> lock;
    Ref<GameObject> done;
    int level = 0;
    void Update() override {
        // The lock object itself is the source here, not the store: whoever switches it decides,
        // and the number follows on the next Update. An entry without a lock counts as unlocked.
        const bool locked = lock && lock->activeSelf();
        if (number && number->activeSelf() == locked) {
            number->SetActive(!locked);
        }
        // The level is zero-based, so with 3 completed the entries 0, 1 and 2 wear the check.
        const bool completed = level < levelsCompleted();
        if (done && done->activeSelf() != completed) {
            done->SetActive(completed);
        }
    }
};

// "Complete level 3" for a locked level; nothing for one that can be played.
std::string lockReason(int level) {
    // The zero-based index of a level is also the shown number of the level before it. With 3
    // completed, index 5 is shown as level 6 and asks for level 5, while index 3 gives an empty
    // text, which hides the chip.
    return level > levelsCompleted() ? "Complete level " + std::to_string(level) + " to unlock it"
                                     : std::string();
}

// "Needs the Thresher: in your garage" — the vehicle a level asks for, said before PLAY.
std::string vehicleNeed(int level) {
    const int needed = Splash::requiredVehicle(level);
    const auto vehicles = playerVehicles();
    // An index outside the roster gives an empty text, so the chip disappears instead of naming a
    // vehicle that does not exist.
    if (needed < 0 || needed >= static_cast<int>(vehicles.size())) {
        return {};
    }
    const std::string name(vehicles[static_cast<std::size_t>(needed)].name);
    // Index 0 is the lowest vehicle there is, so a level that needs it shuts none out and no
    // ownership has to be looked up.
    if (needed == 0) {
        return "Any vehicle will do";
    }
    // Ownership keys count vehicles from 1 while indices count from 0, so index 2 is looked up
    // with 3. The same shift is needed wherever a "Car_" key is composed.
    const bool own = SaveStore::GetInt(save_keys::compose("Car_", needed + 1, "_Own")) == 1;
    return "Needs the " + name + " or better: " + (own ? "in your garage" : "buy it in the garage");
}

// A vehicle's number in the row along the bottom: gold for the one in hand, green for the others owned.
class VehicleNumberLook : public Component {
public:
    Ref<Image> chip;
    int index = 0;
    void Update() override {
        if (Image* c = chip.get()) {
            const bool inHand = SaveStore::GetInt("Player_Index") == index;
            const bool own = SaveStore::GetInt(save_keys::compose("Car_", index + 1, "_Own")) == 1;
            // The vehicle in hand is tested first, so it shows gold even though it is normally
            // owned as well. Reading the store each frame makes a purchase or a switch recolour
            // the chips by itself.
            c->color = inHand ? kGold : own ? kGreen : kChip;
        }
    }
};

// "SPEED 6  ·  3 CARTS  ·  UPGRADES 1 / 1 / 1": the tractor's speed and the upgrade levels from the store.
std::string vehicleStats(int index) {
    const auto vehicles = playerVehicles();
    // An empty result hides the chip that carries the stats, so a bad index shows nothing at all.
    if (index < 0 || index >= static_cast<int>(vehicles.size())) {
        return {};
    }
    const int n = index + 1;
    const VehicleDef& v = vehicles[static_cast<std::size_t>(index)];
    // An upgrade's level is stored under its own key with "_SLOT" added. A stored value below 1
    // shows as 1, so a vehicle that was never upgraded reads 1 / 1 / 1.
    auto level = [n](std::string key) {
        return std::to_string(std::max(1, SaveStore::GetInt(key + "_SLOT")));
    };
    // The speed is the float stored under the bare tractor key, while the last of the three levels
    // is the integer under that same key plus "_SLOT". The two must not be mixed up.
    return "SPEED " + Format::General(SaveStore::GetFloat(upgrade_tuning::tractorSpeedKey(n))) + "   " +
           std::to_string(v.cartCount) + (v.cartCount == 1 ? " CART" : " CARTS") + "   UPGRADES " +
           level(upgrade_tuning::rollerSpeedKey(n)) + " / " + level(upgrade_tuning::rollerSpikeKey(n)) +
           " / " + level(upgrade_tuning::tractorSpeedKey(n));
}

int levelCount() {
    const Level_Manager* catalogue = Level_Manager::Instance();
    // With no catalogue the fixed count stands in, so the level row still gets its boxes. A
    // catalogue that is present but empty gives 0.
    return catalogue ? static_cast<int>(catalogue->levels.size()) : Level_Manager::kLevelCount;
}

// The coin balance, top right, on every screen of the menu.
// Room for "12,345,678" beside the coin: the number starts clear of the icon and never runs under it.
void buildCoins(Transform* parent, Splash& menu) {
    GameObject* coins = ui::object("Coins", parent);
    ui::rect(coins)->Place({1, 1}, {-30, -30}, {400, 96});
    ui::image(coins, kChip, "pill", false);
    GameObject* icon = ui::object("CoinIcon", coins->transform());
    ui::rect(icon)->Place({0, 0.5f}, {18, 0}, {70, 70});
    ui::image(icon, Color::white(), "icon_coin", false);
    // The icon ends at 18 + 70 = 88 and the number's box runs from 100 to 382 inside the 400 wide
    // chip, which leaves a margin on both sides.
    menu.coinsText = label(coins->transform(), "coinsText", "0", 48, {0, 0.5f}, {100, 0}, {282, 80}, kInk,
                           TextAnchor::MiddleCenter);
    menu.coinIcon = ui::rect(icon);
}

// Over everything else of the menu: coins fly from a reward into the balance.
void buildCoinFlight(Transform* canvas, Splash& menu) {
    GameObject* layerObject = layer("CoinFlight", canvas);
    auto* flight = layerObject->AddComponent<CoinFlight>();
    // The text and the icon are copied from the Splash here, so buildCoins must have stored them
    // before this runs.
    flight->balance = menu.coinsText;
    flight->target = menu.coinIcon;
    // This is a function and not a number, so the flight gets the stored balance as it is when it
    // asks, not as it was when the menu was built.
    flight->stored = [] { return static_cast<long long>(SaveStore::GetInt("Total_Coins")); };
    menu.coinFlight = flight;
}

// "Level n", its lock and one box per crop target, shown on the home screen and in the level select.
void buildLevelCard(Transform* parent, Splash& menu) {
    const int slots = targetSlots();
    constexpr float kBox = 128;
    constexpr float kGap = 14;
    // A slot takes 142 and the margins 60, with 560 as the least width so that the title and lock
    // fit. Three slots need 486 and get 560; four need 628 and get it.
    const float width = std::max(560.0f, static_cast<float>(slots) * (kBox + kGap) + 60);
    GameObject* card = ui::object("LevelCard", parent);
    ui::rect(card)->Place({0.5f, 1}, {0, -310}, {width, 290});
    ui::rect(card)->setPivot({0.5f, 1});
    ui::image(card, kChip, "rounded_panel", false);
    Transform* c = card->transform();
    menu.curLevelText = label(c, "curLevelText", "Level 1", 64, {0.5f, 1}, {0, -20}, {500, 80}, kInk);
    GameObject* lock = ui::object("LVL_Lock_ICON", c);
    ui::rect(lock)->Place({0.5f, 1}, {-210, -25}, {70, 70});
    ui::image(lock, kGold, "icon_lock", false);
    lock->SetActive(false);
    menu.LVL_Lock_ICON = lock;

    // A level shows as many boxes as it has crop kinds, centred.
    GameObject* row = ui::object("TargetBoxes", c);
    ui::rect(row)->Place({0.5f, 0}, {0, 24}, {width, kBox + 20});
    // The spacing runs from centre to centre, so two shown boxes stand at -71 and 71. The row sets
    // these positions every frame, which is why the boxes below are all placed at zero.
    row->AddComponent<CentredRow>()->spacing = kBox + kGap;
    for (int s = 0; s < slots; ++s) {
        GameObject* box = ui::object("TargetBox_" + std::to_string(s + 1), row->transform());
        ui::rect(box)->Place({0.5f, 0.5f}, {0, 0}, {kBox, kBox + 20});
        ui::image(box, Color::hex(0x1C1F24, 0.7f), "rounded_panel", false);
        GameObject* icon = ui::object("targetImg", box->transform());
        ui::rect(icon)->Place({0.5f, 1}, {0, -14}, {76, 76});
        // The images, texts and boxes are appended in the same pass, so one index means the same
        // slot in all three lists. Adding to one without the others would break that.
        menu.targetImg.emplace_back(ui::image(icon, Color::white(), "", false));
        menu.targetText.emplace_back(
            label(box->transform(), "targetText", "0 / 0", 30, {0.5f, 0}, {0, 12}, {kBox, 40}, kInk));
        menu.TargetBoxes.emplace_back(box);
    }
}

void buildHome(Transform* canvas, Splash& menu, GameObject* splashObj) {
    Transform* root = splashObj->transform();
    // The home screen's own controls get a layer beside Level_Obj under the same root, so they can
    // be switched off while the level card and the coins stay.
    GameObject* home = layer("SingleUse_Obj", root);
    menu.SingleUse_Obj = home;
    Transform* h = home->transform();
    label(h, "Title", "Crop Train", 132, {0.5f, 1}, {0, -120}, {1100, 170}, kDarkInk);

    Splash* m = &menu;
    Button* settings = iconButton(h, "SettingsButton", {0, 1}, {90, -78}, 110, kChip, "icon_gear");
    onClick(settings, [m] {
        m->BT_Click_Sound();
        // The level card and the coin balance are children of Splash_Obj, so they go together with
        // the home controls.
        ui::show(m->Splash_Obj, false);
        ui::show(m->Setting_Obj, true);
    });
    Button* help = iconButton(h, "HelpButton", {0, 1}, {220, -78}, 110, kChip, "");
    // The button was made without an icon, so this label is its mark.
    label(help->transform(), "Mark", "?", 64, {0.5f, 0.5f}, {0, 0}, {110, 110}, kInk);
    onClick(help, [m] {
        m->BT_Click_Sound();
        ui::show(m->Splash_Obj, false);
        // Recorded before the help is shown, so anything that runs on its appearance already knows
        // it was opened from the home screen.
        m->helpFromSettings = false;
        ui::show(m->Help_Obj, true);
    });
    Button* video =
        button(h, "FreeCoinsButton", {0, 1}, {90, -218}, {330, 100}, kBlue, "icon_video", "FREE 500");
    menu.freeCoinsButton = ui::rect(video->gameObject());
    onClick(video, [m] {
        m->BT_Click_Sound();
        m->Show_Reward_AD();
    });

    Button* garage =
        button(h, "GarageButton", {0.5f, 0}, {-360, 90}, {320, 124}, kGreen, "icon_home", "GARAGE");
    onClick(garage, [m] {
        m->BT_Click_Sound();
        m->BT_Tractor_click();
    });
    Button* play =
        button(h, "PlayButton", {0.5f, 0}, {0, 100}, {360, 150}, kPlay, "icon_play", "PLAY", kDarkInk);
    onClick(play, [m] { m->BT_Play_Click(); });
    Button* levels =
        button(h, "LevelsButton", {0.5f, 0}, {360, 90}, {320, 124}, kBlue, "icon_star", "LEVELS");
    onClick(levels, [m] { m->BT_Plant_click(); });
    (void)canvas;
}

void buildGarageUi(Transform* selection, Splash& menu, const MenuWorld& world) {
    GameObject* garage = layer("UI_PlayerVehicle", selection);
    menu.UI_PlayerVehicle = garage;
    Transform* g = garage->transform();
    Splash* m = &menu;

    menu.Vehecle_Number_TXT =
        label(g, "Vehecle_Number_TXT", "1/10", 44, {0.5f, 1}, {0, -70}, {300, 60}, kInk);
    Text* name = label(g, "VehicleName", "", 72, {0.5f, 1}, {0, -140}, {800, 90}, kInk);
    auto* live = name->gameObject()->AddComponent<LiveLabel>();
    live->source = [m] {
        const auto vehicles = playerVehicles();
        // The clamp keeps the lookup valid while the shown index is outside the roster. It needs
        // at least one vehicle, because its upper bound is the size less one.
        const int i = std::clamp(m->shownVehicle(), 0, static_cast<int>(vehicles.size()) - 1);
        return std::string(vehicles[static_cast<std::size_t>(i)].name);
    };

    // What the vehicle is, from its own defs and the store: speed, carts, and its three upgrades' levels;
    // each line on a chip of its own, as the barn's open door behind them is as light as the letters. The
    // mark keeps left of the upgrades card.
    chipLabel(
        g, "VehicleStats", [m] { return vehicleStats(m->shownVehicle()); }, 34, {0.5f, 1}, {0, -226},
        {820, 52}, kInk);
    chipLabel(
        g, "VehicleMark",
        [m] {
            const int shown = m->shownVehicle();
            // An empty text hides the chip, so a vehicle not owned carries no mark. Ownership
            // comes first: the vehicle in hand reads IN HAND only if it is also stored as owned.
            if (SaveStore::GetInt(save_keys::compose("Car_", shown + 1, "_Own")) != 1) {
                return std::string();
            }
            return std::string(shown == SaveStore::GetInt("Player_Index") ? "IN HAND" : "OWNED");
        },
        32, {0.5f, 1}, {-170, -286}, {220, 46}, kGold);

    GameObject* lock = ui::object("LockIcon", g);
    ui::rect(lock)->Place({0.5f, 0.5f}, {-200, 120}, {150, 150});
    ui::image(lock, kGold, "icon_lock", false);
    lock->SetActive(false);
    menu.LockIcon = lock;

    // Price and BUY for a vehicle not yet owned; the purchase asks once before it spends.
    GameObject* buy = ui::object("buy_object", g);
    ui::rect(buy)->Place({0.5f, 0}, {-160, 250}, {620, 120});
    ui::image(buy, kChip, "pill", false);
    // The coin, then the price clear of it, then BUY clear of the price: "52,000" reads whole.
    GameObject* coin = ui::object("PriceCoin", buy->transform());
    ui::rect(coin)->Place({0, 0.5f}, {24, 0}, {70, 70});
    ui::image(coin, Color::white(), "icon_coin", false);
    // The coin ends at 24 + 70 = 94, the price runs from 104 to 354, and BUY starts at 620 - 10 -
    // 240 = 370.
    menu.priceText = label(buy->transform(), "priceText", "0", 52, {0, 0.5f}, {104, 0}, {250, 80}, kGold,
                           TextAnchor::MiddleLeft);
    Button* buyButton =
        button(buy->transform(), "BuyButton", {1, 0.5f}, {-10, 0}, {240, 100}, kGreen, "icon_coin", "BUY");
    onClick(buyButton, [m] { m->BT_Buy_Ask(); });
    menu.buyButtonLook = buyButton->GetComponent<Image>();
    // The chip is a child of the price strip, so hiding the strip hides it too, whatever its own
    // state.
    GameObject* needChip = ui::object("NeedChip", buy->transform());
    ui::rect(needChip)->Place({0.5f, 1}, {0, 40}, {420, 52});
    ui::image(needChip, kChip, "pill", false);
    menu.needText = label(needChip->transform(), "needText", "", 32, {0.5f, 0.5f}, {0, 0}, {400, 48}, kWarn);
    menu.needChip = needChip;
    buy->SetActive(false);
    menu.buy_object = buy;

    // Every vehicle by number, along the bottom.
    const int count = static_cast<int>(world.models.size());
    constexpr float kStep = 88;
    GameObject* row = ui::object("VehicleNumbers", g);
    // Clear of the banner along the bottom edge.
    ui::rect(row)->Place({0.5f, 0}, {0, 130}, {kStep * static_cast<float>(count), 80});
    for (int i = 0; i < count; ++i) {
        GameObject* entry = ui::object("Vehicle_" + std::to_string(i + 1), row->transform());
        // The offsets count from the row's left end: 44, 132, 220 and so on, in steps of 88.
        ui::rect(entry)->Place({0, 0.5f}, {kStep * (static_cast<float>(i) + 0.5f), 0}, {74, 74});
        auto* look = entry->AddComponent<VehicleNumberLook>();
        // This colour lasts only until the look's first Update, which picks gold, green or the
        // plain chip from the store.
        look->chip = ui::image(entry, kChip, "circle");
        look->index = i;
        auto* b = entry->AddComponent<Button>();
        label(entry->transform(), "Number", std::to_string(i + 1), 34, {0.5f, 0.5f}, {0, 0}, {74, 74}, kInk);
        onClick(b, [m, i] { m->BT_Slection_By_ID(i); });
    }
}

void buildLevelUi(Transform* selection, Splash& menu) {
    GameObject* levels = layer("UI_plant", selection);
    menu.UI_plant = levels;
    Transform* l = levels->transform();
    Splash* m = &menu;

    const int count = levelCount();
    constexpr float kStep = 104;
    GameObject* row = ui::object("LevelRow", l);
    ui::rect(row)->Place({0.5f, 0}, {0, 250}, {kStep * static_cast<float>(count), 110});
    for (int k = 0; k < count; ++k) {
        GameObject* entry = ui::object("Level_" + std::to_string(k + 1), row->transform());
        ui::rect(entry)->Place({0, 0.5f}, {kStep * (static_cast<float>(k) + 0.5f), 0}, {86, 86});
        ui::image(entry, kChip, "rounded_panel");
        auto* b = entry->AddComponent<Button>();
        // The garage's numbers call this same method, so the id alone does not tell a vehicle from
        // a level; the Splash has to know which of the two screens is open.
        onClick(b, [m, k] { m->BT_Slection_By_ID(k); });
        Text* number = label(entry->transform(), "Number", std::to_string(k + 1), 40, {0.5f, 0.5f}, {0, 0},
                             {86, 86}, kInk);
        GameObject* selected = ui::object("Plant_Selected_Img", entry->transform());
        // Negative insets let the frame reach 6 beyond the box on each side, so it surrounds the
        // entry instead of covering its edge.
        ui::rect(selected)->Stretch({-6, -6}, {6, 6});
        ui::image(selected, kGold, "frame", false);
        selected->SetActive(false);
        // Frames and locks are appended once per pass of the loop, so position k in either list
        // belongs to level k.
        menu.Plant_Selected_Img.emplace_back(selected);
        GameObject* locked = ui::object("Plant_Lock_Img", entry->transform());
        ui::rect(locked)->Stretch();
        ui::image(locked, Color::hex(0x101418, 0.6f), "rounded_panel", false);
        // The icon hangs under the shade, so the single Plant_Lock_Img switch shows or hides both,
        // and LevelEntryLook reads that same object to hide the number.
        GameObject* lockIcon = ui::object("Lock", locked->transform());
        ui::rect(lockIcon)->Place({0.5f, 0.5f}, {0, 0}, {48, 48});
        ui::image(lockIcon, kInk, "icon_lock", false);
        locked->SetActive(false);
        menu.Plant_Lock_Img.emplace_back(locked);
        // A completed level wears a check in its corner.
        GameObject* done = ui::object("Done", entry->transform());
        ui::rect(done)->Place({1, 1}, {12, 12}, {40, 40});
        ui::image(done, kGreen, "circle", false);
        GameObject* tick = ui::object("Icon", done->transform());
        ui::rect(tick)->Stretch({7, 7}, {-7, -7});
        ui::image(tick, kInk, "icon_check", false);
        // Added last because it refers to the number, the lock and the check, which must exist by
        // then. The check needs no starting state: the first Update sets it from the store.
        auto* look = entry->AddComponent<LevelEntryLook>();
        look->number = number->gameObject();
        look->lock = locked;
        look->done = done;
        look->level = k;
    }

    // Before PLAY: what a locked level asks first, and the vehicle the shown level needs.
    chipLabel(
        l, "LockReason", [m] { return lockReason(m->shownLevel()); }, 38, {0.5f, 0}, {0, 420}, {760, 60},
        kGold);
    // This chip's top, 364 + 54 = 418, ends just below the lock reason at 420, so both can show at
    // once. When the level is playable the upper one vanishes and this one stays where it is.
    chipLabel(
        l, "NeedsVehicle", [m] { return vehicleNeed(m->shownLevel()); }, 32, {0.5f, 0}, {0, 364}, {1000, 54},
        kInk);

    // The shown level is the one to play: this button starts it, and is off while the level is locked.
    Button* play =
        button(l, "LVL_Select_BTN", {0.5f, 0}, {0, 80}, {360, 130}, kPlay, "icon_play", "PLAY", kDarkInk);
    onClick(play, [m] { m->BT_Play_Click(); });
    menu.LVL_Select_BTN = play->gameObject();
}

// Garage and level select share this one root, along with the arrows and back buttons laid over
// them. It returns the upgrade spot, which BuildMenuScreens passes on so that its caller can put
// the upgrade panel there.
Transform* buildSelection(Transform* canvas, Splash& menu, const MenuWorld& world) {
    GameObject* selection = layer("Selection_Obj", canvas);
    menu.Selection_Obj = selection;
    Transform* s = selection->transform();
    Splash* m = &menu;

    // The upgrade panel sits on the right while the garage shows an owned vehicle.
    GameObject* upgradeSpot = ui::object("UpgradeSpot", s);
    ui::rect(upgradeSpot)->Place({1, 0.5f}, {-230, -20}, {680, 560});
    // On a portrait screen the panel goes under the vehicle instead of beside it.
    auto* spot = upgradeSpot->AddComponent<OrientationPlace>();
    // These repeat the values placed above, but OrientationPlace writes its own over the rect
    // every frame, so a change to the landscape position has to be made here to last.
    spot->landscape = {{1, 0.5f}, {-230, -20}, {680, 560}};
    spot->portrait = {{0.5f, 0}, {0, 230}, {680, 520}};

    buildGarageUi(s, menu, world);
    buildLevelUi(s, menu);

    Button* back1 = iconButton(s, "back1", {0, 1}, {90, -78}, 110, kChip, "icon_arrow_left");
    onClick(back1, [m] {
        m->BT_Click_Sound();
        m->BT_Back_From_Selection();
    });
    menu.back1 = back1->gameObject();
    // This lies on the same spot as back1 and does the same; the Splash holds the two separately
    // and can switch them one by one.
    Button* back2 = iconButton(s, "back2", {0, 1}, {90, -78}, 110, kChip, "icon_arrow_left");
    onClick(back2, [m] {
        m->BT_Click_Sound();
        m->BT_Back_From_Selection();
    });
    menu.back2 = back2->gameObject();

    Button* prev = iconButton(s, "prevBtn", {0, 0.5f}, {90, 0}, 120, kChip, "icon_arrow_left");
    onClick(prev, [m] { m->BT_Prev(); });
    menu.prevBtn = prev;
    Button* next = iconButton(s, "nextBtn", {1, 0.5f}, {-90, 0}, 120, kChip, "icon_arrow_right");
    onClick(next, [m] { m->BT_Next(); });
    menu.nextBtn = next;

    // Hidden once everything in it is built; the menu starts on the home screen.
    selection->SetActive(false);
    return upgradeSpot->transform();
}

// Two buttons along the bottom of a dialog's card.
std::pair<Button*, Button*> answers(Transform* card, const std::string& yes, Color yesColor,
                                    std::string yesIcon, const std::string& no) {
    // Both are 300 wide and centred 170 to either side, so they cover -320 to -20 and 20 to 320
    // with a gap of 40. The agreeing answer always comes first in the pair, as callers unpack it
    // by position.
    Button* a = button(card, "Yes", {0.5f, 0}, {-170, 90}, {300, 110}, yesColor, std::move(yesIcon), yes);
    Button* b = button(card, "No", {0.5f, 0}, {170, 90}, {300, 110}, kGrey, "icon_close", no);
    return {a, b};
}

// Each dialog is built hidden and stored in the Splash, which can then open it. An answer either
// goes straight to a Splash method or closes the dialog in its own listener, which holds the
// dialog's pointer by value because the local variable is gone by then.
void buildDialogs(Transform* canvas, Splash& menu) {
    Splash* m = &menu;

    GameObject* quit = dialog(canvas, "Quit_Obj", {820, 460});
    {
        Transform* c = cardOf(quit);
        label(c, "Title", "LEAVE THE FARM?", 60, {0.5f, 1}, {0, -90}, {760, 80}, kGold);
        label(c, "Message", "Your progress is saved.", 38, {0.5f, 1}, {0, -180}, {760, 60}, kInk);
        auto [yes, no] = answers(c, "QUIT", kRed, "icon_check", "STAY");
        onClick(yes, [m] { m->BT_Quit_YES(); });
        onClick(no, [m, quit] {
            m->BT_Click_Sound();
            quit->SetActive(false);
        });
    }
    menu.Quit_Obj = quit;

    GameObject* rate = dialog(canvas, "RateUS_Dialog", {860, 480});
    {
        Transform* c = cardOf(rate);
        label(c, "Title", "ENJOYING CROP TRAIN?", 56, {0.5f, 1}, {0, -90}, {800, 80}, kGold);
        label(c, "Message", "Tell other farmers: rate us in the store.", 36, {0.5f, 1}, {0, -180}, {800, 60},
              kInk);
        auto [yes, no] = answers(c, "RATE", kGreen, "icon_star", "LATER");
        onClick(yes, [m] { m->BT_RateUS_yes(); });
        onClick(no, [m] { m->BT_RateUs_No(); });
    }
    menu.RateUS_Dialog = rate;

    GameObject* more = dialog(canvas, "MoreGamesDialog", {860, 480});
    {
        Transform* c = cardOf(more);
        label(c, "Title", "MORE GAMES", 60, {0.5f, 1}, {0, -90}, {800, 80}, kGold);
        label(c, "Message", "See our other games in the store.", 36, {0.5f, 1}, {0, -180}, {800, 60}, kInk);
        auto [yes, no] = answers(c, "OPEN", kBlue, "icon_share", "BACK");
        onClick(yes, [m] { m->BT_MoreGames(); });
        // Backing out shows the settings again, not the home screen.
        onClick(no, [m, more] {
            m->BT_Click_Sound();
            more->SetActive(false);
            ui::show(m->Setting_Obj, true);
        });
    }
    menu.MoreGamesDialog = more;

    GameObject* buy = dialog(canvas, "buy_Obj", {860, 480});
    {
        Transform* c = cardOf(buy);
        label(c, "Title", "BUY THIS VEHICLE?", 60, {0.5f, 1}, {0, -90}, {800, 80}, kGold);
        Text* message = label(c, "Message", "", 40, {0.5f, 1}, {0, -180}, {800, 60}, kInk);
        auto* live = message->gameObject()->AddComponent<LiveLabel>();
        live->source = [m] {
            const auto vehicles = playerVehicles();
            const int i = std::clamp(m->shownVehicle(), 0, static_cast<int>(vehicles.size()) - 1);
            const auto k = static_cast<std::size_t>(i);
            // The price list is filled only at the end of BuildMenuScreens, so it is read here at
            // the time of showing. An index past its end gives a price of 0 instead of reading
            // outside the list.
            const int price = k < m->priceOfVehicles.size() ? m->priceOfVehicles[k] : 0;
            return std::string(vehicles[k].name) + " for " + ui::thousands(price) + " coins";
        };
        auto [yes, no] = answers(c, "BUY", kGreen, "icon_coin", "CANCEL");
        onClick(yes, [m, buy] {
            // Closed before the purchase runs, so the question is no longer up when BT_Buy_Click
            // shows its outcome.
            buy->SetActive(false);
            m->BT_Buy_Click();
        });
        onClick(no, [m, buy] {
            m->BT_Click_Sound();
            buy->SetActive(false);
        });
    }
    menu.buy_Obj = buy;

    GameObject* notEnough = dialog(canvas, "not_enough_Obj", {900, 500});
    {
        Transform* c = cardOf(notEnough);
        label(c, "Title", "NOT ENOUGH COINS", 60, {0.5f, 1}, {0, -90}, {840, 80}, kGold);
        label(c, "Message", "Harvest more, or watch a video for 500 coins.", 36, {0.5f, 1}, {0, -180},
              {840, 60}, kInk);
        auto [yes, no] = answers(c, "FREE 500", kBlue, "icon_video", "OK");
        onClick(yes, [m, notEnough] {
            m->BT_Click_Sound();
            // The dialog goes first, so it does not lie over the home screen or garage once the
            // video has been asked for.
            notEnough->SetActive(false);
            m->Show_Reward_AD();
        });
        onClick(no, [m, notEnough] {
            m->BT_Click_Sound();
            notEnough->SetActive(false);
        });
    }
    menu.not_enough_Obj = notEnough;

    GameObject* forced = dialog(canvas, "forcefully_Buy_Obj", {1000, 500});
    {
        Transform* c = cardOf(forced);
        label(c, "Title", "A BIGGER MACHINE", 60, {0.5f, 1}, {0, -90}, {940, 80}, kGold);
        // The text starts empty and nothing in this builder fills it, so the message has to be set
        // through this member before the dialog opens.
        menu.forcefullyTextMsg =
            label(c, "forcefullyTextMsg", "", 34, {0.5f, 1}, {0, -190}, {940, 100}, kInk);
        auto [yes, no] = answers(c, "GARAGE", kGreen, "icon_home", "CLOSE");
        onClick(yes, [m, forced] {
            m->BT_Click_Sound();
            forced->SetActive(false);
            // The home screen comes back first, so BT_Tractor_click runs with Splash_Obj shown,
            // just as it does from the GARAGE button there.
            ui::show(m->Splash_Obj, true);
            m->BT_Tractor_click();
        });
        onClick(no, [m, forced] {
            m->BT_Click_Sound();
            forced->SetActive(false);
            ui::show(m->Splash_Obj, true);
        });
    }
    menu.forcefully_Buy_Obj = forced;

    GameObject* soon = dialog(canvas, "commingSoon_Obj", {980, 500});
    {
        Transform* c = cardOf(soon);
        label(c, "Title", "EVERY FIELD HARVESTED!", 56, {0.5f, 1}, {0, -90}, {920, 80}, kGold);
        label(c, "Message", "New fields are coming soon. Until then, play them again.", 32, {0.5f, 1},
              {0, -180}, {920, 60}, kInk);
        // There is nothing to decide here, so a single centred button takes the place of the pair
        // from answers().
        Button* ok = button(c, "Ok", {0.5f, 0}, {0, 90}, {300, 110}, kGreen, "icon_check", "OK");
        onClick(ok, [m, soon] {
            m->BT_Click_Sound();
            soon->SetActive(false);
        });
    }
    menu.commingSoon_Obj = soon;
}

void buildLoading(Transform* canvas, Splash& menu) {
    GameObject* loading = layer("loading_obj", canvas);
    ui::image(loading, Color::hex(0x6FA84A));
    Transform* l = loading->transform();
    label(l, "Title", "Crop Train", 120, {0.5f, 0.5f}, {0, 170}, {1100, 160}, kDarkInk);
    label(l, "Caption", "Heading out to the field...", 44, {0.5f, 0.5f}, {0, 40}, {1000, 70}, kDarkInk);

    GameObject* bar = ui::object("Fill_Bar_Track", l);
    ui::rect(bar)->Place({0.5f, 0.5f}, {0, -80}, {820, 56});
    ui::image(bar, kTrack, "pill", false);
    GameObject* fill = ui::object("Fill_Bar", bar->transform());
    ui::rect(fill)->Stretch({6, 6}, {-6, -6});
    Image* fillImage = ui::image(fill, kGold, "pill", false);
    // As a filled image the bar keeps its full rect and shows a share of it from 0 to 1, so
    // progress is set through the fill amount and not by resizing.
    fillImage->type = Image::Type::Filled;
    fillImage->fillMethod = Image::FillMethod::Horizontal;
    fillImage->setFillAmount(0);

    // The qualified name is needed: the local variable is already in scope in its own initialiser
    // and would hide the function.
    Slider* slider = content::menu::slider(l, "slider", {0.5f, 0.5f}, {0, -170}, {820, 26}, kGreen);
    // It only displays progress, so the player must not be able to drag it.
    slider->setInteractable(false);
    Text* count = label(l, "Count_TXT", "0%", 56, {0.5f, 0.5f}, {0, -250}, {300, 80}, kDarkInk);

    loading->SetActive(false);
    // The script joins an object that is already hidden, and its three fields are set before the
    // screen can be shown.
    auto* script = loading->AddComponent<Loading_Script>();
    script->Fill_Bar = fillImage;
    script->Count_TXT = count;
    script->slider = slider;
    menu.loading_obj = loading;
}

}  // namespace

// The order of the calls sets the order of the canvas's children: home, selection, dialogs,
// loading, then the coin flight over them all. Moving a call changes what covers what.
Transform* BuildMenuScreens(Transform* canvas, Splash& menu, const MenuWorld& world) {
    GameObject* splashObj = layer("Splash_Obj", canvas);
    menu.Splash_Obj = splashObj;
    GameObject* levelObj = layer("Level_Obj", splashObj->transform());
    menu.Level_Obj = levelObj;
    buildLevelCard(levelObj->transform(), menu);
    buildHome(canvas, menu, splashObj);
    buildCoins(splashObj->transform(), menu);

    // chipLabel calls its source once while building, so shownVehicle() and shownLevel() are
    // already used here, before the models and prices below are handed over. They must cope with a
    // Splash whose lists are still empty.
    Transform* upgradeSpot = buildSelection(canvas, menu, world);
    buildDialogs(canvas, menu);
    buildLoading(canvas, menu);
    buildCoinFlight(canvas, menu);

    menu.playerVehicles = world.showroom;
    for (Animation* model : world.models) {
        menu.players.emplace_back(model);
    }
    menu.BUY_Particle_Obj = world.burst;
    menu.allPlants = world.sceneries;
    for (GameObject* scenery : world.levelSceneries) {
        menu.plants.emplace_back(scenery);
    }
    menu.priceOfVehicles.assign(kVehiclePrices.begin(), kVehiclePrices.end());
    // The list ends up exactly as long as the models. With 8 prices and 10 models the last two
    // cost the same as the eighth; with fewer models than prices the surplus is cut off.
    menu.priceOfVehicles.resize(world.models.size(), kVehiclePrices.back());
    return upgradeSpot;
}

}  // namespace content
