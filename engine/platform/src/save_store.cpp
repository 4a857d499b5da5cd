#include "engine/platform/save_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "build_info.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace {

// Written to PRAGMA user_version; bump it when the table changes and teach `inspect` the old shape.
constexpr int kFormat = 1;
// A lock held by another program or a full disk is retried this often by the frame's commit when the
// file itself could not be opened for writing.
constexpr auto kReattachEvery = std::chrono::seconds(1);
// Most programs that take the lock (a backup, a viewer) let go within a moment: the player hears of it
// only when it lasts.
constexpr double kLockGraceSeconds = 3;
// Less free space than this on the save's disk counts as a full disk: a commit needs a few pages.
constexpr std::uint64_t kFullBelowBytes = 64 * 1024;

constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// What looking at an existing file found.
// Empty: a database with no tables at all, as an interrupted first start leaves it; it holds no progress.
enum class Verdict { Good, Empty, Bad, TooNew, Busy, ReadOnly, Unreadable };

struct Inspection {
    Verdict verdict = Verdict::Good;
    std::string reason;
};

Verdict classify(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
            return Verdict::Bad;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Verdict::Busy;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return Verdict::ReadOnly;
        default:
            return Verdict::Unreadable;
    }
}

Inspection failure(sqlite3* db) {
    return {classify(sqlite3_extended_errcode(db)), sqlite3_errmsg(db)};
}

// Runs a statement, handing each row to `row`; false on an error.
template <typename Row>
bool query(sqlite3* db, const char* sql, Row&& row) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        row(stmt);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

std::string text(sqlite3_stmt* stmt, int column) {
    const unsigned char* t = sqlite3_column_text(stmt, column);
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(stmt, column))
             : std::string();
}

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// Checks that the database is sound and ours; fills `out` with its values when it is.
template <typename Map, typename Value>
Inspection inspect(sqlite3* db, Map& out) {
    std::string check;
    if (!query(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
            if (check.empty()) {
                check = text(s, 0);
            }
        })) {
        return failure(db);
    }
    if (check != "ok") {
        // Its report can run to many lines under a "*** in database main ***" heading; one is enough.
        std::string first = check.rfind("***", 0) == 0 ? check.substr(check.find('\n') + 1) : check;
        return {Verdict::Bad, "the integrity check says: " + first.substr(0, first.find('\n'))};
    }

    int format = 0;
    if (!query(db, "PRAGMA user_version", [&](sqlite3_stmt* s) { format = sqlite3_column_int(s, 0); })) {
        return failure(db);
    }
    if (format > kFormat) {
        return {Verdict::TooNew, "format " + std::to_string(format)};
    }
    int objects = -1;
    if (!query(db, "SELECT count(*) FROM sqlite_master",
               [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); })) {
        return failure(db);
    }
    if (objects == 0 && format == 0) {
        return {Verdict::Empty, "it holds no tables"};
    }

    // The table must be exactly ours: key TEXT primary key, type INTEGER, value.
    struct Column {
        std::string name, type;
        int pk;
    };
    std::vector<Column> columns;
    if (!query(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
            columns.push_back({text(s, 1), upper(text(s, 2)), sqlite3_column_int(s, 5)});
        })) {
        return failure(db);
    }
    bool shaped = format == kFormat && columns.size() == 3 && columns[0].name == "key" &&
                  columns[0].type == "TEXT" && columns[0].pk == 1 && columns[1].name == "type" &&
                  columns[1].type == "INTEGER" && columns[1].pk == 0 && columns[2].name == "value" &&
                  columns[2].pk == 0;
    if (!shaped) {
        return {Verdict::Bad,
                "its tables are not those of a " + std::string(build_info::kProductName) + " save"};
    }

    Map values;
    if (!query(db, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* s) {
            std::string key = text(s, 0);
            int type = sqlite3_column_int(s, 1);
            if (type == static_cast<int>(SaveType::Int) && sqlite3_column_type(s, 2) == SQLITE_INTEGER) {
                sqlite3_int64 v = sqlite3_column_int64(s, 2);
                if (v >= std::numeric_limits<std::int32_t>::min() &&
                    v <= std::numeric_limits<std::int32_t>::max()) {
                    values.insert_or_assign(std::move(key),
                                            Value{SaveType::Int, static_cast<std::int32_t>(v), 0});
                }
            } else if (type == static_cast<int>(SaveType::Float)) {
                // SQLite keeps NaN as NULL; reading it back as 0 is what an absent key would give anyway.
                values.insert_or_assign(
                    std::move(key),
                    Value{SaveType::Float, 0, static_cast<float>(sqlite3_column_double(s, 2))});
            }
        })) {
        return failure(db);
    }
    out = std::move(values);
    return {};
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    fs::path p = path;
    p += std::string(suffix);
    return p;
}

