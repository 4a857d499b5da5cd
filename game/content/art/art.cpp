/*
 * Registers the meshes, icons and ground textures with their libraries, using a static flag to
 * make every call after the first return at once.
 */
#include "game/content/art/art.h"

#include "engine/render/mesh_library.h"
#include "engine/render/sprite_library.h"
#include "game/content/art/ground_textures.h"

namespace content {

void RegisterArt() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    RegisterMeshes(MeshLibrary::instance());
    RegisterIcons(SpriteLibrary::instance());
    RegisterGroundTextures();
}

}  // namespace content
