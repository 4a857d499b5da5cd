#pragma once
// The primitives the engine ships, unit-sized and centred on the origin: "box", "cylinder" (axis Y),
// "sphere", "cone" (base at y = -0.5). The game registers its own models beside them.

#include <span>
#include <string_view>

class MeshLibrary;

namespace BuiltInMeshes {
std::span<const std::string_view> names();
void registerAll(MeshLibrary& library);
}  // namespace BuiltInMeshes
