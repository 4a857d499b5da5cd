#include "engine/platform/wal_reader.h"

#include <algorithm>
#include <vector>

namespace wal {

namespace {

// The only log format SQLite writes and reads; it refuses to open a database whose log names another.
constexpr std::uint32_t kVersion = 3007000;
constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kFrameHeaderBytes = 24;

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint32_t le32(const unsigned char* p) {
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

// The log's running checksum over `n` bytes (a multiple of 8), words read in the order its magic names.
void checksum(bool bigEndian, const unsigned char* p, std::size_t n, std::uint32_t& s0, std::uint32_t& s1) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        s0 += (bigEndian ? be32(p + i) : le32(p + i)) + s1;
        s1 += (bigEndian ? be32(p + i + 4) : le32(p + i + 4)) + s0;
    }
}

struct Frame {
    std::uint32_t page;
    std::size_t offset;  // of the page's bytes in the log
};

// The frames up to the last commit whose salts and checksums hold, and the database size that commit set.
struct Committed {
    std::vector<Frame> frames;
    std::uint32_t pages = 0;
    int commits = 0;
};

Committed committedFrames(const unsigned char* w, std::size_t size, std::uint32_t pageSize, bool bigEndian,
                          std::uint32_t s0, std::uint32_t s1) {
    Committed out;
    std::vector<Frame> frames;
    const std::uint32_t salt0 = be32(w + 16), salt1 = be32(w + 20);
    const std::size_t frameSize = kFrameHeaderBytes + pageSize;
    for (std::size_t off = kHeaderBytes; off + frameSize <= size; off += frameSize) {
        const unsigned char* f = w + off;
        if (be32(f + 8) != salt0 || be32(f + 12) != salt1) {
            break;
        }
        checksum(bigEndian, f, 8, s0, s1);
        checksum(bigEndian, f + kFrameHeaderBytes, pageSize, s0, s1);
        if (s0 != be32(f + 16) || s1 != be32(f + 20) || be32(f) == 0) {
            break;
        }
        frames.push_back({be32(f), off + kFrameHeaderBytes});
        if (std::uint32_t pages = be32(f + 4); pages != 0) {
            out.frames.insert(out.frames.end(), frames.begin() + std::ptrdiff_t(out.frames.size()),
                              frames.end());
            out.pages = pages;
            ++out.commits;
        }
    }
    return out;
}

}  // namespace

std::uint32_t pageSizeOf(std::string_view image) {
    if (image.size() < 100) {
        return 0;
    }
    auto* h = reinterpret_cast<const unsigned char*>(image.data());
    std::uint32_t size = (std::uint32_t(h[16]) << 8) | h[17];
    return size == 1 ? 65536 : size;
}

Applied apply(std::string& image, std::string_view log, std::size_t maxImageBytes) {
    Applied result;
    if (log.size() < kHeaderBytes) {
        return result;
    }
    auto* w = reinterpret_cast<const unsigned char*>(log.data());
    const std::uint32_t magic = be32(w);
    if ((magic & ~1u) != 0x377f0682u) {
        return result;
    }
    const bool bigEndian = magic & 1u;
    const std::uint32_t pageSize = be32(w + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
        return result;
    }
    std::uint32_t s0 = 0, s1 = 0;
    checksum(bigEndian, w, 24, s0, s1);
    if (s0 != be32(w + 24) || s1 != be32(w + 28)) {
        return result;  // SQLite treats a log with a broken header as empty, and so do we
    }
    if (const std::uint32_t version = be32(w + 4); version != kVersion) {
        result.misfit = "it is of log version " + std::to_string(version);
        return result;
    }
    const Committed c = committedFrames(w, log.size(), pageSize, bigEndian, s0, s1);
    if (c.commits == 0) {
        return result;
    }
    if (std::uint32_t own = pageSizeOf(image); own != 0 && own != pageSize) {
        result.misfit = "its pages are of another size";
        return result;
    }
    // A commit can add at most one page per frame to what the database already holds.
    const std::size_t possible = image.size() / pageSize + c.frames.size();
    std::size_t largest = c.pages;
    for (const Frame& f : c.frames) {
        largest = std::max<std::size_t>(largest, f.page);
    }
    if (largest > possible || largest * pageSize > maxImageBytes) {
        result.misfit = "it names page " + std::to_string(largest) + " of a database that can hold at most " +
                        std::to_string(std::min(possible, maxImageBytes / pageSize));
        return result;
    }
    image.resize(std::max(image.size(), largest * pageSize), '\0');
    for (const Frame& f : c.frames) {
        image.replace((f.page - 1) * std::size_t(pageSize), pageSize, log.substr(f.offset, pageSize));
    }
    image.resize(std::size_t(c.pages) * pageSize);
    result.commits = c.commits;
    return result;
}

}  // namespace wal
