/*
 * Builds four primitive meshes and adds them to a MeshLibrary under fixed names; names() hands out
 * the same list that registerAll() indexes.
 */
#include "engine/render/built_in_meshes.h"

#include <array>

#include "engine/render/mesh_library.h"

namespace {

MeshData box() {
    MeshBuilder b;
    b.box();
    return b.build();
}

MeshData cylinder() {
    MeshBuilder b;
    b.cylinder(16);
    return b.build();
}

MeshData sphere() {
    MeshBuilder b;
    b.sphere(14, 9);
    return b.build();
}

MeshData cone() {
    MeshBuilder b;
    b.cone(16);
    return b.build();
}

// The order counts: registerAll() pairs these with the builders by index, so a reorder here needs
// the same change there.
constexpr std::array<std::string_view, 4> kNames{"box", "cylinder", "sphere", "cone"};

}  // namespace

std::span<const std::string_view> BuiltInMeshes::names() {
    return kNames;
}

void BuiltInMeshes::registerAll(MeshLibrary& library) {
    library.add(kNames[0], box());
    library.add(kNames[1], cylinder());
    library.add(kNames[2], sphere());
    library.add(kNames[3], cone());
}
