#pragma once
// Write-ahead logs made to order, salts and checksums right, as SQLite writes them: for the WAL reader's
// tests and its fuzzer (header-only, so the fuzzer's small build can take it too).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ForgedFrame {
    std::uint32_t page;
    std::uint32_t pagesAfterCommit;  // 0 for a frame that does not commit
    std::string bytes;               // cut or padded with zeros to the page size
};

inline void putBigEndian32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((v >> shift) & 0xff));
    }
}

// SQLite's running log checksum over little-endian words (the magic below names that order).
inline void walChecksum(const std::string& s, std::size_t from, std::size_t n, std::uint32_t& s0,
                        std::uint32_t& s1) {
    auto word = [&](std::size_t i) {
        auto b = [&](std::size_t k) { return std::uint32_t(static_cast<unsigned char>(s[i + k])); };
        return b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0);
    };
    for (std::size_t i = from; i < from + n; i += 8) {
        s0 += word(i) + s1;
        s1 += word(i + 4) + s0;
    }
}

// A well-formed log holding exactly the frames given.
inline std::string forgeWal(std::uint32_t pageSize, const std::vector<ForgedFrame>& frames,
                            std::uint32_t version = 3007000) {
    std::string w;
    for (std::uint32_t v : {0x377f0682u, version, pageSize, 0u, 0x1234abcdu, 0x5678ef01u}) {
        putBigEndian32(w, v);
    }
    std::uint32_t s0 = 0, s1 = 0;
    walChecksum(w, 0, 24, s0, s1);
    putBigEndian32(w, s0);
    putBigEndian32(w, s1);
    for (const ForgedFrame& f : frames) {
        const std::size_t start = w.size();
        putBigEndian32(w, f.page);
        putBigEndian32(w, f.pagesAfterCommit);
        w.append(w, 16, 8);  // the salts
        std::string page = f.bytes;
        page.resize(pageSize, '\0');
        walChecksum(w, start, 8, s0, s1);
        walChecksum(page, 0, pageSize, s0, s1);
        putBigEndian32(w, s0);
        putBigEndian32(w, s1);
        w += page;
    }
    return w;
}

}  // namespace testsupport
