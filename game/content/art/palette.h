#pragma once
// One palette for everything the play scene draws: farm reds, field greens, sky blues and machine yellows,
// muted a little so the crops (coloured by their kinds) stand out against the vehicles and the scenery.
// Every renderer takes its material from here, so two parts of the same paint share one material.

#include <string_view>

#include "engine/core/math.h"
#include "engine/core/renderer.h"

namespace content {

struct Paint {
    std::string_view name;  // the material's name
    Color color;
    std::string_view texture{};  // the main texture, for the few paints that scroll or show a pattern
};

namespace paint {
// Machines.
inline constexpr Paint kTractorRed{"tractor_red", Color::hex(0xC8372D)};
inline constexpr Paint kDeepRed{"deep_red", Color::hex(0x8E2420)};
inline constexpr Paint kMeadowGreen{"meadow_green", Color::hex(0x3E8E41)};
inline constexpr Paint kForestGreen{"forest_green", Color::hex(0x2B5D34)};
inline constexpr Paint kHarvestBlue{"harvest_blue", Color::hex(0x2F6DB5)};
inline constexpr Paint kNavy{"navy", Color::hex(0x1F3A5F)};
inline constexpr Paint kCombineGold{"combine_gold", Color::hex(0xE8B923)};
inline constexpr Paint kPumpkinOrange{"pumpkin_orange", Color::hex(0xE07B24)};
inline constexpr Paint kTeal{"teal", Color::hex(0x2A9D8F)};
inline constexpr Paint kPlum{"plum", Color::hex(0x7B3F73)};
inline constexpr Paint kSilver{"silver", Color::hex(0xB8BEC4)};
inline constexpr Paint kGraphite{"graphite", Color::hex(0x3A3D42)};
inline constexpr Paint kCream{"cream", Color::hex(0xF1E6C8)};
inline constexpr Paint kTyre{"tyre", Color::hex(0x232323), "tread"};
inline constexpr Paint kChevron{"chevron", Color::hex(0xF2C230), "arrows"};
inline constexpr Paint kRim{"rim", Color::hex(0xD9D2B6)};
inline constexpr Paint kSteel{"steel", Color::hex(0x7D8790)};
inline constexpr Paint kChrome{"chrome", Color::hex(0xDCE3E8)};
inline constexpr Paint kGlass{"glass", Color::hex(0x9BC9E0, 0.8f)};
inline constexpr Paint kLamp{"lamp", Color::hex(0xFFE8A3)};
inline constexpr Paint kWood{"wood", Color::hex(0x9A6A3F)};
inline constexpr Paint kDarkWood{"dark_wood", Color::hex(0x6B4528)};

// Field and farm.
inline constexpr Paint kGrass{"grass", Color::hex(0x79B04A)};
inline constexpr Paint kSoil{"soil", Color::hex(0x8A5F3B)};
inline constexpr Paint kDarkSoil{"dark_soil", Color::hex(0x6E4A2E)};
inline constexpr Paint kRoad{"road", Color::hex(0x5E5A55)};
inline constexpr Paint kRoadLine{"road_line", Color::hex(0xE9E4D4)};
inline constexpr Paint kGravel{"gravel", Color::hex(0xA39C8E)};
inline constexpr Paint kBarnRed{"barn_red", Color::hex(0xA8322A)};
inline constexpr Paint kRoof{"roof", Color::hex(0x4A4F57)};
inline constexpr Paint kWhiteTrim{"white_trim", Color::hex(0xF4F1EA)};
inline constexpr Paint kLeaf{"leaf", Color::hex(0x4F8F3A)};
inline constexpr Paint kAutumnLeaf{"autumn_leaf", Color::hex(0xD2892E)};
inline constexpr Paint kPine{"pine", Color::hex(0x2F6B45)};
inline constexpr Paint kSnow{"snow", Color::hex(0xF3F6FA)};
inline constexpr Paint kBark{"bark", Color::hex(0x6A4B33)};
inline constexpr Paint kStone{"stone", Color::hex(0x8F8C86)};
inline constexpr Paint kHay{"hay", Color::hex(0xD8B75A)};
inline constexpr Paint kWater{"water", Color::hex(0x4A90B8, 0.85f)};
inline constexpr Paint kSand{"sand", Color::hex(0xD7BE8A)};
inline constexpr Paint kScarecrowCloth{"scarecrow_cloth", Color::hex(0x5B7DB1)};
inline constexpr Paint kFlower{"flower", Color::hex(0xE86A92)};
inline constexpr Paint kPuddle{"puddle", Color::hex(0x5C7F99, 0.8f)};

// Effects.
inline constexpr Paint kSmoke{"smoke", Color::hex(0xE9E2D6)};
inline constexpr Paint kRain{"rain", Color::hex(0xA9C7DD, 0.7f)};
}  // namespace paint

// The colours of the screens, the menu's and the match's panels alike.
namespace screen {
inline constexpr Color kInk = Color::hex(0xF1E6C8);
inline constexpr Color kSolidCard = Color::hex(0x2B2F36);
inline constexpr Color kCard = Color::hex(0x2B2F36, 0.94f);
inline constexpr Color kChip = Color::hex(0x2B2F36, 0.78f);
inline constexpr Color kDim = Color::hex(0x101418, 0.62f);
inline constexpr Color kTrack = Color::hex(0x1C1F24);
inline constexpr Color kGold = Color::hex(0xE8B923);
inline constexpr Color kGreen = Color::hex(0x3E8E41);
inline constexpr Color kBlue = Color::hex(0x2F6DB5);
inline constexpr Color kWarn = Color::hex(0xE25B4A);
}  // namespace screen

// The shared material of a paint (made on first use, the same one afterwards).
MaterialPtr materialOf(const Paint& paint);

}  // namespace content
