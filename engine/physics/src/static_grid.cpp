/*
 * Maps (x, z) cells to buckets and files collider ids in them, as linked chains in one grid and as
 * small arrays in the other. Both grids take their buckets from bucketIndex, whose shift is set by
 * the reset that each constructor runs, and both keep the entry count and occupied range in the
 * shared base. Inserting never enlarges the bucket table.
 */
#include "static_grid_internal.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

namespace physics {

// ---- cells ----

int CellHash::cellOf(float v) const {
    // Floor, not truncation: with a cell size of 2, -0.5 scales to -0.25 and lands in cell -1, not
    // in cell 0 beside +0.5.
    float c = std::floor(v * inverseCellSize_);
    // Only reachable for colliders the world keeps out of the grids; keeps the conversion defined.
    constexpr float kLimit = 1 << 29;
    return static_cast<int>(std::clamp(c, -kLimit, kLimit));
}

std::size_t CellHash::bucketIndex(int cx, int cz) const {
    // Going through uint32 stops sign extension, so a cx of -1 fills only the low half and leaves
    // cz intact.
    std::uint64_t key = std::uint64_t(std::uint32_t(cx)) | (std::uint64_t(std::uint32_t(cz)) << 32);
    key *= 0x9E3779B97F4A7C15ull;
    // The product's top bits are the best mixed; 1024 buckets give a shift of 54 and an index of 0
    // to 1023.
    return static_cast<std::size_t>(key >> shift_);
}

std::size_t CellHash::tableSize(std::size_t wanted) {
    // The minimum of 16 also keeps the shift below 64, where shifting a 64-bit key would be
    // undefined.
    return std::bit_ceil(std::max<std::size_t>(wanted, 16));
}

void CellHash::setTableSize(std::size_t n) {
    shift_ = 64 - std::countr_zero(n);
    entries_ = 0;
    occupied_ = CellRange{};
}

void CellHash::widen(const CellRange& cells) {
    // The empty range is 0 to -1, so merging it with cells 5 to 7 would wrongly give 0 to 7.
    if (occupied_.empty()) {
        occupied_ = cells;
    } else {
        occupied_ = {std::min(occupied_.x0, cells.x0), std::min(occupied_.z0, cells.z0),
                     std::max(occupied_.x1, cells.x1), std::max(occupied_.z1, cells.z1)};
    }
}

// ---- centre grid ----

CentreGrid::CentreGrid(float cellSize, std::size_t bucketCount) : CellHash(cellSize) {
    reset(bucketCount);
}

void CentreGrid::insert(std::uint32_t id, int cx, int cz) {
    if (id >= next_.size()) {
        next_.resize(std::max<std::size_t>(id + 1, next_.size() * 2), kEnd);
    }
    std::uint32_t& head = heads_[bucketIndex(cx, cz)];
    // Each id has a single link, so it must not be inserted twice: an id already at the head would
    // point to itself and a walk would never end.
    next_[id] = head;
    head = id;
    ++entries_;
    widen({cx, cz, cx, cz});
}

void CentreGrid::erase(std::uint32_t id, int cx, int cz) {
    // Tracks the slot that holds the id, so unlinking the head needs no special case.
    for (std::uint32_t* link = &heads_[bucketIndex(cx, cz)]; *link != kEnd; link = &next_[*link]) {
        if (*link == id) {
            *link = next_[id];
            next_[id] = kEnd;
            --entries_;
            return;
        }
    }
    assert(false && "a static collider was erased from a cell it was never inserted in");
}

void CentreGrid::reset(std::size_t bucketCount) {
    const std::size_t n = tableSize(bucketCount);
    heads_.assign(n, kEnd);
    std::fill(next_.begin(), next_.end(), kEnd);
    setTableSize(n);
}

std::size_t CentreGrid::memoryBytes() const {
    return (heads_.capacity() + next_.capacity()) * sizeof(std::uint32_t);
}

// ---- cover grid ----

CoverGrid::CoverGrid(float cellSize, std::size_t bucketCount) : CellHash(cellSize) {
    reset(bucketCount);
}

void CoverGrid::bucketsOf(const CellRange& cells, std::vector<std::size_t>& out) const {
    out.clear();
    for (int z = cells.z0; z <= cells.z1; ++z) {
        for (int x = cells.x0; x <= cells.x1; ++x) {
            out.push_back(bucketIndex(x, z));
        }
    }
    // Different cells can share a bucket; without this an id would be stored, and visited, twice
    // there.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void CoverGrid::insert(std::uint32_t id, const CellRange& cells) {
    assert(!cells.empty() && "a static collider must cover at least one cell");
    bucketsOf(cells, scratch_);
    for (std::size_t b : scratch_) {
        buckets_[b].push_back(id);
    }
    // Counts bucket entries, not colliders: six cells in five distinct buckets add 5.
    entries_ += scratch_.size();
    widen(cells);
}

void CoverGrid::erase(std::uint32_t id, const CellRange& cells) {
    bucketsOf(cells, scratch_);
    for (std::size_t b : scratch_) {
        std::vector<std::uint32_t>& bucket = buckets_[b];
        auto it = std::find(bucket.begin(), bucket.end(), id);
        assert(it != bucket.end() && "a static collider was erased from a cell it was never inserted in");
        if (it != bucket.end()) {
            *it = bucket.back();
            // Filling the gap with the last id avoids shifting, but changes the bucket's order.
            bucket.pop_back();
            --entries_;
        }
    }
}

void CoverGrid::reset(std::size_t bucketCount) {
    const std::size_t n = tableSize(bucketCount);
    buckets_.clear();
    buckets_.shrink_to_fit();
    buckets_.resize(n);
    setTableSize(n);
}

std::size_t CoverGrid::memoryBytes() const {
    std::size_t bytes = buckets_.capacity() * sizeof(buckets_[0]);
    for (const auto& b : buckets_) {
        if (b.capacity() > 0) {
            bytes += b.capacity() * sizeof(std::uint32_t) + 16;  // 16: the allocator's own header, roughly
        }
    }
    return bytes;
}

}  // namespace physics
