/*
 * Keeps the instances to be drawn: static ones that stay until removed, and provided ones gathered
 * afresh through callbacks. A static instance is filed by its x/z position into a grid cell, then
 * into a batch sharing one mesh and shadow setting. Its handle names a slot that records cell,
 * batch and item, so removal and recolouring need no search. Providers instead write into a sink
 * passed to them. The static store, environment and provider list are each a single function-local
 * object, built on first use and emptied together by the reset.
 */
#include "engine/render/render_world.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"

namespace {

std::uint64_t cellKey(int x, int z) {
    // Going through uint32_t first stops a negative z from sign-extending over the x half: x = -1,
    // z = 2 gives 0xFFFFFFFF00000002.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 | static_cast<std::uint32_t>(z);
}

// The box an instance takes in its cell. A mesh not registered yet counts as a unit box with a margin.
Bounds instanceBounds(MeshLibrary::Id mesh, const Matrix4x4& world) {
    const MeshLibrary& lib = MeshLibrary::instance();
    Bounds local;
    if (mesh != MeshLibrary::kNone && !lib.entry(mesh).mesh.empty()) {
        local = lib.entry(mesh).mesh.bounds;
    } else {
        local.add({-1, -1, -1});
        local.add({1, 1, 1});
    }
    return local.transformed(world);
}

struct Providers {
    std::vector<std::pair<int, InstanceProvider>> list;
    int nextId = 1;
};

Providers& providers() {
    static Providers p;
    return p;
}

}  // namespace

InstanceData InstanceData::Make(const Matrix4x4& m, Color color) {
    InstanceData d{};
    // Only the top three rows are stored, so the translation column lands at indices 3, 7 and 11.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            d.rows[r * 4 + c] = m(r, c);
        }
    }
    d.color = PackColor(color);
    return d;
}

// A size that is too small, negative or NaN fails the comparison and becomes 0.1, which keeps the
// divisions in cellFor away from zero.
StaticInstances::StaticInstances(float cellSize) : cellSize_(cellSize > 0.1f ? cellSize : 0.1f) {}

std::uint32_t StaticInstances::cellFor(Vector3 p) {
    // floor rather than a plain cast, which rounds toward zero: with a cell size of 10, x = -0.5
    // belongs to cell -1, not to cell 0.
    const int x = static_cast<int>(std::floor(p.x / cellSize_));
    const int z = static_cast<int>(std::floor(p.z / cellSize_));
    const std::uint64_t key = cellKey(x, z);
    auto it = std::lower_bound(cellIndex_.begin(), cellIndex_.end(), key,
                               [](const auto& e, std::uint64_t k) { return e.first < k; });
    if (it != cellIndex_.end() && it->first == key) {
        return it->second;
    }
    const auto index = static_cast<std::uint32_t>(cells_.size());
    Cell cell;
    cell.x = x;
    cell.z = z;
    cells_.push_back(std::move(cell));
    // Inserting at the lower bound keeps the index sorted for the binary search. The cells
    // themselves stay in creation order, so indices held by slots remain valid until clear().
    cellIndex_.insert(it, {key, index});
    return index;
}

InstanceHandle StaticInstances::add(std::string_view mesh, Color color, const Matrix4x4& world,
                                    bool castShadows) {
    return add(MeshLibrary::instance().idOf(mesh), color, world, castShadows);
}

InstanceHandle StaticInstances::add(MeshLibrary::Id mesh, Color color, const Matrix4x4& world,
                                    bool castShadows) {
    if (mesh == MeshLibrary::kNone) {
        return {};
    }
    const Vector3 at{world(0, 3), world(1, 3), world(2, 3)};
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) {
        Debug::LogWarning("static instances: an instance with a non-finite position was not added");
        return {};
    }
    const std::uint32_t cellIndex = cellFor(at);
    Cell& cell = cells_[cellIndex];
    auto bit = std::find_if(cell.batches.begin(), cell.batches.end(),
                            [&](const Batch& b) { return b.mesh == mesh && b.castShadows == castShadows; });
    if (bit == cell.batches.end()) {
        Batch b;
        b.mesh = mesh;
        b.castShadows = castShadows;
        cell.batches.push_back(std::move(b));
        // push_back may have moved the batches, so the iterator is taken again.
        bit = cell.batches.end() - 1;
    }
    std::uint32_t slotIndex;
    if (!freeSlots_.empty()) {
        slotIndex = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slotIndex = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slotIndex];
    s.cell = cellIndex;
    s.batch = static_cast<std::uint32_t>(bit - cell.batches.begin());
    // Read before the push below, so the size is the new item's index.
    s.item = static_cast<std::uint32_t>(bit->items.size());
    s.used = true;
    bit->items.push_back(InstanceData::Make(world, color));
    // items and slots run in parallel: slots[i] names the slot that owns items[i], which remove()
    // relies on when it moves an item.
    bit->slots.push_back(slotIndex);
    cell.bounds.add(instanceBounds(mesh, world));
    ++cell.count;
    ++count_;
    return {slotIndex, s.generation};
}