std::string utcStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// `base`, or `base-2`, `base-3`... whichever is free, so nothing kept earlier is overwritten.
fs::path freeName(const fs::path& base) {
    fs::path target = base;
    for (int n = 2; present(target) || present(withSuffix(target, "-wal")); ++n) {
        target = withSuffix(base, "-" + std::to_string(n));
    }
    return target;
}

// Moves the file and its companions to `<file>.corrupt-<UTC time>`, never over an earlier one.
// Returns the new name of the file, or empty (with `error` set) when the file itself could not be moved.
fs::path keepAside(const fs::path& path, std::string& error) {
    fs::path target = freeName(withSuffix(path, ".corrupt-" + utcStamp()));
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
        return {};
    }
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        fs::path from = withSuffix(path, companion);
        if (present(from)) {
            std::rename(from.c_str(), withSuffix(target, companion).c_str());
        }
    }
    return target;
}

// Moves one companion file (a journal) aside on its own; its new name, or empty with `error` set.
fs::path keepCompanionAside(const fs::path& path, std::string_view companion, std::string& error) {
    fs::path from = withSuffix(path, companion);
    fs::path target = freeName(withSuffix(from, ".corrupt-" + utcStamp()));
    if (std::rename(from.c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
        return {};
    }
    return target;
}

// Removes a save that holds nothing (and its journals), so a fresh one can take its place.
void discard(const fs::path& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        ::unlink(withSuffix(path, suffix).c_str());
    }
}

SaveProblem problemOf(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return SaveProblem::Locked;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return SaveProblem::ReadOnly;
        default:
            return SaveProblem::DiskFull;  // a full disk shows as SQLITE_FULL or as a write error
    }
}

sqlite3* openDb(const std::string& name, int flags) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (db) {
        sqlite3_extended_result_codes(db, 1);
        // No busy timeout: a lock held by someone else fails the commit at once and a later frame retries,
        // instead of every frame waiting for it.
        // Until the file is known to be ours, closing must not checkpoint into it or delete its -wal.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    return db;
}

void trust(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

// --- Reading a save without touching it -------------------------------------------------------------
//
// Opening a file with SQLite can write beside it (a -shm index, a -wal), which a full disk or a read-only
// folder refuses, and which would change a save we mean to leave untouched. So the file and its -wal are
// read as plain bytes, the WAL's committed frames applied in memory, and the result checked there.

struct Bytes {
    bool ok = false;
    bool missing = false;
    std::string data;
    std::string error;
};

Bytes readBytes(const fs::path& path) {
    Bytes out;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        out.missing = errno == ENOENT;
        out.error = std::strerror(errno);
        return out;
    }
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            out.error = std::strerror(errno);
            ::close(fd);
            return out;
        }
        if (n == 0) {
            break;
        }
        out.data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out.ok = true;
    return out;
}

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The WAL's running checksum over `n` bytes (a multiple of 8), words read in the order its magic names.
void walChecksum(bool bigEndian, const unsigned char* p, std::size_t n, std::uint32_t& s0,
                 std::uint32_t& s1) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        std::uint32_t a = bigEndian ? be32(p + i)
                                    : (std::uint32_t(p[i + 3]) << 24 | std::uint32_t(p[i + 2]) << 16 |
                                       std::uint32_t(p[i + 1]) << 8 | p[i]);
        std::uint32_t b = bigEndian ? be32(p + i + 4)
                                    : (std::uint32_t(p[i + 7]) << 24 | std::uint32_t(p[i + 6]) << 16 |
                                       std::uint32_t(p[i + 5]) << 8 | p[i + 4]);
        s0 += a + s1;
        s1 += b + s0;
    }
}

// The database's page size from its header (1 stands for 65536), or 0 when it has no header.
std::uint32_t pageSizeOf(const std::string& image) {
    if (image.size() < 100) {
        return 0;
    }
    auto* h = reinterpret_cast<const unsigned char*>(image.data());
    std::uint32_t size = (std::uint32_t(h[16]) << 8) | h[17];
    return size == 1 ? 65536 : size;
}

