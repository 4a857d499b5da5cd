#pragma once
// What the game tells the renderer beyond its components, kept whether or not a window exists (headless
// runs plant crops too): static instances bucketed in cells, per-frame instance providers, and the
// lighting environment.
//
// Static instances are for things drawn in great numbers that never move, such as planted crops: one is
// added once with its mesh, colour and world matrix, and removed in O(1) by its handle. The renderer culls
// them a cell at a time, so a frame costs what the camera sees, not what the field holds.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/matrix.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_library.h"
#include "engine/render/sky.h"

// What the GPU reads per instance: the top three rows of the world matrix, and the colour.
struct InstanceData {
    float rows[12];
    std::uint32_t color;

    static InstanceData Make(const Matrix4x4& world, Color color);
};

// A static instance's ticket. Stale tickets (removed, or from before a clear) are safe to use: they
// remove nothing.
struct InstanceHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(InstanceHandle, InstanceHandle) = default;
};

class StaticInstances {
public:
    struct Batch {
        MeshLibrary::Id mesh = MeshLibrary::kNone;
        bool castShadows = true;
        std::vector<InstanceData> items;
        std::vector<std::uint32_t> slots;  // the handle index of each item
    };
    struct Cell {
        int x = 0, z = 0;
        Bounds bounds;  // grows with what is added; reset when the cell empties
        std::vector<Batch> batches;
        std::size_t count = 0;
    };

    // Cells are squares of `cellSize` metres on x/z.
    explicit StaticInstances(float cellSize = 8.0f);

    // The cell is chosen by the matrix's translation. An unknown mesh name is reserved in the mesh
    // library and drawn once it is registered.
    InstanceHandle add(MeshLibrary::Id mesh, Color color, const Matrix4x4& world, bool castShadows = true);
    InstanceHandle add(std::string_view mesh, Color color, const Matrix4x4& world, bool castShadows = true);
    // False for a stale handle.
    bool remove(InstanceHandle handle);
    bool contains(InstanceHandle handle) const;
    bool setColor(InstanceHandle handle, Color color);
    void clear();

    std::size_t size() const { return count_; }
    float cellSize() const { return cellSize_; }
    const std::vector<Cell>& cells() const { return cells_; }

    // Calls fn(cell) for every non-empty cell whose bounds meet the frustum.
    template <typename Fn>
    void forEachVisibleCell(const Frustum& frustum, Fn&& fn) const {
        for (const Cell& c : cells_) {
            if (c.count > 0 && frustum.intersects(c.bounds)) {
                fn(c);
            }
        }
    }

private:
    struct Slot {
        std::uint32_t cell = 0;
        std::uint32_t batch = 0;
        std::uint32_t item = 0;
        std::uint32_t generation = 1;
        bool used = false;
    };
    std::uint32_t cellFor(Vector3 position);

    float cellSize_;
    std::vector<Cell> cells_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> cellIndex_;  // sorted by key
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t count_ = 0;
};

// Instances handed in fresh each frame by a provider (things that move, or come and go often).
class InstanceSink {
public:
    struct Item {
        MeshLibrary::Id mesh;
        bool castShadows;
        InstanceData data;
    };
    void add(MeshLibrary::Id mesh, Color color, const Matrix4x4& world, bool castShadows = true);
    void add(std::string_view mesh, Color color, const Matrix4x4& world, bool castShadows = true);
    const std::vector<Item>& items() const { return items_; }
    void clear() { items_.clear(); }

private:
    std::vector<Item> items_;
};

using InstanceProvider = std::function<void(InstanceSink&)>;

// Light the directional light does not give: a sky-to-ground ambient, distance fog, how far crops keep
// their detailed mesh, and how dark shadows fall.
struct RenderEnvironment {
    Color ambientSky = Color::hex(0xA9BFD6);
    Color ambientGround = Color::hex(0x6A5B49);
    float ambientIntensity = 1.0f;
    // Alpha 0: the fog takes the camera's background colour.
    Color fogColor = Color::clear();
    float fogStart = 90.0f;
    float fogEnd = 420.0f;  // at or below fogStart: no fog
    // Static instances in cells farther than this from the camera draw their far mesh.
    float lodDistance = 30.0f;
    // Static instances farther than this draw their distant mesh (see MeshLibrary::Entry::distant).
    float distantDistance = 60.0f;
    // 0: shadows invisible, 1: no direct light at all in shadow.
    float shadowStrength = 0.6f;
    // The 3D pass may drop its resolution to hold the frame rate (a busy scene such as a match); calm
    // scenes such as the menu always draw at full resolution.
    bool adaptiveResolution = false;
    // Drawn where nothing else is; when on, distant things fade into its haze rather than the fog colour.
    SkyLook sky;
};

class RenderWorld {
public:
    static StaticInstances& staticInstances();
    static RenderEnvironment& environment();

    // Called every rendered frame, in the order added. Returns an id for removeInstanceProvider.
    static int addInstanceProvider(InstanceProvider provider);
    static void removeInstanceProvider(int id);
    static void collectProvided(InstanceSink& sink);

    // No instances, no providers, the default environment (tests, and a fresh start).
    static void reset();
};