bool StaticInstances::contains(InstanceHandle h) const {
    // The generation check rejects an old handle whose slot has since been reused.
    return h.index < slots_.size() && slots_[h.index].used && slots_[h.index].generation == h.generation;
}

bool StaticInstances::remove(InstanceHandle h) {
    if (!contains(h)) {
        return false;
    }
    Slot& s = slots_[h.index];
    Cell& cell = cells_[s.cell];
    Batch& b = cell.batches[s.batch];
    // Swap the last item into the hole and tell its slot where it went.
    const std::uint32_t last = static_cast<std::uint32_t>(b.items.size()) - 1;
    // With items A, B, C, removing A moves C to index 0 and sets C's slot item to 0. Removing C
    // itself needs only the pops.
    if (s.item != last) {
        b.items[s.item] = b.items[last];
        b.slots[s.item] = b.slots[last];
        slots_[b.slots[s.item]].item = s.item;
    }
    b.items.pop_back();
    b.slots.pop_back();
    // Bounds only grow while a cell is occupied and restart once it is empty. The cell and its
    // batches stay, since other slots refer to them by index.
    if (--cell.count == 0) {
        cell.bounds = Bounds{};
    }
    --count_;
    s.used = false;
    // Generation 0 marks an empty handle, so skip it when wrapping.
    s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
    freeSlots_.push_back(h.index);
    return true;
}

bool StaticInstances::setColor(InstanceHandle h, Color color) {
    if (!contains(h)) {
        return false;
    }
    const Slot& s = slots_[h.index];
    cells_[s.cell].batches[s.batch].items[s.item].color = PackColor(color);
    return true;
}

void StaticInstances::clear() {
    cells_.clear();
    cellIndex_.clear();
    // Slots keep counting generations, so handles from before the clear stay stale.
    freeSlots_.clear();
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (s.used) {
            s.used = false;
            s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
        }
        // Pushed from highest to lowest, so with three slots the list is 2, 1, 0 and the next
        // add() takes slot 0 from the back.
        freeSlots_.push_back(static_cast<std::uint32_t>(slots_.size()) - 1 - i);
    }
    count_ = 0;
}

void InstanceSink::add(MeshLibrary::Id mesh, Color color, const Matrix4x4& world, bool castShadows) {
    if (mesh != MeshLibrary::kNone) {
        items_.push_back({mesh, castShadows, InstanceData::Make(world, color)});
    }
}

void InstanceSink::add(std::string_view mesh, Color color, const Matrix4x4& world, bool castShadows) {
    add(MeshLibrary::instance().idOf(mesh), color, world, castShadows);
}

StaticInstances& RenderWorld::staticInstances() {
    static StaticInstances instances;
    return instances;
}

RenderEnvironment& RenderWorld::environment() {
    static RenderEnvironment env;
    return env;
}

int RenderWorld::addInstanceProvider(InstanceProvider provider) {
    Providers& p = providers();
    // Ids are not reused, even after reset(), so an old id cannot remove a later provider.
    const int id = p.nextId++;
    p.list.emplace_back(id, std::move(provider));
    return id;
}

void RenderWorld::removeInstanceProvider(int id) {
    std::erase_if(providers().list, [id](const auto& e) { return e.first == id; });
}

void RenderWorld::collectProvided(InstanceSink& sink) {
    // A copy: a provider may add or remove providers while it runs.
    const auto list = providers().list;
    // A provider added during this pass first runs in the next one, and one removed during it may
    // still be called here.
    for (const auto& [id, fn] : list) {
        if (fn) {
            fn(sink);
        }
    }
}

void RenderWorld::reset() {
    staticInstances().clear();
    providers().list.clear();
    environment() = RenderEnvironment{};
}
