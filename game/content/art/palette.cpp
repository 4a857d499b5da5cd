/*
 * Turns a paint into its material, building it on the first request and keeping it for later ones.
 */
#include "game/content/art/palette.h"

#include <map>
#include <memory>
#include <string>

namespace content {

MaterialPtr materialOf(const Paint& paint) {
    static std::map<std::string, MaterialPtr, std::less<>> materials;
    // The name alone is the key, so two paints with different colours or textures need different
    // names.
    auto it = materials.find(paint.name);
    if (it == materials.end()) {
        auto material = std::make_shared<Material>(std::string(paint.name), paint.color);
        material->mainTexture = std::string(paint.texture);
        it = materials.emplace(std::string(paint.name), std::move(material)).first;
    }
    return it->second;
}

}  // namespace content