// Applies the WAL's committed frames to `image` as SQLite would on open: frames whose salts and running
// checksum hold, up to the last commit among them. Returns the commits applied; 0 when the WAL is absent,
// torn before its first commit, or written for pages of another size (it cannot be this file's).
int applyWal(std::string& image, const std::string& wal, bool& otherPageSize) {
    otherPageSize = false;
    if (wal.size() < 32) {
        return 0;
    }
    auto* w = reinterpret_cast<const unsigned char*>(wal.data());
    const std::uint32_t magic = be32(w);
    if ((magic & ~1u) != 0x377f0682u) {
        return 0;
    }
    const bool bigEndian = magic & 1u;
    const std::uint32_t pageSize = be32(w + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
        return 0;
    }
    std::uint32_t s0 = 0, s1 = 0;
    walChecksum(bigEndian, w, 24, s0, s1);
    if (s0 != be32(w + 24) || s1 != be32(w + 28)) {
        return 0;
    }
    const std::uint32_t salt0 = be32(w + 16), salt1 = be32(w + 20);

    struct Frame {
        std::uint32_t page;
        std::size_t offset;
    };
    std::vector<Frame> frames;
    std::size_t committedFrames = 0;
    std::uint32_t pages = 0;
    int commits = 0;
    const std::size_t frameSize = 24 + std::size_t(pageSize);
    for (std::size_t off = 32; off + frameSize <= wal.size(); off += frameSize) {
        const unsigned char* f = w + off;
        if (be32(f + 8) != salt0 || be32(f + 12) != salt1) {
            break;
        }
        walChecksum(bigEndian, f, 8, s0, s1);
        walChecksum(bigEndian, f + 24, pageSize, s0, s1);
        if (s0 != be32(f + 16) || s1 != be32(f + 20) || be32(f) == 0) {
            break;
        }
        frames.push_back({be32(f), off + 24});
        if (std::uint32_t size = be32(f + 4); size != 0) {
            committedFrames = frames.size();
            pages = size;
            ++commits;
        }
    }
    if (commits == 0) {
        return 0;
    }
    if (std::uint32_t own = pageSizeOf(image); own != 0 && own != pageSize) {
        otherPageSize = true;
        return 0;
    }
    std::size_t largest = pages;
    for (std::size_t i = 0; i < committedFrames; ++i) {
        largest = std::max<std::size_t>(largest, frames[i].page);
    }
    image.resize(std::max(image.size(), largest * pageSize), '\0');
    for (std::size_t i = 0; i < committedFrames; ++i) {
        image.replace((frames[i].page - 1) * std::size_t(pageSize), pageSize, wal, frames[i].offset,
                      pageSize);
    }
    image.resize(std::size_t(pages) * pageSize);
    return commits;
}

bool hasSqliteHeader(const std::string& image) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
    return image.size() >= sizeof kMagic && std::memcmp(image.data(), kMagic, sizeof kMagic) == 0;
}

// Checks a database image held in memory; fills `out` with its values when it is ours and sound.
template <typename Map, typename Value>
Inspection inspectImage(std::string image, Map& out) {
    if (image.empty()) {
        return {Verdict::Empty, "it is empty"};
    }
    if (!hasSqliteHeader(image)) {
        return {Verdict::Bad, "it is not a database"};
    }
    // Read the copy as a plain rollback-journal database: it has no -wal of its own.
    if (image.size() >= 20) {
        image[18] = image[19] = 1;
    }
    sqlite3* db = openDb(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db) {
        return {Verdict::Unreadable, "out of memory"};
    }
    auto* buf = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!buf) {
        sqlite3_close(db);
        return {Verdict::Unreadable, "out of memory"};
    }
    std::memcpy(buf, image.data(), image.size());
    Inspection found;
    if (sqlite3_deserialize(db, "main", buf, static_cast<sqlite3_int64>(image.size()),
                            static_cast<sqlite3_int64>(image.size()),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        found = failure(db);
    } else {
        found = inspect<Map, Value>(db, out);
    }
    sqlite3_close(db);
    return found;
}

// What reading a save and its -wal found, without writing anything.
struct SetReading {
    Inspection found;
    bool unreadable = false;  // the file (or its -wal) could not be read at all
    // The -wal holds commits that do not fit the database, which is sound without them.
    bool foreignWal = false;
    std::string walProblem;  // what the database with the -wal applied looked like
    // The file is empty and everything it holds is in the -wal (a first run killed before its first
    // checkpoint): SQLite would drop that -wal on open, so the save is rewritten from `image` instead.
    bool walOnly = false;
    std::string image;
};

