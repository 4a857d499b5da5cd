#include "game/content/screens/hud.h"

#include <array>
#include <cstdlib>
#include <string>

#include "engine/core/animation.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/art/palette.h"
#include "game/content/decor/decor_name_bars.h"
#include "game/content/templates/vehicle_templates.h"
#include "game/match/game_manager.h"
#include "game/vehicles/tractor_movement.h"

namespace content {

namespace {

constexpr Color kPanel = Color::hex(0x2B2F36, 0.78f);
constexpr Color kInk = Color::hex(0xF1E6C8);
constexpr Color kDarkInk = Color::hex(0x2B2F36);

// Standings rows, top right: row r's box has its top edge at kFirstRowY - r * kRowStep.
constexpr float kFirstRowY = -150.0f;
constexpr float kRowStep = 76.0f;
constexpr float kBoxRight = -110.0f;
constexpr Vector2 kBoxSize{300, 64};
constexpr float kLeaderStickOut = 24.0f;

// A label that fills its parent, inset by `inset` on every side.
Text* fillLabel(Transform* parent, std::string name, std::string text, int size, TextAnchor alignment,
                Color color, float inset = 0) {
    GameObject* g = ui::object(std::move(name), parent);
    ui::rect(g)->Stretch({inset, inset}, {-inset, -inset});
    return ui::text(g, std::move(text), size, alignment, color);
}

void buildClock(Transform* panel, Hud& hud) {
    GameObject* box = ui::object("TimeBox", panel);
    ui::rect(box)->Place({0.5f, 1}, {0, -24}, {240, 88});
    ui::image(box, Color::hex(0xF1E6C8, 0.92f), "rounded_panel", false);
    auto* pulse = box->AddComponent<Animation>();
    pulse->playAutomatically = false;
    pulse->AddClip(AnimationClip::Pulse("pulse", 0.5f, 0.15f));
    hud.timeBox = pulse;
    hud.timerText = fillLabel(box->transform(), "TimerText", "00:00", 56, TextAnchor::MiddleCenter, kDarkInk);
}

// Under the clock: the pickups of this match against the level's target, with what it counts.
void buildLevelProgress(Transform* panel, Hud& hud) {
    GameObject* frame = ui::object("LevelProgress", panel);
    ui::rect(frame)->Place({0.5f, 1}, {0, -124}, {640, 60});
    ui::image(frame, kPanel, "pill_frame", false);

    GameObject* bar = ui::object("LVL_Progressbar", frame->transform());
    ui::rect(bar)->Stretch({6, 6}, {-6, -6});
    Image* fill = ui::image(bar, paint::kMeadowGreen.color, "pill");
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->setFillAmount(0);
    fill->raycastTarget = false;
    hud.progressBar = fill;
    fillLabel(frame->transform(), "Caption", "CROPS TO COMPLETE", 28, TextAnchor::MiddleLeft, kInk, 24);
    GameObject* count = ui::object("LVL_Progress_TXT", frame->transform());
    ui::rect(count)->Stretch({24, 0}, {-24, 0});
    hud.progressText = ui::text(count, "0/0", 34, TextAnchor::MiddleRight, kInk);
}

// Luminance decides whether a box's label reads in dark or light ink.
Color inkOn(Color c) {
    const float y = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    return y > 0.45f ? kDarkInk : kInk;
}

// A vehicle's own colour, from the template it was made from ("Player_3", "Opponent_5").
bool liveryColor(const std::string& name, Color& out) {
    auto numberAfter = [&name](const std::string& prefix) {
        return name.rfind(prefix, 0) == 0 ? std::atoi(name.c_str() + prefix.size()) : 0;
    };
    const int player = numberAfter("Player_");
    const int opponent = numberAfter("Opponent_");
    if (player >= 1 && player <= static_cast<int>(playerVehicles().size())) {
        out = playerVehicles()[static_cast<std::size_t>(player - 1)].livery.body.color;
        return true;
    }
    if (opponent >= 1 && opponent <= static_cast<int>(opponentVehicles().size())) {
        out = opponentVehicles()[static_cast<std::size_t>(opponent - 1)].livery.body.color;
        return true;
    }
    return false;
}

// Keeps the standings honest about who is in the match: each box in its vehicle's colour under the name on
// its name bar, and as many rank badges as there are vehicles.
class StandingsLook : public Component {
public:
    std::array<Ref<GameObject>, kStandingsSlots> boxes;
    std::array<Ref<Image>, kStandingsSlots> fills;
    std::array<Ref<Text>, kStandingsSlots> names, percents;
    std::array<Ref<GameObject>, kStandingsSlots> badges;

    void showBarName(std::size_t slot) {
        if (slot == 0 || !names[slot]) {
            return;  // the player's row says YOU
        }
        if (!bars_) {
            GameObject* g = GameObject::Find("OpponentNameBars");
            bars_ = g ? g->GetComponent<OpponentNameBars>() : nullptr;
        }
        const GameObject* bar = bars_ ? bars_->bar(static_cast<int>(slot)) : nullptr;
        const Text* barName = bar ? bar->GetComponent<Text>() : nullptr;
        if (barName && names[slot]->text() != barName->text()) {
            names[slot]->setText(barName->text());
        }
    }

