#pragma once
// The game's own meshes and icons, registered with the engine's libraries beside its primitives and UI
// basics. Built in code, low-poly and faceted where that reads better.
//
// Meshes, unit-sized and centred on the origin: "wheel" (a lugged tyre, axis X), "hub" (axis X), "roller"
// (axis X), "spike" (a row of teeth around a roller's top, for a child of the roller scaled 1.3 across),
// "cab", "roof" (ridge along X), "sails" (in the x/y plane), tree crowns "tree", "round_tree", "pine",
// "dead_tree", cart beds "cart", "tub", "hopper", "crate", loads "heap", "sacks", flat ground patches
// "patch", "puddle", "flowers".
//
// Standing on their origin (y from 0 up to about 1): props "fence" (along X), "sign", "bush", "rock",
// "haystack", "beehive", "snowman", "pumpkin_pile", and the crop looks "stalk", "leafy", "bulb",
// "round_fruit", "cob", "flower", "vine" (footprint about 1 x 1; crops carry a cheaper far mesh), and
// "crop_bed", the flat leaves a standing crop covers the soil with.
//
// Icons, outlined like stickers: the crops "icon_wheat", "icon_corn", "icon_carrot", "icon_pumpkin",
// "icon_cabbage", "icon_sunflower", "icon_tomato", "icon_lettuce", "icon_potato", "icon_strawberry", and
// "icon_coin".

#include <span>
#include <string_view>

class MeshLibrary;
class SpriteLibrary;

namespace content {

// Into the libraries every renderer uses, once; later calls do nothing. Every registration of the game's
// templates and scenes starts with it, so whatever builds the game's objects finds their looks.
void RegisterArt();

// The meshes above, in the order they are registered.
std::span<const std::string_view> MeshNames();
void RegisterMeshes(MeshLibrary& library);
void RegisterIcons(SpriteLibrary& library);

}  // namespace content