template <typename Map, typename Value>
SetReading readSet(const fs::path& path, Map& values) {
    SetReading r;
    Bytes db = readBytes(path);
    if (!db.ok) {
        r.unreadable = true;
        r.found = {Verdict::Unreadable, db.error};
        return r;
    }
    Bytes wal = readBytes(withSuffix(path, "-wal"));
    if (!wal.ok && !wal.missing) {
        r.unreadable = true;
        r.found = {Verdict::Unreadable,
                   "its journal " + withSuffix(path, "-wal").string() + ": " + wal.error};
        return r;
    }
    std::string image = db.data;
    bool otherPageSize = false;
    const int commits = applyWal(image, wal.data, otherPageSize);
    if (otherPageSize) {
        r.found = inspectImage<Map, Value>(db.data, values);
        r.foreignWal = r.found.verdict != Verdict::Bad;
        r.walProblem = "its pages are of another size";
        return r;
    }
    r.found = inspectImage<Map, Value>(image, values);
    r.walOnly = db.data.empty() && commits > 0 && r.found.verdict == Verdict::Good;
    if (r.walOnly) {
        r.image = std::move(image);
    }
    if (commits > 0 && (r.found.verdict == Verdict::Bad || r.found.verdict == Verdict::Empty)) {
        // A -wal that turns a sound save into something else belongs to another database (or was damaged
        // on its own): the save without it is what was last checkpointed.
        Map alone;
        Inspection without = inspectImage<Map, Value>(db.data, alone);
        if (without.verdict == Verdict::Good || without.verdict == Verdict::TooNew) {
            r.walProblem = r.found.reason;
            r.found = without;
            r.foreignWal = true;
            values = std::move(alone);
        }
    }
    if (r.found.verdict != Verdict::Good) {
        values.clear();
    }
    return r;
}

