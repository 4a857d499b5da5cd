/*
 * Answers how much memory the device has and holds the graphics quality level with its listeners.
 * Memory comes from the override if one is set, else from a single cached reading that tries
 * sysconf first and then /proc/meminfo. The override and the quality state live in function-local
 * statics, built on first use. A requested level is clamped, stored if it differs, and then passed
 * to the listeners before the call returns.
 */
#include "engine/platform/device.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <optional>
#include <sstream>

#include "build_info.h"
#include "engine/core/log.h"

namespace {

constexpr long long kMb = 1024 * 1024;

int clampMb(long long mb) {
    return static_cast<int>(std::clamp<long long>(mb, 0, INT_MAX));
}

// MemTotal from /proc/meminfo, for systems where sysconf does not know the page count.
std::optional<int> meminfoMb() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        long long kb = 0;
        std::string unit;
        // Extraction stops at blanks, so the key keeps its colon. A line without a number and a
        // unit fails the test and is passed over; 16384000 kB gives 16000 MB.
        if (fields >> key >> kb >> unit && key == "MemTotal:" && unit == "kB" && kb > 0) {
            return clampMb(kb / 1024);
        }
    }
    return std::nullopt;
}

int readMachineMemoryMb() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) {
        // Widened before multiplying, as the byte count can exceed a 32-bit long: 1048576 pages of
        // 4096 bytes are 4096 MB.
        return clampMb(static_cast<long long>(pages) * pageSize / kMb);
    }
    if (auto mb = meminfoMb()) {
        return *mb;
    }
    Debug::LogWarning("system memory size could not be read; taking the device for a small one");
    return 0;
}

std::optional<int>& memoryOverride() {
    static std::optional<int> mb;
    return mb;
}

// A preset's position is its quality level and the last one is the default, so the order matters.
std::vector<QualityPreset> makePresets() {
    return {
        {"Low", false, 0, 0.0f, 0, 0.5f, 0.5f},
        {"Medium", true, 1024, 40.0f, 2, 0.6f, 0.6f},
        {"High", true, 1024, 50.0f, 4, 0.7f, 0.7f},
    };
}

struct Quality {
    std::vector<QualityPreset> presets = makePresets();
    std::vector<std::string> names;
    int level = 0;
    int nextId = 1;
    std::vector<std::pair<int, QualitySettings::Listener>> listeners;

    // Members are initialised before this body runs, so presets is already filled when the names
    // are copied from it.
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

}  // namespace

int Device::systemMemorySize() {
    const auto& o = memoryOverride();
    return o ? *o : machineMemoryMb();
}

int Device::machineMemoryMb() {
    static const int mb = readMachineMemoryMb();
    return mb;
}

bool Device::setMemoryOverrideMb(int mb) {
    if (mb < 1) {
        Debug::LogWarning("memory size " + std::to_string(mb) + " MB refused: it must be at least 1 MB");
        return false;
    }
    memoryOverride() = mb;
    return true;
}

void Device::clearMemoryOverride() {
    memoryOverride().reset();
}

const std::vector<std::string>& QualitySettings::names() {
    return quality().names;
}

int QualitySettings::presetCount() {
    return static_cast<int>(quality().presets.size());
}

const QualityPreset& QualitySettings::preset(int index) {
    const auto& presets = quality().presets;
    // The clamp needs at least one preset, since an upper bound of -1 below 0 is undefined.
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
    // Compared after clamping: asking for 7 at level 2 warns but tells no listener.
    if (level == q.level) {
        return;
    }
    int previous = q.level;
    // Stored before the calls, so a listener that asks for the level gets the new one.
    q.level = level;
    auto listeners = q.listeners;  // a listener may subscribe or leave while we walk
    for (auto& [id, listener] : listeners) {
        // Checked against the live list, so a listener removed by an earlier one is not called;
        // one added meanwhile waits for the next change.
        bool stillThere = std::any_of(q.listeners.begin(), q.listeners.end(),
                                      [id = id](const auto& entry) { return entry.first == id; });
        if (stillThere && listener) {
            listener(previous, level);
        }
    }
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
    Quality& q = quality();
    // Set directly, so no listener is told. nextId keeps counting, so an id from before the reset
    // does not match a later listener.
    q.level = static_cast<int>(q.presets.size()) - 1;
    q.listeners.clear();
}

namespace Application {
std::string_view productName() {
    return build_info::kProductName;
}
std::string_view identifier() {
    return build_info::kPackageId;
}
std::string_view companyName() {
    return build_info::kCompany;
}
std::string_view version() {
    return build_info::kVersion;
}
}  // namespace Application