    void Update() override {
        const GameManager* gm = GameManager::instance.get();
        for (std::size_t i = 0; i < kStandingsSlots; ++i) {
            const bool used = boxes[i] && boxes[i]->activeSelf();
            if (badges[i] && badges[i]->activeSelf() != used) {
                badges[i]->SetActive(used);
            }
            if (!gm || i >= gm->vehicles().size() || !gm->vehicles()[i] || !fills[i]) {
                continue;
            }
            showBarName(i);
            Color c;
            if (!liveryColor(gm->vehicles()[i]->gameObject()->name(), c) || fills[i]->color == c) {
                continue;
            }
            fills[i]->color = c;
            for (const Ref<Text>& label : {names[i], percents[i]}) {
                if (label) {
                    label->color = inkOn(c);
                }
            }
        }
    }

private:
    Ref<OpponentNameBars> bars_;
};

void buildStandings(Transform* panel, Hud& hud) {
    GameObject* standings = ui::object("Standings", panel);
    ui::rect(standings)->Stretch();
    Transform* s = standings->transform();

    auto* look = standings->AddComponent<StandingsLook>();
    // Until the vehicles are there, a neutral colour: the boxes take their vehicles' colours at once.
    const Color waiting = Color::hex(0xB8B2A2);
    for (int r = 0; r < kStandingsSlots; ++r) {
        const float y = kFirstRowY - kRowStep * static_cast<float>(r);
        hud.yPosOfBoxes.push_back(y);
        hud.xPosOfBoxes.push_back(kBoxRight - kBoxSize.x - (r == 0 ? kLeaderStickOut : 0.0f));

        // The place itself: the box that slides in beside it holds that rank.
        GameObject* badge = ui::object("Rank_" + std::to_string(r + 1), s);
        ui::rect(badge)->Place({1, 1}, {-24, y}, {72, kBoxSize.y});
        ui::image(badge, r == 0 ? Color::hex(0xE8B923) : kPanel, "circle", false);
        fillLabel(badge->transform(), "Rank", std::to_string(r + 1), 36, TextAnchor::MiddleCenter,
                  r == 0 ? kDarkInk : kInk);
        badge->SetActive(false);
        look->badges[static_cast<std::size_t>(r)] = badge;
    }
    for (int slot = 0; slot < kStandingsSlots; ++slot) {
        GameObject* box = ui::object("CollectionBox_" + std::to_string(slot + 1), s);
        // Every box starts on its own slot's row; the ranking moves it from there.
        ui::rect(box)->Place({1, 1}, {kBoxRight, hud.yPosOfBoxes[static_cast<std::size_t>(slot)]}, kBoxSize);
        const auto k = static_cast<std::size_t>(slot);
        Image* fill = ui::image(box, waiting, "rounded_panel");
        fill->raycastTarget = false;
        const std::string who = slot == 0 ? "YOU" : "RIVAL " + std::to_string(slot);
        GameObject* name = ui::object("Name", box->transform());
        // Room for the longest rival's name beside the widest share ("100.00%") on one line each.
        ui::rect(name)->Stretch({16, 0}, {-110, 0});
        Text* nameText = ui::text(name, who, 26, TextAnchor::MiddleLeft, kDarkInk);
        GameObject* percent = ui::object("collectionText", box->transform());
        ui::rect(percent)->Stretch({110, 0}, {-16, 0});
        hud.collectionText[k] = ui::text(percent, "0.00%", 32, TextAnchor::MiddleRight, kDarkInk);
        box->SetActive(false);
        hud.collectionBoxes[k] = box;
        look->boxes[k] = box;
        look->fills[k] = fill;
        look->names[k] = nameText;
        look->percents[k] = hud.collectionText[k];
    }
}

}  // namespace

Hud BuildHud() {
    Hud hud;
    GameObject* canvasObject = ui::canvas("HUD", 0);
    hud.canvas = canvasObject;

    // Below the panel in drawing order: the stick is dragged anywhere over the lower part of the screen.
    // It takes no pointer hits itself, so the press reaches the stick.
    GameObject* stick = ui::object("joyStickArea", canvasObject->transform());
    ui::rect(stick)->Stretch();
    ui::rect(stick)->setAnchorMax({1, 0.62f});
    ui::image(stick, Color::clear(), {}, false);
    hud.joyStickArea = stick;

    GameObject* panel = ui::object("GamePanel", canvasObject->transform());
    ui::rect(panel)->Stretch();
    hud.gamePanel = panel;
    buildClock(panel->transform(), hud);
    buildLevelProgress(panel->transform(), hud);
    buildStandings(panel->transform(), hud);
    return hud;
}

}  // namespace content
