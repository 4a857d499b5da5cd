#pragma once
// Reads a SQLite write-ahead log onto the bytes of its database, as SQLite itself would on open, without
// SQLite touching the files: the save store uses it to read a save it may not (or must not) write beside.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wal {

// What applying a -wal found.
struct Applied {
    // Commits applied; 0 when the log is absent, torn before its first commit, or does not fit.
    int commits = 0;
    // Why the log cannot belong to this database, or empty: pages of another size, another log version,
    // a page or a database size beyond what the two files together can hold.
    std::string misfit;
};

// Applies the log's committed frames to `image`: frames whose salts and running checksum hold, up to the
// last commit among them. The image never grows past the database's pages plus one page per frame in
// the log, nor past `maxImageBytes`: a log that asks for more is a misfit and `image` is left as it was.
Applied apply(std::string& image, std::string_view log, std::size_t maxImageBytes);

// The database's page size from its header (1 stands for 65536), or 0 when it has no header.
std::uint32_t pageSizeOf(std::string_view image);

}  // namespace wal
