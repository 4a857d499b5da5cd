#pragma once
// Every crop kind the game knows: what the level catalogue may name, what the crop templates and the
// stone models are built from. One def per kind; templates and stones are built from these, not copied.

#include <array>
#include <span>
#include <string_view>

#include "engine/core/math.h"

struct CropKindDef {
    std::string_view name;  // shown in tools and logs ("wheat")
    Color color;            // cutting particles, stones, the crop model's main colour
    int firstLook = 1;      // look numbers (1-based) of this kind: firstLook .. firstLook + lookCount - 1
    int lookCount = 1;      // the pieces of one template take the looks in turn
    std::string_view icon;  // sprite of the target boxes
    std::string_view templateName;  // crop template planted at every grid point
    int piecesPerTemplate = 1;      // crop pieces one template copy carries
    float cellSize = 1;  // grid spacing the template is made for: its pieces stay within this square

    constexpr int lastLook() const { return firstLook + lookCount - 1; }
    constexpr bool hasLook(int look) const { return look >= firstLook && look <= lastLook(); }
};

// Looks are numbered without gaps across the kinds, so stone models and particle meshes are plain arrays
// indexed by look - 1.
inline constexpr std::array<CropKindDef, 10> kCropKinds{{
    {"wheat", Color::hex(0xD9B35B), 1, 2, "icon_wheat", "crop_wheat", 3, 1.1f},
    {"corn", Color::hex(0xF2CF2A), 3, 1, "icon_corn", "crop_corn", 2, 0.9f},
    {"carrot", Color::hex(0xF28C28), 4, 1, "icon_carrot", "crop_carrot", 1, 0.64f},
    {"pumpkin", Color::hex(0xD9661A), 5, 2, "icon_pumpkin", "crop_pumpkin", 1, 0.8f},
    {"cabbage", Color::hex(0x8DBF5A), 7, 1, "icon_cabbage", "crop_cabbage", 1, 0.75f},
    {"sunflower", Color::hex(0xF7D117), 8, 1, "icon_sunflower", "crop_sunflower", 1, 0.7f},
    {"tomato", Color::hex(0xD93A2B), 9, 2, "icon_tomato", "crop_tomato", 2, 0.9f},
    {"lettuce", Color::hex(0x7FD14B), 11, 1, "icon_lettuce", "crop_lettuce", 1, 0.65f},
    {"potato", Color::hex(0xB08850), 12, 1, "icon_potato", "crop_potato", 3, 1.1f},
    {"strawberry", Color::hex(0xE0304A), 13, 2, "icon_strawberry", "crop_strawberry", 4, 1.25f},
}};

// Highest look number of any kind: the stone models and particle meshes need this many entries.
inline constexpr int kCropLookCount = kCropKinds.back().lastLook();

std::span<const CropKindDef> cropKinds();
// nullptr when no kind has that name.
const CropKindDef* cropKindByName(std::string_view name);
const CropKindDef* cropKindByTemplate(std::string_view templateName);
const CropKindDef* cropKindByIcon(std::string_view icon);
const CropKindDef* cropKindByLook(int look);
