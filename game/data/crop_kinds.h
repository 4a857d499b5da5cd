#pragma once
// Every crop kind the game knows, each in one def: what the level catalogue may name, how its pieces stand
// on the field, and the stones its looks become in a load. The crop templates, the stones, the load carts
// and the cutter's bursts are all built from these defs; nothing about a kind is written anywhere else.

#include <array>
#include <span>
#include <string_view>

#include "engine/core/math.h"

// A kind has one look or two; the second sets some of its pieces apart on the field and in the loads.
inline constexpr int kMaxLooksPerKind = 2;

// How one look rides in a load: the crop's look in miniature, about a slot wide.
struct CropStone {
    std::string_view mesh;
    float scale = 0;
    float shade = 1;  // times the kind's colour
};

struct CropKindDef {
    std::string_view name;          // shown in tools and logs ("wheat")
    Color color;                    // cutting particles, stones, the crop model's main colour
    std::string_view icon;          // sprite of the target boxes
    std::string_view templateName;  // crop template planted at every grid point
    std::string_view mesh;          // the unit-sized model its pieces are drawn with on the field
    float height = 0;               // how tall its pieces are to a cutter
    int piecesPerTemplate = 1;      // crop pieces one template copy carries
    float cellSize = 1;  // grid spacing the template is made for: its pieces stay within this square
    std::array<CropStone, kMaxLooksPerKind> stones{};  // one per look; the pieces of a template take turns

    // Numbered from the order of the kinds by numberLooks, never written by hand.
    int firstLook = 0;  // look numbers (1-based) of this kind: firstLook .. firstLook + lookCount - 1
    int lookCount = 0;

    constexpr int lastLook() const { return firstLook + lookCount - 1; }
    constexpr bool hasLook(int look) const { return look >= firstLook && look <= lastLook(); }
};

// Looks are numbered without gaps across the kinds, so stone models and particle meshes are plain arrays
// indexed by look - 1.
template <std::size_t N>
constexpr std::array<CropKindDef, N> numberLooks(std::array<CropKindDef, N> kinds) {
    int next = 1;
    for (CropKindDef& kind : kinds) {
        kind.lookCount = 0;
        while (kind.lookCount < kMaxLooksPerKind && !kind.stones[kind.lookCount].mesh.empty()) {
            ++kind.lookCount;
        }
        kind.firstLook = next;
        next += kind.lookCount;
    }
    return kinds;
}

inline constexpr auto kCropKinds = numberLooks(std::to_array<CropKindDef>({
    {.name = "wheat",
     .color = Color::hex(0xD9B35B),
     .icon = "icon_wheat",
     .templateName = "crop_wheat",
     .mesh = "stalk",
     .height = 0.55f,
     .piecesPerTemplate = 3,
     .cellSize = 1.1f,
     .stones = {{{.mesh = "stalk", .scale = 0.2f},
                 {.mesh = "stalk", .scale = 0.2f, .shade = 0.82f}}}},  // riper
    {.name = "corn",
     .color = Color::hex(0xF2CF2A),
     .icon = "icon_corn",
     .templateName = "crop_corn",
     .mesh = "cob",
     .height = 0.6f,
     .piecesPerTemplate = 2,
     .cellSize = 0.9f,
     .stones = {{{.mesh = "cob", .scale = 0.16f}}}},
    {.name = "carrot",
     .color = Color::hex(0xF28C28),
     .icon = "icon_carrot",
     .templateName = "crop_carrot",
     .mesh = "leafy",
     .height = 0.3f,
     .piecesPerTemplate = 1,
     .cellSize = 0.64f,
     .stones = {{{.mesh = "bulb", .scale = 0.2f}}}},
    {.name = "pumpkin",
     .color = Color::hex(0xD9661A),
     .icon = "icon_pumpkin",
     .templateName = "crop_pumpkin",
     .mesh = "round_fruit",
     .height = 0.5f,
     .piecesPerTemplate = 1,
     .cellSize = 0.8f,
     .stones = {{{.mesh = "round_fruit", .scale = 0.13f},
                 {.mesh = "round_fruit", .scale = 0.13f, .shade = 0.8f}}}},  // darker
    {.name = "cabbage",
     .color = Color::hex(0x8DBF5A),
     .icon = "icon_cabbage",
     .templateName = "crop_cabbage",
     .mesh = "leafy",
     .height = 0.4f,
     .piecesPerTemplate = 1,
     .cellSize = 0.75f,
     .stones = {{{.mesh = "leafy", .scale = 0.22f}}}},
    {.name = "sunflower",
     .color = Color::hex(0xF7D117),
     .icon = "icon_sunflower",
     .templateName = "crop_sunflower",
     .mesh = "flower",
     .height = 0.6f,
     .piecesPerTemplate = 1,
     .cellSize = 0.7f,
     .stones = {{{.mesh = "flower", .scale = 0.2f}}}},
    {.name = "tomato",
     .color = Color::hex(0xD93A2B),
     .icon = "icon_tomato",
     .templateName = "crop_tomato",
     .mesh = "vine",
     .height = 0.5f,
     .piecesPerTemplate = 2,
     .cellSize = 0.9f,
     .stones = {{{.mesh = "round_fruit", .scale = 0.12f},
                 {.mesh = "vine", .scale = 0.15f, .shade = 0.85f}}}},  // on the vine
    {.name = "lettuce",
     .color = Color::hex(0x7FD14B),
     .icon = "icon_lettuce",
     .templateName = "crop_lettuce",
     .mesh = "leafy",
     .height = 0.3f,
     .piecesPerTemplate = 1,
     .cellSize = 0.65f,
     .stones = {{{.mesh = "leafy", .scale = 0.22f}}}},
    {.name = "potato",
     .color = Color::hex(0xB08850),
     .icon = "icon_potato",
     .templateName = "crop_potato",
     .mesh = "bulb",
     .height = 0.3f,
     .piecesPerTemplate = 3,
     .cellSize = 1.1f,
     .stones = {{{.mesh = "round_fruit", .scale = 0.12f, .shade = 0.9f}}}},
    {.name = "strawberry",
     .color = Color::hex(0xE0304A),
     .icon = "icon_strawberry",
     .templateName = "crop_strawberry",
     .mesh = "vine",
     .height = 0.25f,
     .piecesPerTemplate = 4,
     .cellSize = 1.25f,
     .stones = {{{.mesh = "bulb", .scale = 0.16f},
                 {.mesh = "vine", .scale = 0.15f, .shade = 0.85f}}}},  // on the vine
}));

inline constexpr int kCropKindCount = static_cast<int>(kCropKinds.size());
// Highest look number of any kind: the stone models and particle meshes need this many entries.
inline constexpr int kCropLookCount = kCropKinds.back().lastLook();

std::span<const CropKindDef> cropKinds();
// nullptr when no kind has that name.
const CropKindDef* cropKindByName(std::string_view name);
const CropKindDef* cropKindByTemplate(std::string_view templateName);
const CropKindDef* cropKindByIcon(std::string_view icon);
const CropKindDef* cropKindByLook(int look);
// The stone of look number `look`; nullptr outside 1 .. kCropLookCount.
const CropStone* cropStoneByLook(int look);