// Creates the folder and tells whether we may write in it.
bool prepareFolder(const fs::path& dir, std::string& why) {
    std::error_code ec;
    if (!dir.empty()) {
        fs::create_directories(dir, ec);
    }
    if (ec) {
        why = ec.message();
        return false;
    }
    if (faccessat(AT_FDCWD, dir.empty() ? "." : dir.c_str(), W_OK, AT_EACCESS) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

struct Lock {
    int fd = -1;
    bool busy = false;
};

// The lock file stays behind on purpose: removing it would race with the next copy taking it. In a folder
// we cannot write, an existing lock file is still honoured.
Lock takeLock(const fs::path& lockPath, bool& writable, std::string& why) {
    int fd = writable ? ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644) : -1;
    if (writable && fd < 0) {
        writable = false;
        why = "its lock file " + lockPath.string() + ": " + std::strerror(errno);
    }
    if (fd < 0) {
        fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return {-1, true};
    }
    return {fd, false};
}

bool syncPath(const fs::path& p, int flags) {
    int fd = ::open(p.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A new empty save at `path`, or null (with `why`). It is built whole under a name of its own and renamed
// into place, so a kill or a full disk half-way leaves either no save or a complete one, never a stub.
sqlite3* createSave(const fs::path& path, std::string& why, int& code) {
    const fs::path building = withSuffix(path, ".new");
    discard(building);
    code = SQLITE_IOERR;
    sqlite3* db = openDb(building.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const std::string version = "PRAGMA user_version = " + std::to_string(kFormat);
    bool ok = db && exec(db, "BEGIN") && exec(db, kSchema) && exec(db, version.c_str()) &&
              exec(db, "COMMIT") && exec(db, "PRAGMA journal_mode = WAL");
    if (!ok) {
        why = db ? sqlite3_errmsg(db) : "out of memory";
        code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    }
    trust(db);
    sqlite3_close(db);  // the last connection: folds and removes its -wal
    if (ok && (!syncPath(building, O_RDONLY) || present(withSuffix(building, "-wal")))) {
        ok = false;
        why = "the new save could not be written out";
    }
    if (ok && std::rename(building.c_str(), path.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) {
        discard(building);
        return nullptr;
    }
    syncPath(path.parent_path().empty() ? fs::path(".") : path.parent_path(), O_RDONLY | O_DIRECTORY);
    sqlite3* opened = openDb(path.string(), SQLITE_OPEN_READWRITE);
    if (!opened) {
        why = "out of memory";
    }
    return opened;
}

// Writes a database image as the save, the same way a new save is made: whole beside it, then renamed.
// The old -wal goes only after the rename; until then it replays onto the same pages.
bool writeSave(const fs::path& path, std::string image, std::string& why) {
    const fs::path building = withSuffix(path, ".new");
    discard(building);
    image[18] = image[19] = 1;  // rollback journal until the store turns WAL on again
    int fd = ::open(building.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    for (std::size_t done = 0; ok && done < image.size();) {
        ssize_t n = ::write(fd, image.data() + done, image.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok) {
        why = std::strerror(errno);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    if (ok && std::rename(building.c_str(), path.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) {
        discard(building);
        return false;
    }
    ::unlink(withSuffix(path, "-wal").c_str());
    ::unlink(withSuffix(path, "-shm").c_str());
    syncPath(path.parent_path().empty() ? fs::path(".") : path.parent_path(), O_RDONLY | O_DIRECTORY);
    return true;
}

// A journal left without its database would be replayed into a new file: keep it aside instead.
void keepStrayJournals(const fs::path& path) {
    for (const char* companion : {"-wal", "-journal"}) {
        if (!present(withSuffix(path, companion))) {
            continue;
        }
        std::string error;
        fs::path kept = keepCompanionAside(path, companion, error);
        Debug::LogWarning(
            "the save file " + path.string() + " was missing but its journal " +
            withSuffix(path, companion).string() + " was there; " +
            (kept.empty() ? "it could not be moved aside (" + error + ")" : "kept it as " + kept.string()));
    }
    ::unlink(withSuffix(path, "-shm").c_str());
}

}  // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
    commit();
    close();
}

void KeyValueStore::close() {
    if (upsert_) {
        sqlite3_finalize(upsert_);
        upsert_ = nullptr;
    }
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);  // releases the lock
        lockFd_ = -1;
    }
}

KeyValueStore::Opening KeyValueStore::open(const fs::path& path) {
    Opening opening;
    SaveOpenResult& result = opening.result;
    auto store = std::make_unique<KeyValueStore>();
    store->path_ = path;
    const std::string file = path.string();

    auto finish = [&] {
        store->committed_ = store->values_;
        opening.store = std::move(store);
        return std::move(opening);
    };
    // `message` for the log; its reason, short, for the exit line.
    auto inMemory = [&](SaveProblem problem, std::string message) {
        store->close();
        std::string reason = message.substr(0, message.find(": progress"));
        if (reason.rfind("the save file ", 0) == 0) {
            reason = reason.substr(std::string("the save file ").size() + file.size() + 1);
        }
        store->failing(problem, reason);
        result.status = SaveOpenStatus::InMemory;
        result.message = std::move(message);
        Debug::LogWarning(result.message);
        return finish();
    };
    // The file was read; writing it has to wait (a full disk, a lock held elsewhere).
    auto deferred = [&](int code, const std::string& why) {
        if (store->upsert_) {
            sqlite3_finalize(store->upsert_);
            store->upsert_ = nullptr;
        }
        if (store->db_) {
            sqlite3_close(store->db_);
            store->db_ = nullptr;
        }
        store->reattach_ = true;
        store->failing(problemOf(code), why);
        result.status = SaveOpenStatus::Deferred;
        result.message = "the save file " + file + " cannot be written just now (" + why +
                         "): progress is not being saved" +
                         (store->values_.empty() ? "" : "; playing on with what it held") +
                         ", and saving will be tried again";
        Debug::LogWarning(result.message);
        return finish();
    };
    auto notKept = [&](const std::string& why) {
        return "the save file " + file + " cannot be written (" + why +
               "): progress will not be kept this run" +
               (store->values_.empty() ? "" : "; playing on with what it held");
    };
    auto busy = [&](std::string message) {
        store->close();
        result = {SaveOpenStatus::Busy, std::move(message), {}};
        return std::move(opening);
    };

    // Nothing is made beside a folder or a device given as the save.
    std::error_code ec;
    const fs::file_status kind = fs::status(path, ec);
    if (fs::exists(kind) && !fs::is_regular_file(kind)) {
        return inMemory(SaveProblem::Unusable,
                        "the save file " + file + " is " +
                            (fs::is_directory(kind) ? "a folder" : "not a regular file") +
                            ": progress will not be kept this run");
    }

    std::string why;
    bool writable = prepareFolder(path.parent_path(), why);
    Lock lock = takeLock(withSuffix(path, ".lock"), writable, why);
    if (lock.busy) {
        return busy("the save file " + file + " is in use by another running copy of " +
                    build_info::kProductName);
    }
    store->lockFd_ = lock.fd;

    if (!writable) {
        if (!present(path)) {
            return inMemory(SaveProblem::ReadOnly, notKept(why));
        }
        SetReading r = readSet<Map, Value>(path, store->values_);
        if (r.unreadable) {
            return inMemory(SaveProblem::ReadOnly, "the save file " + file + " cannot be read (" +
                                                       r.found.reason +
                                                       ") and its folder cannot be written (" + why +
                                                       "): progress will not be kept this run");
        }
        std::string message = notKept(why);
        if (r.foreignWal) {
            message += "; its journal " + withSuffix(path, "-wal").string() + " does not belong to it (" +
                       r.walProblem + ") and was left out";
        }
        return inMemory(SaveProblem::ReadOnly, message);
    }

    int code = SQLITE_OK;
    if (!present(path)) {
        keepStrayJournals(path);
        if (present(withSuffix(path, "-wal")) || present(withSuffix(path, "-journal"))) {
            return inMemory(SaveProblem::Unusable,
                            "the save file " + file +
                                " is missing and its journal could not be moved aside: progress will not be "
                                "kept this run");
        }
        store->db_ = createSave(path, why, code);
        if (!store->db_) {
            return deferred(code, why);
        }
        result.status = SaveOpenStatus::Created;
    } else {
        SetReading r = readSet<Map, Value>(path, store->values_);
        if (r.unreadable) {
            return inMemory(SaveProblem::Unusable,
                            "the save file " + file + " cannot be read (" + r.found.reason +
                                "); it is left untouched and progress will not be kept "
                                "this run");
        }
        if (r.foreignWal) {
            const fs::path wal = withSuffix(path, "-wal");
            std::string moveError;
            fs::path kept = keepCompanionAside(path, "-wal", moveError);
            if (kept.empty()) {
                return inMemory(SaveProblem::Unusable, "the save file's journal " + wal.string() +
                                                           " does not belong to it (" + r.walProblem +
                                                           ") and could not be moved aside (" + moveError +
                                                           "): progress will not be kept this run");
            }
            ::unlink(withSuffix(path, "-shm").c_str());
            result = {SaveOpenStatus::Recovered,
                      "the save file's journal " + wal.string() + " does not belong to it (" + r.walProblem +
                          "); it was kept as " + kept.string() + " and the save was opened without it",
                      kept};
            Debug::LogWarning(result.message);
        }
        switch (r.found.verdict) {
            case Verdict::Good:
                if (r.walOnly && !writeSave(path, std::move(r.image), why)) {
                    return deferred(SQLITE_IOERR, why);
                }
                store->db_ = openDb(file, SQLITE_OPEN_READWRITE);
                if (!store->db_) {
                    return deferred(SQLITE_NOMEM, "out of memory");
                }
                if (sqlite3_db_readonly(store->db_, "main") == 1) {
                    return inMemory(SaveProblem::ReadOnly, notKept("the file is read-only"));
                }
                if (result.status != SaveOpenStatus::Recovered) {
                    result.status = SaveOpenStatus::Opened;
                }
                break;
            case Verdict::Empty:
                // An interrupted first start: there is no progress to keep, so it is simply replaced.
                discard(path);
                store->db_ = createSave(path, why, code);
                if (!store->db_) {
                    return deferred(code, why);
                }
                result.status = SaveOpenStatus::Created;
                Debug::Log("the save file " + file + " held nothing (" + r.found.reason +
                           "); a fresh save was started in its place");
                break;
            case Verdict::TooNew:
                return inMemory(SaveProblem::Unusable,
                                "the save file " + file + " was written by a newer version of " +
                                    build_info::kProductName + " (" + r.found.reason +
                                    "); it is left untouched and progress will not be kept this run");
            case Verdict::Bad: {
                std::string moveError;
                fs::path kept = keepAside(path, moveError);
                if (kept.empty()) {
                    return inMemory(SaveProblem::Unusable,
                                    "the save file " + file + " is damaged (" + r.found.reason +
                                        ") and could not be moved aside (" + moveError +
                                        "): progress will not be kept this run");
                }
                store->db_ = createSave(path, why, code);
                if (!store->db_) {
                    Debug::LogWarning("the save file " + file + " is damaged (" + r.found.reason +
                                      "); it was kept as " + kept.string());
                    return deferred(code, why);
                }
                result = {SaveOpenStatus::Recovered,
                          "the save file " + file + " could not be used (" + r.found.reason +
                              "); it was kept as " + kept.string() + " and a fresh save was started",
                          kept};
                Debug::LogWarning(result.message);
                break;
            }
            case Verdict::Busy:
            case Verdict::ReadOnly:
            case Verdict::Unreadable:
                return inMemory(SaveProblem::Unusable,
                                "the save file " + file + " cannot be read (" + r.found.reason +
                                    "); it is left untouched and progress will not be kept this run");
        }
    }

    if (!store->prepare(why)) {
        return deferred(sqlite3_extended_errcode(store->db_), why);
    }
    return finish();
}

bool KeyValueStore::prepare(std::string& why) {
    trust(db_);
    // WAL with NORMAL sync: a returned commit survives the game being killed; only a power cut can take the
    // last few back, and it never leaves the file damaged. FULL would fsync on every frame that saves.
    if (!exec(db_, "PRAGMA journal_mode = WAL") || !exec(db_, "PRAGMA synchronous = NORMAL") ||
        sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool KeyValueStore::reattach() {
    std::string why;
    int code = SQLITE_IOERR;
    if (!present(path_)) {
        db_ = createSave(path_, why, code);
    } else {
        // Whatever happened to the file meanwhile, it is written only while it is still a sound save.
        Map now;
        SetReading r = readSet<Map, Value>(path_, now);
        if (r.found.verdict != Verdict::Good || r.foreignWal || r.walOnly) {
            failing(SaveProblem::Unusable, r.foreignWal ? r.walProblem : r.found.reason);
            return false;
        }
        db_ = openDb(path_.string(), SQLITE_OPEN_READWRITE);
    }
    if (db_ && sqlite3_db_readonly(db_, "main") != 1 && prepare(why)) {
        reattach_ = false;
        return true;
    }
    if (db_) {
        code = sqlite3_extended_errcode(db_);
        if (why.empty()) {
            why = "the file is read-only";
            code = SQLITE_READONLY;
        }
    }
    if (upsert_) {
        sqlite3_finalize(upsert_);
        upsert_ = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    failing(problemOf(code), why);
    return false;
}

void KeyValueStore::failing(SaveProblem problem, std::string reason) {
    if (problem_ == SaveProblem::None) {
        failingSince_ = std::chrono::steady_clock::now();
    }
    // SQLite often calls a full disk a plain "disk I/O error"; the folder's free space says which it is.
    struct statvfs disk {};
    const fs::path dir = path_.parent_path().empty() ? fs::path(".") : path_.parent_path();
    if (problem == SaveProblem::DiskFull && reason.find("full") == std::string::npos &&
        statvfs(dir.c_str(), &disk) == 0 && std::uint64_t(disk.f_bavail) * disk.f_frsize < kFullBelowBytes) {
        reason += "; the disk is full";
    }
    problem_ = problem;
    problemReason_ = std::move(reason);
}

std::int32_t KeyValueStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == SaveType::Int ? it->second.i : 0;
}

float KeyValueStore::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == SaveType::Float ? it->second.f : 0.0f;
}

void KeyValueStore::setInt(std::string_view key, std::int32_t value) {
    set(key, {SaveType::Int, value, 0.0f});
}

void KeyValueStore::setFloat(std::string_view key, float value) {
    set(key, {SaveType::Float, 0, value});
}

void KeyValueStore::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), value).first;
    } else if (it->second.type == value.type && it->second.i == value.i &&
               std::memcmp(&it->second.f, &value.f, sizeof value.f) == 0) {
        return;  // unchanged: a slider held still should not cost a commit every frame
    } else {
        it->second = value;
    }
    if (dirtySet_.insert(it->first).second) {
        dirty_.push_back(it->first);
    }
}

void KeyValueStore::deleteAll() {
    values_.clear();
    dirty_.clear();
    dirtySet_.clear();
    clearPending_ = true;
}

bool KeyValueStore::commitIfDue() {
    if (reattach_) {
        const auto now = std::chrono::steady_clock::now();
        if (now < nextReattach_) {
            return false;
        }
        nextReattach_ = now + kReattachEvery;
    }
    return commit();
}

bool KeyValueStore::commit() {
    if (path_.empty()) {
        // A store with no file: nothing to write to, nothing to lose.
        dirty_.clear();
        dirtySet_.clear();
        clearPending_ = false;
        return true;
    }
    if (reattach_ && !reattach()) {
        return false;
    }
    if (!hasPendingWrites()) {
        return true;
    }
    if (!db_) {
        return false;  // kept, so the way out can say what was not saved
    }

    // Only the last value of each key matters inside one transaction, so the pending list is a set of keys.
    bool ok = exec(db_, "BEGIN IMMEDIATE");
    if (ok && clearPending_) {
        ok = exec(db_, "DELETE FROM prefs");
    }
    for (std::size_t n = 0; ok && n < dirty_.size(); ++n) {
        const std::string& key = dirty_[n];
        const Value& v = values_.find(key)->second;
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(v.type));
        if (v.type == SaveType::Int) {
            sqlite3_bind_int(upsert_, 3, v.i);
        } else {
            sqlite3_bind_double(upsert_, 3, v.f);
        }
        ok = sqlite3_step(upsert_) == SQLITE_DONE;
        sqlite3_reset(upsert_);
    }
    sqlite3_clear_bindings(upsert_);
    if (ok) {
        ok = exec(db_, "COMMIT");
    }
    if (!ok) {
        const int code = sqlite3_extended_errcode(db_);
        std::string reason = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) {
            exec(db_, "ROLLBACK");
        }
        failing(problemOf(code), reason);
        if (!commitFailing_) {
            commitFailing_ = true;
            Debug::LogError("could not save progress to " + path_.string() + " (" + reason +
                            "); it is kept in memory and saving will be tried again");
        }
        return false;
    }
    if (commitFailing_ || problem_ != SaveProblem::None) {
        commitFailing_ = false;
        problem_ = SaveProblem::None;
        problemReason_.clear();
        Debug::Log("progress is being saved to " + path_.string() + " again");
    }
    if (clearPending_) {
        committed_.clear();
    }
    for (const std::string& key : dirty_) {
        committed_.insert_or_assign(key, values_.find(key)->second);
    }
    dirty_.clear();
    dirtySet_.clear();
    clearPending_ = false;
    return true;
}

