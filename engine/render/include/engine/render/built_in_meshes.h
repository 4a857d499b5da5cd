#pragma once
// The meshes the engine ships, built in code, low-poly and faceted where that reads better.
//
// Primitives, unit-sized and centred on the origin: "box", "cylinder" (axis Y), "sphere", "cone" (base at
// y = -0.5), "wheel" (a lugged tyre, axis X), "hub" (axis X), "roller" (axis X), "spike" (a row of teeth
// around a roller's top, for a child of the roller scaled 1.3 across), "cab", "roof" (ridge along X),
// "sails" (in the x/y plane), tree crowns "tree", "round_tree", "pine", "dead_tree", cart beds "cart",
// "tub", "hopper", "crate", loads "heap", "sacks", flat ground patches "patch", "puddle", "flowers".
//
// Standing on their origin (y from 0 up to about 1): props "fence" (along X), "sign", "bush", "rock",
// "haystack", "beehive", "snowman", "pumpkin_pile", and the crop looks "stalk", "leafy", "bulb",
// "round_fruit", "cob", "flower", "vine" (footprint about 1 x 1; crops carry a cheaper far mesh).

#include <span>
#include <string_view>

class MeshLibrary;

namespace BuiltInMeshes {
std::span<const std::string_view> names();
void registerAll(MeshLibrary& library);
}  // namespace BuiltInMeshes
