/*
 * Recognises the keys that belong in the store and names the type each goes with. A key is first
 * compared with the fixed table, then tried against the composed families by eating a local view
 * from the left: prefix, bounded number, tail. Whatever does not fit to the last character gets no
 * type. Nothing here is mutable between calls, so their order does not matter.
 */
#include "game/data/save_key_catalogue.h"
#include "game/data/game_counts.h"

#include <array>
#include <charconv>

#include "game/data/crop_kinds.h"

namespace save_keys {

namespace {

struct Fixed {
    std::string_view key;
    SaveType type;
};

constexpr std::array<Fixed, 12> kFixed{{
    {"Default_Values", SaveType::Int},
    {"Sound", SaveType::Float},
    {"Music", SaveType::Float},
    {"Current_Level", SaveType::Int},
    {"Level_Completed", SaveType::Int},
    {"Player_Index", SaveType::Int},
    {"Total_Coins", SaveType::Int},
    {"RateUS_Dialog_Open", SaveType::Int},
    {"Rate_Us_Complete", SaveType::Int},
    {"Repeat", SaveType::Int},
    {"RATE_CLICK", SaveType::Int},
    {"FirstTime_SHOP_DEFAULT_Value_SET_NEW", SaveType::Int},
}};

// Reads a plain decimal number in [lo, hi] off the front of `s`; no sign, no leading zeros.
bool takeNumber(std::string_view& s, int lo, int hi) {
    int n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    const auto used = static_cast<size_t>(end - s.data());
    // Overflow arrives as an error code, so a number too long for an int is refused rather than
    // wrapped. The length test lets a bare 0 through but turns down 03. On refusal `s` is left as
    // it was.
    if (ec != std::errc() || used == 0 || (used > 1 && s.front() == '0') || n < lo || n > hi) {
        return false;
    }
    s.remove_prefix(used);
    return true;
}

bool take(std::string_view& s, std::string_view prefix) {
    if (!s.starts_with(prefix)) {
        return false;
    }
    s.remove_prefix(prefix.size());
    return true;
}

constexpr int kLevels = game_counts::kLevels;
constexpr int kVehicles = game_counts::kVehicles;

// The tail of an upgrade key after its vehicle number: "_SPEED", "_SPEED_MIN", "_SPIKE_SLOT", …
std::optional<SaveType> upgradeTail(std::string_view tail, bool roller) {
    // Tractors have no spike family, so UPG_TRACTOR_3_SPIKE gets no type. A match shortens `tail`:
    // _SPEED_MIN becomes _MIN, and an empty rest is the current value.
    if (!(take(tail, "_SPEED") || (roller && take(tail, "_SPIKE")))) {
        return std::nullopt;
    }
    if (tail.empty() || tail == "_MIN" || tail == "_MAX") {
        return SaveType::Float;
    }
    if (tail == "_SLOT") {
        return SaveType::Int;
    }
    return std::nullopt;
}

}  // namespace

std::optional<SaveType> catalogueType(std::string_view key) {
    for (const Fixed& f : kFixed) {
        if (key == f.key) {
            return f.type;
        }
    }
    std::string_view s = key;
    if (take(s, "Car_")) {
        return takeNumber(s, 1, kVehicles) && s == "_Own" ? std::optional(SaveType::Int) : std::nullopt;
    }
    // The && chain must keep its order, as each step eats what the one before left. Levels count
    // from 0 but crop kinds from 1, so PlayerCollection_0_0 is refused.
    if (take(s, "PlayerCollection_")) {
        return takeNumber(s, 0, kLevels - 1) && take(s, "_") && takeNumber(s, 1, kCropKindCount) && s.empty()
                   ? std::optional(SaveType::Int)
                   : std::nullopt;
    }
    if (take(s, "Old_Collection_")) {
        return takeNumber(s, 0, kLevels - 1) && s.empty() ? std::optional(SaveType::Int) : std::nullopt;
    }
    if (take(s, "Old_Progress_")) {
        return takeNumber(s, 0, kLevels - 1) && s.empty() ? std::optional(SaveType::Float) : std::nullopt;
    }
    if (take(s, "Lvl_")) {
        return takeNumber(s, 0, kLevels - 1) && s == "_Show" ? std::optional(SaveType::Int) : std::nullopt;
    }
    const bool roller = take(s, "UPG_ROLLER_");
    if (roller || take(s, "UPG_TRACTOR_")) {
        return takeNumber(s, 1, kVehicles) ? upgradeTail(s, roller) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace save_keys
