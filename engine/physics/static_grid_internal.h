#pragma once
// The physics world's grid of static colliders over the ground plane (x, z). Cells are hashed into a table
// of buckets, so the field needs no bounds and cells far apart may share a bucket; callers filter what they
// find by its bounds. A collider sits in every cell its bounds cover, once per bucket.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/shapes.h"

namespace physics {

struct CellRange {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // inclusive

    bool empty() const { return x1 < x0 || z1 < z0; }
    std::int64_t count() const {
        return empty() ? 0 : std::int64_t(x1 - x0 + 1) * std::int64_t(z1 - z0 + 1);
    }
    bool contains(int x, int z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

inline CellRange intersect(const CellRange& a, const CellRange& b) {
    return {a.x0 > b.x0 ? a.x0 : b.x0, a.z0 > b.z0 ? a.z0 : b.z0, a.x1 < b.x1 ? a.x1 : b.x1,
            a.z1 < b.z1 ? a.z1 : b.z1};
}

class StaticGrid {
public:
    // Cell coordinates are kept well inside int range; the world sends colliders beyond this distance
    // from the origin elsewhere.
    static constexpr float kMaxCoordinate = 1e7f;

    explicit StaticGrid(float cellSize, std::size_t bucketCount = 1024);

    float cellSize() const { return cellSize_; }
    int cellOf(float v) const;
    CellRange rangeOf(const Aabb& bounds) const { return {cellOf(bounds.min.x), cellOf(bounds.min.z),
                                                          cellOf(bounds.max.x), cellOf(bounds.max.z)}; }

    void insert(std::uint32_t id, const CellRange& cells);
    // `cells` must be the range the collider was inserted with.
    void erase(std::uint32_t id, const CellRange& cells);
    const std::vector<std::uint32_t>& bucket(int cx, int cz) const { return buckets_[bucketIndex(cx, cz)]; }

    // Union of every range inserted since the last reset; it does not shrink on erase.
    const CellRange& occupied() const { return occupied_; }
    std::size_t entryCount() const { return entries_; }
    std::size_t bucketCount() const { return buckets_.size(); }
    // More than a few entries per bucket on average: time to reset with a bigger table and re-insert.
    bool wantsGrowth() const { return entries_ > 4 * buckets_.size(); }
    // Empties the grid and resizes the table (a power of two).
    void reset(std::size_t bucketCount);
    std::size_t memoryBytes() const;

private:
    std::size_t bucketIndex(int cx, int cz) const;
    // The distinct buckets of a range, sorted; returns how many were written.
    std::size_t bucketsOf(const CellRange& cells, std::vector<std::size_t>& out) const;

    float cellSize_;
    float inverseCellSize_;
    int shift_ = 0;  // 64 - log2(bucket count)
    std::vector<std::vector<std::uint32_t>> buckets_;
    std::size_t entries_ = 0;
    CellRange occupied_;
    mutable std::vector<std::size_t> scratch_;
};

}  // namespace physics
