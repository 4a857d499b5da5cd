/*
 * Files collider ids under hashed ground cells, in a table whose size is a power of two. insert
 * and erase turn a cell range into the same set of distinct buckets, so erasing with the inserted
 * range finds each entry again. reset sizes the table and the hash shift together, and the
 * constructor runs it before any lookup.
 */
#include "engine/physics/static_grid_internal.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

namespace physics {

StaticGrid::StaticGrid(float cellSize, std::size_t bucketCount)
    : cellSize_(cellSize), inverseCellSize_(1.0f / cellSize) {
    reset(bucketCount);
}

int StaticGrid::cellOf(float v) const {
    // floor, not a plain cast, which rounds toward zero: with cells of 4, v = -1 gives -0.25 and
    // cell -1, while a cast would put it in cell 0.
    float c = std::floor(v * inverseCellSize_);
    // Only reachable for colliders the world keeps out of the grid; keeps the conversion defined.
    constexpr float kLimit = 1 << 29;
    return static_cast<int>(std::clamp(c, -kLimit, kLimit));
}

std::size_t StaticGrid::bucketIndex(int cx, int cz) const {
    // Through uint32 first, since a negative cx widened directly would set the upper 32 bits that
    // belong to cz.
    std::uint64_t key = std::uint64_t(std::uint32_t(cx)) | (std::uint64_t(std::uint32_t(cz)) << 32);
    key *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(key >> shift_);
}

std::size_t StaticGrid::bucketsOf(const CellRange& cells, std::vector<std::size_t>& out) const {
    out.clear();
    for (int z = cells.z0; z <= cells.z1; ++z) {
        for (int x = cells.x0; x <= cells.x1; ++x) {
            out.push_back(bucketIndex(x, z));
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out.size();
}

void StaticGrid::insert(std::uint32_t id, const CellRange& cells) {
    assert(!cells.empty() && "a static collider must cover at least one cell");
    if (cells.x0 == cells.x1 && cells.z0 == cells.z1) {
        buckets_[bucketIndex(cells.x0, cells.z0)].push_back(id);
        ++entries_;
    } else {
        bucketsOf(cells, scratch_);
        for (std::size_t b : scratch_) {
            buckets_[b].push_back(id);
        }
        entries_ += scratch_.size();
    }
    // The empty range runs from 0 to -1, so merging it with a first range of 5..7 would give 0..7.
    if (occupied_.empty()) {
        occupied_ = cells;
    } else {
        occupied_ = {std::min(occupied_.x0, cells.x0), std::min(occupied_.z0, cells.z0),
                     std::max(occupied_.x1, cells.x1), std::max(occupied_.z1, cells.z1)};
    }
}

void StaticGrid::erase(std::uint32_t id, const CellRange& cells) {
    auto eraseFrom = [&](std::vector<std::uint32_t>& bucket) {
        auto it = std::find(bucket.begin(), bucket.end(), id);
        assert(it != bucket.end() && "a static collider was erased from a cell it was never inserted in");
        // The last id fills the gap, so removal shifts nothing but the bucket's order changes.
        if (it != bucket.end()) {
            *it = bucket.back();
            bucket.pop_back();
            --entries_;
        }
    };
    if (cells.x0 == cells.x1 && cells.z0 == cells.z1) {
        eraseFrom(buckets_[bucketIndex(cells.x0, cells.z0)]);
    } else {
        bucketsOf(cells, scratch_);
        for (std::size_t b : scratch_) {
            eraseFrom(buckets_[b]);
        }
    }
}

void StaticGrid::reset(std::size_t bucketCount) {
    // At least 16 buckets keep the shift at 60 or below; a single bucket would need a shift by 64,
    // which is undefined. A request for 1000 becomes 1024 with shift 54, leaving indices 0 to
    // 1023.
    std::size_t n = std::bit_ceil(std::max<std::size_t>(bucketCount, 16));
    buckets_.clear();
    buckets_.shrink_to_fit();
    buckets_.resize(n);
    shift_ = 64 - std::countr_zero(n);
    entries_ = 0;
    occupied_ = CellRange{};
}

std::size_t StaticGrid::memoryBytes() const {
    std::size_t bytes = buckets_.capacity() * sizeof(buckets_[0]);
    for (const auto& b : buckets_) {
        if (b.capacity() > 0) {
            bytes += b.capacity() * sizeof(std::uint32_t) + 16;  // 16: the allocator's own header, roughly
        }
    }
    return bytes;
}

}  // namespace physics
