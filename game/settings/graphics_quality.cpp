/*
 * Turns a graphics choice into a preset level and keeps the match's lights in step with it. Stored
 * finds the choice, LevelOf maps it to a level and Apply passes it to QualitySettings, which holds
 * the level in force. ShowLighting registers a listener there, so later level changes reach the
 * lights without another call.
 */
#include "game/settings/graphics_quality.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/platform/device.h"
#include "engine/platform/save_store.h"
#include "engine/render/quality_settings.h"

namespace graphics_quality {

namespace {

// The match's two lights, switched again whenever Auto moves the preset.
struct Lighting {
    Ref<GameObject> light, shadowLight;
    int listener = 0;
};

Lighting& lighting() {
    static Lighting l;
    return l;
}

// One light is on at a time: the shadow light when the preset has shadows, the plain one
// otherwise. Either may be missing and is then skipped.
void showLighting(int level) {
    const bool shadows = QualitySettings::preset(level).shadows;
    if (GameObject* light = lighting().light.get()) {
        light->SetActive(!shadows);
    }
    if (GameObject* shadowLight = lighting().shadowLight.get()) {
        shadowLight->SetActive(shadows);
    }
}

}  // namespace

// Empty means the saved setting counts. It lives in memory only, so a choice made for this run is
// never written to the store.
std::optional<Choice>& runChoice() {
    static std::optional<Choice> choice;
    return choice;
}

Choice Stored() {
    if (runChoice()) {
        return *runChoice();
    }
    const int v = SaveStore::GetInt(kKey);
    if (v < static_cast<int>(Choice::Auto) || v > static_cast<int>(Choice::High)) {
        Debug::LogWarning("stored graphics quality " + std::to_string(v) + " is not a choice; using Auto");
        return Choice::Auto;
    }
    return static_cast<Choice>(v);
}

void Store(Choice choice) {
    // A run choice would hide the new setting from Stored, so it is dropped first.
    runChoice().reset();
    SaveStore::SetInt(kKey, static_cast<int>(choice));
}

void SetRunChoice(Choice choice) {
    runChoice() = choice;
}

std::optional<Choice> Parse(std::string_view name) {
    static constexpr std::string_view kNames[] = {"auto", "low", "medium", "high"};
    for (int i = 0; i < 4; ++i) {
        if (name == kNames[i]) {
            // The position in kNames is the enum value, so the names must stay in the enum's
            // order.
            return static_cast<Choice>(i);
        }
    }
    return std::nullopt;
}

int AutomaticLevel(int memoryMb) {
    // Auto never starts at the middle preset, and memory exactly at the limit counts as low.
    return memoryMb <= kLowMemoryMb ? 0 : 2;
}

int LevelOf(Choice choice) {
    // Choices sit one above their levels because Auto takes 0: Low is 1 and gives level 0, High is
    // 3 and gives 2.
    return choice == Choice::Auto ? AutomaticLevel(Device::systemMemorySize()) : static_cast<int>(choice) - 1;
}

int Apply() {
    const Choice choice = Stored();
    if (choice != Choice::Auto) {
        QualitySettings::SetAutomatic(false, 0);
        QualitySettings::SetQualityLevel(LevelOf(choice));
        return QualitySettings::GetQualityLevel();
    }
    // Auto starts at what the memory allows and keeps what the renderer found since, match to match.
    const int ceiling = AutomaticLevel(Device::systemMemorySize());
    // Has to be asked before SetAutomatic below, which would make both tests false and lose the
    // switch from a fixed choice to Auto.
    if (!QualitySettings::IsAutomatic() || QualitySettings::AutomaticCeiling() != ceiling) {
        QualitySettings::SetQualityLevel(ceiling);
    }
    QualitySettings::SetAutomatic(true, ceiling);
    return QualitySettings::GetQualityLevel();
}

void ShowLighting(int level, GameObject* light, GameObject* shadowLight) {
    Lighting& l = lighting();
    l.light = Ref<GameObject>(light);
    l.shadowLight = Ref<GameObject>(shadowLight);
    // The previous match's listener goes first, so repeated matches do not pile up listeners.
    QualitySettings::removeListener(l.listener);
    l.listener = QualitySettings::addListener([](int, int current) { showLighting(current); });
    // The listener hears later changes only, so the current level is applied by hand.
    showLighting(level);
}

std::string Label(Choice choice) {
    static const char* const kNames[] = {"LOW", "MEDIUM", "HIGH"};
    if (choice == Choice::Auto) {
        // With Auto in force this shows the level now in use; otherwise, the level Auto would
        // start at.
        const int level =
            QualitySettings::IsAutomatic() ? QualitySettings::GetQualityLevel() : LevelOf(choice);
        return std::string("AUTO (") + kNames[level] + ")";
    }
    return kNames[LevelOf(choice)];
}

Choice Next(Choice choice) {
    // Wraps from High (3) back to Auto (0).
    return static_cast<Choice>((static_cast<int>(choice) + 1) % 4);
}

}  // namespace graphics_quality
