/*
 * Holds material properties, gives renderers shared or private materials, and keeps process-wide
 * lists of enabled mesh renderers and lights. A material stores its main colour and texture in
 * fields of their own and other properties in lists searched by name. A renderer pairs each
 * material slot with an owned flag, and materials() copies the slots not yet owned, so that edits
 * made through it do not reach other users of a shared material. OnEnable and OnDisable keep the
 * two lists current.
 */
#include "engine/core/renderer.h"

#include <algorithm>

namespace {

// Returns a pointer into the list, or null when the key is absent. It holds only until the list
// next grows.
template <typename V>
const V* findValue(const std::vector<std::pair<std::string, V>>& list, std::string_view key) {
    for (const auto& [k, v] : list) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

// Overwrites an existing entry before it thinks of appending, which keeps each key in the list
// once.
template <typename V>
void setValue(std::vector<std::pair<std::string, V>>& list, std::string_view key, V value) {
    for (auto& [k, v] : list) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    list.emplace_back(std::string(key), std::move(value));
}

// The list does not own its entries, so a renderer has to leave it through OnDisable before it is
// destroyed.
std::vector<MeshRenderer*>& meshRenderers() {
    static std::vector<MeshRenderer*> list;
    return list;
}

std::vector<Light*>& lights() {
    static std::vector<Light*> list;
    return list;
}

}  // namespace

// --- Material ---------------------------------------------------------------------------------------------

Material::TexturePlacement* Material::placement(std::string_view property) {
    for (auto& p : placements_) {
        if (p.property == property) {
            return &p;
        }
    }
    return nullptr;
}

const Material::TexturePlacement* Material::placement(std::string_view property) const {
    // The cast lets both overloads share one search, which itself changes nothing.
    return const_cast<Material*>(this)->placement(property);
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
    if (TexturePlacement* p = placement(property)) {
        p->offset = offset;
    } else {
        // An offset set first brings a scale of 1 with it, so the texture keeps its size.
        placements_.push_back({std::string(property), offset, {1, 1}});
    }
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    const TexturePlacement* p = placement(property);
    return p ? p->offset : Vector2{0, 0};
}

void Material::SetTextureScale(std::string_view property, Vector2 scale) {
    if (TexturePlacement* p = placement(property)) {
        p->scale = scale;
    } else {
        placements_.push_back({std::string(property), {0, 0}, scale});
    }
}

Vector2 Material::GetTextureScale(std::string_view property) const {
    const TexturePlacement* p = placement(property);
    return p ? p->scale : Vector2{1, 1};
}

void Material::SetColor(std::string_view property, Color value) {
    // This name is kept in the public field alone, so reads through the field and through GetColor
    // agree.
    if (property == "_Color") {
        color = value;
    } else {
        setValue(colors_, property, value);
    }
}

Color Material::GetColor(std::string_view property) const {
    if (property == "_Color") {
        return color;
    }
    const Color* c = findValue(colors_, property);
    // An unset colour reads as white, which leaves a colour unchanged when multiplied. HasProperty
    // tells unset from set to white.
    return c ? *c : Color::white();
}

void Material::SetTexture(std::string_view property, std::string textureName) {
    if (property == "_MainTex") {
        mainTexture = std::move(textureName);
    } else {
        setValue(textures_, property, std::move(textureName));
    }
}

std::string Material::GetTexture(std::string_view property) const {
    if (property == "_MainTex") {
        return mainTexture;
    }
    const std::string* t = findValue(textures_, property);
    return t ? *t : std::string();
}

void Material::SetFloat(std::string_view property, float value) {
    setValue(floats_, property, value);
}

float Material::GetFloat(std::string_view property) const {
    const float* f = findValue(floats_, property);
    return f ? *f : 0.0f;
}

bool Material::HasProperty(std::string_view property) const {
    // The two built-in names count even when never set; other names count once a setter has stored
    // them.
    return property == "_Color" || property == "_MainTex" || placement(property) ||
           findValue(colors_, property) || findValue(textures_, property) || findValue(floats_, property);
}

// --- Renderer ---------------------------------------------------------------------------------------------

void Renderer::setSharedMaterials(std::vector<MaterialPtr> materials) {
    materials_ = std::move(materials);
    // The flags must stay as long as materials_, because materials() indexes both with the same i.
    owned_.assign(materials_.size(), false);
}

void Renderer::setSharedMaterial(MaterialPtr material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        owned_.push_back(false);
    } else {
        // Only the first slot is replaced; further slots keep their materials and flags.
        materials_.front() = std::move(material);
        owned_.front() = false;
    }
}

// Copies on first access: if two renderers share "Wood", a call here gives this one its own "Wood
// (Instance)", and later calls return that same copy. Null slots stay null.
const std::vector<MaterialPtr>& Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (!owned_[i] && materials_[i]) {
            auto copy = std::make_shared<Material>(*materials_[i]);
            copy->name += " (Instance)";
            materials_[i] = std::move(copy);
            owned_[i] = true;
        }
    }
    return materials_;
}

MaterialPtr Renderer::material() {
    const auto& m = materials();
    return m.empty() ? nullptr : m.front();
}

void Renderer::setMaterials(std::vector<MaterialPtr> materials) {
    materials_ = std::move(materials);
    // Marked as owned, so materials() returns these very objects without copying, and edits reach
    // anyone else who holds them.
    owned_.assign(materials_.size(), true);
}

// --- registries -------------------------------------------------------------------------------------------

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() {
    return meshRenderers();
}

void MeshRenderer::OnEnable() {
    auto& list = meshRenderers();
    // Remembering the position lets OnDisable remove the entry without a search.
    registryIndex_ = list.size();
    list.push_back(this);
}

void MeshRenderer::OnDisable() {
    // Swap with the last entry: thousands of crops come and go, and the renderer does not need an order.
    auto& list = meshRenderers();
    // Does nothing for a renderer that is not at its remembered place, such as one disabled twice.
    // Otherwise, disabling A in [A, B, C] leaves [C, B], and C must learn its new index 0 or its
    // own removal would fail.
    if (registryIndex_ < list.size() && list[registryIndex_] == this) {
        list[registryIndex_] = list.back();
        list[registryIndex_]->registryIndex_ = registryIndex_;
        list.pop_back();
    }
}

const std::vector<Light*>& Light::enabledLights() {
    return lights();
}

void Light::OnEnable() {
    lights().push_back(this);
}

void Light::OnDisable() {
    // Searches the whole list, which keeps the remaining lights in the order they were enabled.
    std::erase(lights(), this);
}