SaveHealth KeyValueStore::health() const {
    SaveHealth h;
    h.problem = problem_;
    h.reason = problemReason_;
    if (problem_ != SaveProblem::None) {
        h.secondsFailing =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - failingSince_).count();
    }
    return h;
}

std::string KeyValueStore::unsavedSummary() const {
    auto show = [](const Value& v) {
        return v.type == SaveType::Int ? std::to_string(v.i) : Format::General(v.f);
    };
    std::vector<std::string> parts;
    for (const std::string& key : dirty_) {
        const Value& now = values_.find(key)->second;
        auto saved = committed_.find(key);
        if (!clearPending_ && saved != committed_.end() && saved->second.type == now.type &&
            saved->second.i == now.i && std::memcmp(&saved->second.f, &now.f, sizeof now.f) == 0) {
            continue;  // written back to what the file holds
        }
        parts.push_back(
            key + " " + show(now) +
            (saved == committed_.end() ? " (not in the file)" : " (saved " + show(saved->second) + ")"));
    }
    std::string out = clearPending_ ? "the reset of every key" : "";
    constexpr std::size_t kShown = 6;
    for (std::size_t i = 0; i < parts.size() && i < kShown; ++i) {
        out += (out.empty() ? "" : ", ") + parts[i];
    }
    if (parts.size() > kShown) {
        out += " and " + std::to_string(parts.size() - kShown) + " more";
    }
    return out;
}

