#pragma once
// What one view draws, gathered on the CPU: instances grouped by mesh and look, culled against the view,
// with the far meshes chosen by distance. The GL renderer uploads and draws a list; tests read it.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/ref.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_library.h"
#include "engine/render/render_world.h"

class Material;
class ParticleSystem;
class Transform;

struct DrawKey {
    MeshLibrary::Id mesh = MeshLibrary::kNone;
    bool lowDetail = false;  // the far mesh, or with `distant` the distant one
    bool distant = false;
    bool transparent = false;
    bool receiveShadows = true;
    const Material* textured = nullptr;  // the material whose main texture is drawn; null for plain colour
    friend bool operator==(const DrawKey&, const DrawKey&) = default;
};

struct DrawBatch {
    DrawKey key;
    std::string texture;
    Vector4 textureTransform{1, 1, 0, 0};  // scale x, y, offset x, y
    std::uint32_t first = 0;               // into DrawList::instances
    std::uint32_t count = 0;
};

struct ParticleQuad {
    Vector3 position;
    float size;
    std::uint32_t color;
};

struct DrawList {
    std::vector<InstanceData> instances;
    std::vector<DrawBatch> batches;  // opaque ones first, then the transparent ones
    std::vector<ParticleQuad> particles;
    int visibleCells = 0;
    int totalCells = 0;
    int culledInstances = 0;  // static, provided and component instances outside the view
    int triangles = 0;        // of the batches (particles not counted)

    int instanceCount() const { return static_cast<int>(instances.size()); }
    void clear();
};

struct ViewSetup {
    Matrix4x4 viewProjection;
    Vector3 eye;
    std::uint32_t cullingMask = 0xffffffffu;
    float lodDistance = 30.0f;
    // The shadow map's view: only what casts shadows, far meshes for static instances, no particles.
    bool shadowCasters = false;
    // Static-instance cells farther than this from the eye are left out (0: no limit).
    float maxDistance = 0.0f;
    // Static instances farther than this draw their distant mesh where they have one (0: none).
    float distantDistance = 0.0f;
};

// The mesh a batch with this key draws.
const MeshData& MeshAtDetail(const MeshLibrary::Entry& entry, const DrawKey& key);

// The world matrix of a transform: its local placements composed up the parent chain.
Matrix4x4 WorldMatrix(const Transform& t);

class DrawListBuilder {
public:
    void build(const ViewSetup& view, DrawList& out);

private:
    struct Group {
        DrawKey key;
        std::string texture;
        Vector4 textureTransform{1, 1, 0, 0};
        std::vector<InstanceData> items;
        bool used = false;
        float nearest = 0;  // from the eye to its nearest instance, for the opaque order
    };
    struct KeyHash {
        std::size_t operator()(const DrawKey& k) const;
    };
    Group& group(const DrawKey& key, float distance);
    MeshLibrary::Id drawable(MeshLibrary::Id id);
    void addRenderers(const ViewSetup& view, const Frustum& frustum, DrawList& out);
    void addStatic(const ViewSetup& view, const Frustum& frustum, DrawList& out);
    void addProvided(const ViewSetup& view, const Frustum& frustum, DrawList& out);
    void addParticles(const ViewSetup& view, const Frustum& frustum, DrawList& out);
    void refreshParticleSystems();

    std::vector<Group> groups_;
    std::unordered_map<DrawKey, std::size_t, KeyHash> groupIndex_;
    std::unordered_set<MeshLibrary::Id> warned_;
    InstanceSink sink_;
    std::vector<Ref<ParticleSystem>> particleSystems_;
    std::vector<std::pair<float, const StaticInstances::Cell*>> cellOrder_;
    std::size_t objectCountSeen_ = static_cast<std::size_t>(-1);
    int framesSinceScan_ = 0;
};
