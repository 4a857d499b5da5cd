/*
 * Keeps the preset table, the current level and the listeners told of level changes in one object,
 * built on first use and shared by all the calls without a lock. A level is an index into the
 * presets, and names() runs in the same order. The automatic flag and its ceiling are only stored
 * here; setting them does not move the level.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>

#include "engine/core/log.h"

namespace {

// The order matters: the last preset is the starting level, and the one reset() returns to.
std::vector<QualityPreset> makePresets() {
    return {
        {"Low", false, 0, 0.0f, 0, 0.5f, 0.5f, false, false},
        {"Medium", true, 1024, 40.0f, 2, 0.6f, 0.6f},
        {"High", true, 1024, 50.0f, 4, 0.7f, 0.7f},
    };
}

struct Quality {
    std::vector<QualityPreset> presets = makePresets();
    std::vector<std::string> names;
    int level = 0;
    bool automatic = false;
    int ceiling = 0;
    int nextId = 1;
    std::vector<std::pair<int, QualitySettings::Listener>> listeners;

    Quality() {
        for (const auto& p : presets) {
            names.push_back(p.name);
        }
        level = static_cast<int>(presets.size()) - 1;
    }
};

Quality& quality() {
    static Quality q;
    return q;
}

constexpr float kFloorWidth = 1280.0f;

}  // namespace

// Above 1280 wide the floor shrinks so that the lowest rendered width stays put: 0.6 at 2560
// becomes 0.3, which is 768 pixels, the same as 0.6 of 1280.
float QualityPreset::renderScaleFloor(int width) const {
    if (static_cast<float>(width) <= kFloorWidth) {
        return minRenderScale;
    }
    return std::min(minRenderScale, minRenderScale * kFloorWidth / static_cast<float>(width));
}

const std::vector<std::string>& QualitySettings::names() {
    return quality().names;
}

int QualitySettings::presetCount() {
    return static_cast<int>(quality().presets.size());
}

const QualityPreset& QualitySettings::preset(int index) {
    const auto& presets = quality().presets;
    return presets[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(presets.size()) - 1))];
}

int QualitySettings::GetQualityLevel() {
    return quality().level;
}

void QualitySettings::SetQualityLevel(int index) {
    Quality& q = quality();
    int top = static_cast<int>(q.presets.size()) - 1;
    int level = std::clamp(index, 0, top);
    if (level != index) {
        Debug::LogWarning("quality level " + std::to_string(index) + " does not exist; using " +
                          std::to_string(level) + " (\"" + q.names[static_cast<size_t>(level)] + "\")");
    }
    if (level == q.level) {
        return;
    }
    int previous = q.level;
    // Stored before the walk, so a listener that asks for the level gets the new one.
    q.level = level;
    auto listeners = q.listeners;  // a listener may subscribe or leave while we walk
    for (auto& [id, listener] : listeners) {
        // Checked against the live list: a listener removed by an earlier one is not called, and
        // one added during the walk waits for the next change.
        bool stillThere = std::any_of(q.listeners.begin(), q.listeners.end(),
                                      [id = id](const auto& entry) { return entry.first == id; });
        if (stillThere && listener) {
            listener(previous, level);
        }
    }
}

void QualitySettings::SetAutomatic(bool on, int ceiling) {
    Quality& q = quality();
    q.automatic = on;
    q.ceiling = std::clamp(ceiling, 0, static_cast<int>(q.presets.size()) - 1);
}

bool QualitySettings::IsAutomatic() {
    return quality().automatic;
}

int QualitySettings::AutomaticCeiling() {
    return quality().ceiling;
}

int QualitySettings::addListener(Listener listener) {
    Quality& q = quality();
    int id = q.nextId++;
    q.listeners.emplace_back(id, std::move(listener));
    return id;
}

void QualitySettings::removeListener(int id) {
    auto& listeners = quality().listeners;
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

void QualitySettings::reset() {
    // Listeners are dropped without being told of the level change. nextId runs on, so an id from
    // before cannot remove a later listener.
    Quality& q = quality();
    q.level = static_cast<int>(q.presets.size()) - 1;
    q.automatic = false;
    q.ceiling = 0;
    q.listeners.clear();
}
