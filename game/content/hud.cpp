/*
 * Builds the match HUD: a scaled canvas holding the stick area and a panel with the clock, the
 * level progress bar and the standings. BuildHud makes the canvas and both containers, then passes
 * one Hud by reference through the three build helpers, which record in it the objects the match
 * will drive. The caller gets that Hud back and does all later updates through it; nothing here
 * runs per frame.
 */
#include "game/content/hud.h"

#include <string>

#include "engine/core/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/content/palette.h"
#include "game/content/ui_kit.h"

namespace content {

namespace {

constexpr Color kPanel = Color::hex(0x2B2F36, 0.78f);
constexpr Color kInk = Color::hex(0xF1E6C8);
constexpr Color kDarkInk = Color::hex(0x2B2F36);

// Standings rows, top right: row r's box has its top edge at kFirstRowY - r * kRowStep.
constexpr float kFirstRowY = -150.0f;
// Boxes are 64 high, so a step of 76 leaves a gap of 12. The four tops from row 0 down are -150,
// -226, -302 and -378.
constexpr float kRowStep = 76.0f;
constexpr float kBoxRight = -110.0f;
constexpr Vector2 kBoxSize{300, 64};
constexpr float kLeaderStickOut = 24.0f;

GameObject* uiObject(std::string name, Transform* parent) {
    return ui::object(std::move(name), parent);
}
RectTransform* rectOf(GameObject* g) {
    return ui::rect(g);
}
Image* addImage(GameObject* g, Color color, std::string sprite = {}) {
    return ui::image(g, color, std::move(sprite));
}
// Labels never take a press meant for the stick or a button below them.
Text* addText(GameObject* g, std::string text, int size, TextAnchor alignment, Color color) {
    return ui::text(g, std::move(text), size, alignment, color);
}

// A label that fills its parent, inset by `inset` on every side.
Text* fillLabel(Transform* parent, std::string name, std::string text, int size, TextAnchor alignment,
                Color color, float inset = 0) {
    GameObject* g = uiObject(std::move(name), parent);
    // The second offset is negated because it is measured from the parent's upper right corner; a
    // positive inset therefore shrinks the label on all four sides.
    rectOf(g)->Stretch({inset, inset}, {-inset, -inset});
    return addText(g, std::move(text), size, alignment, color);
}

void buildClock(Transform* panel, Hud& hud) {
    GameObject* box = uiObject("TimeBox", panel);
    rectOf(box)->Place({0.5f, 1}, {0, -24}, {240, 88});
    addImage(box, Color::hex(0xF1E6C8, 0.92f), "rounded_panel")->raycastTarget = false;
    auto* pulse = box->AddComponent<Animation>();
    // The box stays still until the holder of hud.timeBox plays the "pulse" clip.
    pulse->playAutomatically = false;
    pulse->AddClip(AnimationClip::Pulse("pulse", 0.5f, 0.15f));
    hud.timeBox = pulse;
    hud.timerText = fillLabel(box->transform(), "TimerText", "00:00", 56, TextAnchor::MiddleCenter, kDarkInk);
}

void buildLevelProgress(Transform* panel, Hud& hud) {
    GameObject* frame = uiObject("LevelProgress", panel);
    rectOf(frame)->Place({0, 1}, {32, -32}, {560, 60});
    addImage(frame, kPanel, "pill_frame")->raycastTarget = false;

    GameObject* bar = uiObject("LVL_Progressbar", frame->transform());
    rectOf(bar)->Stretch({6, 6}, {-6, -6});
    Image* fill = addImage(bar, paint::kMeadowGreen.color, "pill");
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->setFillAmount(0);
    fill->raycastTarget = false;
    hud.progressBar = fill;
    // Made after the bar and as its sibling, so the count is drawn over the fill and is not cut
    // off with it.
    hud.progressText =
        fillLabel(frame->transform(), "LVL_Progress_TXT", "0/0", 34, TextAnchor::MiddleCenter, kInk);
}

// Works in two passes. The first fixes the rows, their positions and rank badges; the second makes
// one coloured box per slot. A slot belongs to a competitor and a row to a rank, so the two
// indices agree only at the start.
void buildStandings(Transform* panel, Hud& hud) {
    GameObject* standings = uiObject("Standings", panel);
    rectOf(standings)->Stretch();
    Transform* s = standings->transform();

    // Slot colours by index. Four are listed, so raising kStandingsSlots needs more colours here,
    // and lowering it below four does not compile.
    const Color slotColors[kStandingsSlots] = {paint::kCombineGold.color, paint::kHarvestBlue.color,
                                               paint::kTeal.color, paint::kPlum.color};
    for (int r = 0; r < kStandingsSlots; ++r) {
        const float y = kFirstRowY - kRowStep * static_cast<float>(r);
        // Appended, not assigned by index, so this must run once on a fresh Hud. The second pass
        // reads these values to place the boxes.
        hud.yPosOfBoxes.push_back(y);
        // Row 0 gets -110 - 300 - 24 = -434 and the others -410, so the leader's box stands 24
        // further out than the rest.
        hud.xPosOfBoxes.push_back(kBoxRight - kBoxSize.x - (r == 0 ? kLeaderStickOut : 0.0f));

        // Badges hang under the standings and not under a box, so the rank numbers stay in place
        // while boxes change rows.
        GameObject* badge = uiObject("Rank_" + std::to_string(r + 1), s);
        rectOf(badge)->Place({1, 1}, {-24, y}, {72, kBoxSize.y});
        addImage(badge, kPanel, "circle")->raycastTarget = false;
        hud.stateNoText[static_cast<std::size_t>(r)] =
            fillLabel(badge->transform(), "stateNoText", "", 36, TextAnchor::MiddleCenter, kInk);
    }
    for (int slot = 0; slot < kStandingsSlots; ++slot) {
        GameObject* box = uiObject("CollectionBox_" + std::to_string(slot + 1), s);
        // Every box starts on its own slot's row; the ranking moves it from there.
        rectOf(box)->Place({1, 1}, {kBoxRight, hud.yPosOfBoxes[static_cast<std::size_t>(slot)]}, kBoxSize);
        addImage(box, slotColors[slot], "rounded_panel")->raycastTarget = false;
        const std::string who = slot == 0 ? "YOU" : "RIVAL " + std::to_string(slot);
        GameObject* name = uiObject("Name", box->transform());
        // In a box 300 wide the name spans 16 to 150 and the percentage 140 to 284. They overlap
        // by 10 but are aligned to opposite sides.
        rectOf(name)->Stretch({16, 0}, {-150, 0});
        addText(name, who, 28, TextAnchor::MiddleLeft, kDarkInk);
        GameObject* percent = uiObject("collectionText", box->transform());
        rectOf(percent)->Stretch({140, 0}, {-16, 0});
        hud.collectionText[static_cast<std::size_t>(slot)] =
            addText(percent, "0.00%", 32, TextAnchor::MiddleRight, kDarkInk);
        // Boxes start hidden, and the match shows the ones it uses through hud.collectionBoxes.
        box->SetActive(false);
        hud.collectionBoxes[static_cast<std::size_t>(slot)] = box;
    }
}

}  // namespace

Hud BuildHud() {
    Hud hud;
    GameObject* canvasObject = uiObject("HUD", nullptr);
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->uiScaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 0.5f;
    rectOf(canvasObject)->Stretch();
    hud.canvas = canvasObject;

    // Below the panel in drawing order: the stick is dragged anywhere over the lower part of the screen.
    // It takes no pointer hits itself, so the press reaches the stick.
    GameObject* stick = uiObject("joyStickArea", canvasObject->transform());
    rectOf(stick)->Stretch();
    // Stretch spans the whole parent first; lowering the top anchor afterwards leaves the bottom
    // 62 percent, about 670 of 1080 units.
    rectOf(stick)->setAnchorMax({1, 0.62f});
    addImage(stick, Color::clear())->raycastTarget = false;
    hud.joyStickArea = stick;

    // The stick area is a sibling of this panel, so hiding hud.gamePanel removes the clock,
    // progress and standings but not the stick.
    GameObject* panel = uiObject("GamePanel", canvasObject->transform());
    rectOf(panel)->Stretch();
    hud.gamePanel = panel;
    buildClock(panel->transform(), hud);
    buildLevelProgress(panel->transform(), hud);
    buildStandings(panel->transform(), hud);
    return hud;
}

}  // namespace content
