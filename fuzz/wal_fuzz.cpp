// libFuzzer target for the WAL reader: whatever a -wal holds, applying it must end, stay within the bound it
// was given and within one page per frame more than the database, and leave the database as it was when the
// log does not fit. Half the inputs are raw logs; the other half describe frames that the harness writes
// with their checksums right, since a fuzzer alone rarely finds a valid checksum.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/wal_reader.h"
#include "tests/support/wal_forge.h"

namespace {

constexpr std::size_t kLimit = 1 << 20;

std::uint32_t take32(std::string_view& in) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4 && !in.empty(); ++i) {
        v = v << 8 | static_cast<unsigned char>(in.front());
        in.remove_prefix(1);
    }
    return v;
}

unsigned char take8(std::string_view& in) {
    if (in.empty()) {
        return 0;
    }
    const auto v = static_cast<unsigned char>(in.front());
    in.remove_prefix(1);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const unsigned char mode = take8(in);
    const std::uint32_t pageSize = 512u << (take8(in) % 8);  // 512 to 65536
    const unsigned dbPages = take8(in) % 5;
    std::string db(std::size_t(dbPages) * pageSize, 'd');
    if (!db.empty()) {  // a header naming its page size (1 stands for 65536)
        const std::uint32_t named = pageSize == 65536 ? 1 : pageSize;
        db[16] = static_cast<char>(named >> 8);
        db[17] = static_cast<char>(named & 0xff);
    }
    std::string log;
    if (mode & 1) {
        log.assign(in);
    } else {
        std::vector<testsupport::ForgedFrame> frames;
        while (in.size() >= 9 && frames.size() < 64) {
            const std::uint32_t page = take32(in);
            const std::uint32_t commit = take32(in);
            frames.push_back({page, commit, std::string(pageSize, static_cast<char>(take8(in)))});
        }
        log = testsupport::forgeWal(pageSize, frames, (mode & 2) ? 3007000 : 3007000 + (mode >> 2));
    }
    std::string image = db;
    const wal::Applied applied = wal::apply(image, log, kLimit);
    if (image.size() > std::max(db.size(), kLimit) || image.size() > db.size() + log.size()) {
        std::abort();
    }
    if ((!applied.misfit.empty() || applied.commits == 0) && image != db) {
        std::abort();
    }
    return 0;
}
