#pragma once
// What the renderer draws, as data the game reads and writes: materials, mesh filters, renderers, lights.
// The GL renderer reads these; nothing here draws.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

// A material is shared between every renderer that uses it, until a renderer asks for its own copy.
class Material {
public:
    explicit Material(std::string name = "Material", Color color = Color::white())
        : name(std::move(name)), color(color) {}

    std::string name;
    std::string shader = "Standard";
    Color color = Color::white();  // the main colour, "_Color"
    std::string mainTexture;       // the main texture's name, "_MainTex"

    // Texture placement per property; an unset property reads offset 0 and scale 1.
    void SetTextureOffset(std::string_view property, Vector2 offset);
    Vector2 GetTextureOffset(std::string_view property) const;
    void SetTextureScale(std::string_view property, Vector2 scale);
    Vector2 GetTextureScale(std::string_view property) const;
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void setMainTextureOffset(Vector2 offset) { SetTextureOffset("_MainTex", offset); }

    // Named colours; "_Color" is `color`. An unset property reads white.
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;
    // Named textures; "_MainTex" is `mainTexture`. An unset property reads empty.
    void SetTexture(std::string_view property, std::string textureName);
    std::string GetTexture(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

private:
    struct TexturePlacement {
        std::string property;
        Vector2 offset{0, 0};
        Vector2 scale{1, 1};
    };
    TexturePlacement* placement(std::string_view property);
    const TexturePlacement* placement(std::string_view property) const;

    std::vector<TexturePlacement> placements_;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, std::string>> textures_;
    std::vector<std::pair<std::string, float>> floats_;
};

using MaterialPtr = std::shared_ptr<Material>;

class MeshFilter : public Component {
public:
    std::string mesh;  // the mesh's name in the mesh library
};

enum class ShadowCastingMode : std::uint8_t { Off, On, ShadowsOnly };

// Base of everything that draws with materials.
class Renderer : public Component {
public:
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;

    // The materials as assigned (or this renderer's copies, once it has made them).
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<MaterialPtr> materials);
    MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
    void setSharedMaterial(MaterialPtr material);

    // This renderer's own copies, made the first time they are asked for, so that changing them changes
    // no other renderer. Later calls give the same copies.
    const std::vector<MaterialPtr>& materials();
    // The first of them, or null when the renderer has none.
    MaterialPtr material();
    // Assigned materials count as this renderer's own: they are not copied again.
    void setMaterials(std::vector<MaterialPtr> materials);

    bool castShadows() const { return shadowCastingMode != ShadowCastingMode::Off; }

private:
    std::vector<MaterialPtr> materials_;
    std::vector<bool> owned_;
};

class MeshRenderer : public Renderer {
public:
    // Enabled renderers on active objects, in no particular order (the renderer sorts what it needs).
    static const std::vector<MeshRenderer*>& enabledRenderers();

    void OnEnable() override;
    void OnDisable() override;

private:
    size_t registryIndex_ = 0;
};

enum class ParticleSystemRenderMode : std::uint8_t { Billboard, Mesh };

// How the particle system on the same object is drawn.
class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
    std::string mesh;  // for ParticleSystemRenderMode::Mesh
};

enum class LightType : std::uint8_t { Directional, Point, Spot };
enum class LightShadows : std::uint8_t { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::None;
    float range = 10.0f;      // point and spot lights
    float spotAngle = 30.0f;  // degrees, spot lights

    // Enabled lights on active objects, in the order they were enabled.
    static const std::vector<Light*>& enabledLights();

    void OnEnable() override;
    void OnDisable() override;
};
