/*
 * Turns the saved choice into a preset index: Apply reads it through Stored, maps it with LevelOf,
 * and returns the index that ShowLighting takes as its level.
 */
#include "game/settings/graphics_quality.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/platform/save_store.h"
#include "engine/render/quality_settings.h"

namespace graphics_quality {

Choice Stored() {
    const int v = SaveStore::GetInt(kKey);
    if (v < static_cast<int>(Choice::Auto) || v > static_cast<int>(Choice::High)) {
        Debug::LogWarning("stored graphics quality " + std::to_string(v) + " is not a choice; using Auto");
        // The save keeps the bad number, so later reads warn again until Store replaces it.
        return Choice::Auto;
    }
    return static_cast<Choice>(v);
}

void Store(Choice choice) {
    SaveStore::SetInt(kKey, static_cast<int>(choice));
}

int AutomaticLevel(int memoryMb) {
    // The limit is inclusive: 2048 gives 0 and 2049 gives 2, so Auto never lands on Medium.
    return memoryMb <= kLowMemoryMb ? 0 : 2;
}

int LevelOf(Choice choice) {
    // Auto occupies 0, so the fixed choices sit one above their preset: High, 3, gives 2.
    return choice == Choice::Auto ? AutomaticLevel(Device::systemMemorySize()) : static_cast<int>(choice) - 1;
}

int Apply() {
    const int level = LevelOf(Stored());
    QualitySettings::SetQualityLevel(level);
    return level;
}

void ShowLighting(int level, GameObject* light, GameObject* shadowLight) {
    const bool shadows = level > 0;
    // Either light may be null; the other is still switched.
    if (light) {
        light->SetActive(!shadows);
    }
    if (shadowLight) {
        shadowLight->SetActive(shadows);
    }
}

std::string Label(Choice choice) {
    static const char* const kNames[] = {"LOW", "MEDIUM", "HIGH"};
    if (choice == Choice::Auto) {
        return std::string("AUTO (") + kNames[LevelOf(choice)] + ")";
    }
    return kNames[LevelOf(choice)];
}

Choice Next(Choice choice) {
    // High wraps to Auto: (3 + 1) % 4 is 0. The 4 must match the number of choices.
    return static_cast<Choice>((static_cast<int>(choice) + 1) % 4);
}

}  // namespace graphics_quality
