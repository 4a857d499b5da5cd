#pragma once
// The physics world's grids of static colliders over the ground plane (x, z). Cells are hashed into a table
// of buckets, so the field needs no bounds and cells far apart may share a bucket: callers filter what they
// find by its bounds.
//
// CentreGrid holds small colliders (crops), each in the one cell of its centre, chained through a per-
// collider link: about 4 bytes a crop. CoverGrid holds bigger ones (obstacles, markers) in every cell their
// bounds cover, once per bucket.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/shapes.h"

namespace physics {

struct CellRange {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // inclusive

    bool empty() const { return x1 < x0 || z1 < z0; }
    std::int64_t count() const { return empty() ? 0 : std::int64_t(x1 - x0 + 1) * std::int64_t(z1 - z0 + 1); }
    bool contains(int x, int z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

inline CellRange intersect(const CellRange& a, const CellRange& b) {
    return {a.x0 > b.x0 ? a.x0 : b.x0, a.z0 > b.z0 ? a.z0 : b.z0, a.x1 < b.x1 ? a.x1 : b.x1,
            a.z1 < b.z1 ? a.z1 : b.z1};
}

class CellHash {
public:
    // Cell coordinates are kept well inside int range; the world sends colliders beyond this distance
    // from the origin elsewhere.
    static constexpr float kMaxCoordinate = 1e7f;

    explicit CellHash(float cellSize) : cellSize_(cellSize), inverseCellSize_(1.0f / cellSize) {}

    float cellSize() const { return cellSize_; }
    int cellOf(float v) const;
    CellRange rangeOf(const Aabb& b) const {
        return {cellOf(b.min.x), cellOf(b.min.z), cellOf(b.max.x), cellOf(b.max.z)};
    }
    // Union of every cell filled since the last reset; it does not shrink on erase.
    const CellRange& occupied() const { return occupied_; }
    std::size_t entryCount() const { return entries_; }
    // More than a few entries per bucket on average: time to reset with a bigger table and re-insert.
    bool wantsGrowth(std::size_t bucketCount) const { return entries_ > 4 * bucketCount; }

protected:
    std::size_t bucketIndex(int cx, int cz) const;
    // A power of two.
    static std::size_t tableSize(std::size_t wanted);
    void setTableSize(std::size_t n);
    void widen(const CellRange& cells);

    float cellSize_;
    float inverseCellSize_;
    int shift_ = 0;  // 64 - log2(bucket count)
    std::size_t entries_ = 0;
    CellRange occupied_;
};

class CentreGrid : public CellHash {
public:
    static constexpr std::uint32_t kEnd = 0xffffffffu;

    explicit CentreGrid(float cellSize, std::size_t bucketCount = 1024);

    void insert(std::uint32_t id, int cx, int cz);
    // (cx, cz) must be the cell the collider was inserted in.
    void erase(std::uint32_t id, int cx, int cz);
    // Every id in the bucket of the cell, including guests from far cells that share it.
    template <class F>
    void forEachIn(int cx, int cz, F&& f) const {
        for (std::uint32_t id = heads_[bucketIndex(cx, cz)]; id != kEnd; id = next_[id]) {
            f(id);
        }
    }

    std::size_t bucketCount() const { return heads_.size(); }
    bool wantsGrowth() const { return CellHash::wantsGrowth(heads_.size()); }
    // Empties the grid and resizes the table; the caller inserts everything again.
    void reset(std::size_t bucketCount);
    std::size_t memoryBytes() const;

private:
    std::vector<std::uint32_t> heads_;
    std::vector<std::uint32_t> next_;  // by collider index
};

class CoverGrid : public CellHash {
public:
    explicit CoverGrid(float cellSize, std::size_t bucketCount = 64);

    void insert(std::uint32_t id, const CellRange& cells);
    // `cells` must be the range the collider was inserted with.
    void erase(std::uint32_t id, const CellRange& cells);
    template <class F>
    void forEachIn(int cx, int cz, F&& f) const {
        for (std::uint32_t id : buckets_[bucketIndex(cx, cz)]) {
            f(id);
        }
    }

    std::size_t bucketCount() const { return buckets_.size(); }
    bool wantsGrowth() const { return CellHash::wantsGrowth(buckets_.size()); }
    void reset(std::size_t bucketCount);
    std::size_t memoryBytes() const;

private:
    // The distinct buckets of a range, sorted.
    void bucketsOf(const CellRange& cells, std::vector<std::size_t>& out) const;

    std::vector<std::vector<std::uint32_t>> buckets_;
    mutable std::vector<std::size_t> scratch_;
};

}  // namespace physics
