/*
 * Builds one button that shows the stored quality; a press moves it to the next choice, stores
 * that, applies it and rewrites the caption. The two public overloads share that button and differ
 * only in the row they ask for and the place it takes there.
 */
#include "game/content/screens/quality_row.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/screens/menu_settings.h"
#include "game/content/screens/pause_panel.h"
#include "game/match/game_manager.h"
#include "game/settings/graphics_quality.h"

namespace content {

namespace {

constexpr Color kChoice = Color::hex(0x1C1F24);
constexpr Color kInk = Color::hex(0xF1E6C8);

void quality(Transform* parent, Vector2 anchor, Vector2 at, Vector2 size) {
    Button* b = ui::button(parent, "QualityChoice", anchor, at, size, kChoice,
                           graphics_quality::Label(graphics_quality::Stored()), kInk);
    // The panels are built hidden.
    Text* caption = b->gameObject()->GetComponentInChildren<Text>(true);
    // The stored choice is read again at each press, so the step starts from whatever was stored
    // last. Apply takes no argument, so the new choice has to be stored before it runs.
    b->onClick.addListener(b, [caption] {
        const graphics_quality::Choice next = graphics_quality::Next(graphics_quality::Stored());
        graphics_quality::Store(next);
        // In a match the picture changes at once, lighting included.
        const int level = graphics_quality::Apply();
        // Without a match there is no manager, and only the lighting step is skipped.
        if (GameManager* gm = GameManager::instance.get()) {
            graphics_quality::ShowLighting(level, gm->light.get(), gm->shadowLight.get());
        }
        if (caption) {
            caption->setText(graphics_quality::Label(next));
        }
    });
}

}  // namespace

void AddQualityRow(SettingsPanel& settings) {
    Transform* row = AddSettingsRow(settings, "QualityRow", "QUALITY", "icon_star");
    quality(row, {0, 0.5f}, {kRowControlsX, 0}, {510, 72});
}

void AddQualityRow(PausePanel& pause) {
    quality(AddPauseRow(pause, "QUALITY"), {0.5f, 0.5f}, {0, 0}, {560, 72});
}

}  // namespace content
