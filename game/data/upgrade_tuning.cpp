/*
 * Seeds the store with starting upgrade values and builds the keys they live under. The defaults
 * sit in a table with one row per vehicle, and write turns each range of a row into four entries.
 * WriteFirstRunDefaults checks a marker, writes the table and sets the marker last.
 */
#include "game/data/upgrade_tuning.h"

#include <array>

#include "engine/platform/save_store.h"
#include "game/data/save_keys.h"

namespace upgrade_tuning {

namespace {

struct Range {
    float value, min, max;
    int slot;
};

struct VehicleTuning {
    Range rollerSpeed;
    Range rollerSpike;
    Range tractorSpeed;
};

constexpr Range kRoller{8, 8, 15, 1};
constexpr Range kFastRoller{20, 20, 30, 1};
constexpr Range kSpike{1, 1, 5, 1};
// Vehicles 5 and 7 come with every spike fitted, though their spike value stays at 1.
constexpr Range kFullSpike{1, 1, 5, 5};
constexpr Range kSlow{6, 6, 8, 1};
constexpr Range kFast{7, 7, 9, 1};

// Row 0 is vehicle 1. The array takes its size from kVehicles, so raising that count without
// adding rows still compiles and leaves the new vehicles with zeros throughout.
constexpr std::array<VehicleTuning, kVehicles> kDefaults{{
    {kRoller, kSpike, kSlow},
    {kRoller, kSpike, kSlow},
    {kRoller, kSpike, kSlow},
    {kRoller, kSpike, kFast},
    {kFastRoller, kFullSpike, kFast},
    {kRoller, kSpike, kFast},
    {kFastRoller, kFullSpike, kFast},
    {kRoller, kSpike, kFast},
    {kRoller, kSpike, kFast},
    {kRoller, kSpike, kFast},
}};

// For base UPG_ROLLER_5 and suffix _SPEED this writes UPG_ROLLER_5_SPEED, then the same with _MIN,
// _MAX and _SLOT. The slot is an int, the rest floats, matching catalogueType.
void write(const std::string& base, const char* valueSuffix, const Range& r) {
    std::string value = base + valueSuffix;
    SaveStore::SetFloat(value, r.value);
    SaveStore::SetFloat(value + "_MIN", r.min);
    SaveStore::SetFloat(value + "_MAX", r.max);
    SaveStore::SetInt(value + "_SLOT", r.slot);
}

}  // namespace

std::string rollerSpeedKey(int n, std::string_view suffix) {
    return save_keys::compose("UPG_ROLLER_", n, "_SPEED", suffix);
}
std::string rollerSpikeKey(int n, std::string_view suffix) {
    return save_keys::compose("UPG_ROLLER_", n, "_SPIKE", suffix);
}
std::string tractorSpeedKey(int n, std::string_view suffix) {
    return save_keys::compose("UPG_TRACTOR_", n, "_SPEED", suffix);
}

void WriteFirstRunDefaults() {
    if (SaveStore::GetInt(std::string(kFirstRunMarker)) != 0) {
        return;
    }
    // The store sees the three families in this order: all roller speeds, all spikes, all tractor speeds.
    for (int n = 1; n <= kVehicles; ++n) {
        write(save_keys::compose("UPG_ROLLER_", n), "_SPEED", kDefaults[n - 1].rollerSpeed);
    }
    for (int n = 1; n <= kVehicles; ++n) {
        write(save_keys::compose("UPG_ROLLER_", n), "_SPIKE", kDefaults[n - 1].rollerSpike);
    }
    for (int n = 1; n <= kVehicles; ++n) {
        write(save_keys::compose("UPG_TRACTOR_", n), "_SPEED", kDefaults[n - 1].tractorSpeed);
    }
    // Set after the table: a run cut short before this leaves the marker unset, so the next call
    // writes everything again.
    SaveStore::SetInt(std::string(kFirstRunMarker), 100);
}

}  // namespace upgrade_tuning