std::vector<SaveEntry> KeyValueStore::entries() const {
    std::vector<SaveEntry> list;
    list.reserve(values_.size());
    for (const auto& [key, v] : values_) {
        list.push_back({key, v.type, v.i, v.f});
    }
    std::sort(list.begin(), list.end(), [](const SaveEntry& a, const SaveEntry& b) { return a.key < b.key; });
    return list;
}

bool SaveStore::progressAtRisk() {
    const SaveHealth h = health();
    return h.problem != SaveProblem::None &&
           (h.problem != SaveProblem::Locked || h.secondsFailing >= kLockGraceSeconds);
}

std::unique_ptr<KeyValueStore>& SaveStore::activeSlot() {
    static std::unique_ptr<KeyValueStore> slot = std::make_unique<KeyValueStore>();
    return slot;
}

SaveOpenResult SaveStore::openFile(const fs::path& path) {
    // Reopening the active file would find our own lock: let go of it first.
    std::unique_ptr<KeyValueStore>& slot = activeSlot();
    if (slot->lockFd_ >= 0 &&
        fs::absolute(slot->path()).lexically_normal() == fs::absolute(path).lexically_normal()) {
        useMemory();
    }
    KeyValueStore::Opening opening = KeyValueStore::open(path);
    if (opening.store) {
        use(std::move(opening.store));
    }
    return opening.result;
}

void SaveStore::useMemory() {
    use(std::make_unique<KeyValueStore>());
}

void SaveStore::use(std::unique_ptr<KeyValueStore> store) {
    // The old store commits and unlocks as it goes.
    activeSlot() = store ? std::move(store) : std::make_unique<KeyValueStore>();
}
