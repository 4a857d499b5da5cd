#include "engine/platform/save_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "build_info.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/platform/wal_reader.h"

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
// A save holds a few hundred keys, tens of kilobytes with its -wal: a file past this is no save of ours,
// and reading it whole would cost its size several times over.
constexpr std::size_t kMaxSaveBytes = 16 << 20;
// The longest save path SQLite opens: its unix VFS takes 512 bytes less room for "-journal", and a new save
// is built beside the file as "<path>.new".
constexpr std::size_t kMaxPathBytes = 512 - 8 - 4;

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

// The type a row's tag names, or failing that its SQLite type: an integer or a real.
std::optional<SaveType> typeOfRow(sqlite3_stmt* s) {
    switch (sqlite3_column_int(s, 1)) {
        case static_cast<int>(SaveType::Int):
            return SaveType::Int;
        case static_cast<int>(SaveType::Float):
            return SaveType::Float;
        default:
            break;
    }
    switch (sqlite3_column_type(s, 2)) {
        case SQLITE_INTEGER:
            return SaveType::Int;
        case SQLITE_FLOAT:
            return SaveType::Float;
        default:
            return std::nullopt;
    }
}

// A stored value read as `type` when it is a number of that kind, whatever SQLite type it was stored as:
// an int from an integer, a whole real or a decimal text within 32 bits; a float from any finite number.
template <typename Value>
std::optional<Value> readAs(sqlite3_stmt* s, int column, SaveType type) {
    double d = 0;
    switch (sqlite3_column_type(s, column)) {
        case SQLITE_INTEGER:
            d = static_cast<double>(sqlite3_column_int64(s, column));
            if (type == SaveType::Int) {
                const sqlite3_int64 v = sqlite3_column_int64(s, column);
                if (v < std::numeric_limits<std::int32_t>::min() ||
                    v > std::numeric_limits<std::int32_t>::max()) {
                    return std::nullopt;
                }
                return Value{SaveType::Int, static_cast<std::int32_t>(v), 0};
            }
            break;
        case SQLITE_FLOAT:
            d = sqlite3_column_double(s, column);
            break;
        case SQLITE_TEXT: {
            const std::string t = text(s, column);
            std::int32_t i = 0;
            if (type == SaveType::Int) {
                auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), i);
                if (!t.empty() && ec == std::errc() && end == t.data() + t.size()) {
                    return Value{SaveType::Int, i, 0};
                }
            }
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
            if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
                return std::nullopt;
            }
            break;
        }
        case SQLITE_NULL:
            // SQLite keeps NaN as NULL; reading it back as 0 is what an absent key would give anyway.
            return type == SaveType::Float ? std::optional(Value{SaveType::Float, 0, 0.0f}) : std::nullopt;
        default:
            return std::nullopt;
    }
    if (type == SaveType::Int) {
        if (!(d >= std::numeric_limits<std::int32_t>::min() &&
              d <= std::numeric_limits<std::int32_t>::max()) ||
            d != std::floor(d)) {
            return std::nullopt;
        }
        return Value{SaveType::Int, static_cast<std::int32_t>(d), 0};
    }
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return Value{SaveType::Float, 0, static_cast<float>(d)};
}

// A stored value as the log shows it: short, and never the bytes of a blob.
std::string shown(sqlite3_stmt* s, int column) {
    switch (sqlite3_column_type(s, column)) {
        case SQLITE_BLOB:
            return "a blob of " + std::to_string(sqlite3_column_bytes(s, column)) + " bytes";
        case SQLITE_NULL:
            return "nothing";
        default: {
            std::string t = text(s, column);
            return "\"" + (t.size() > 40 ? t.substr(0, 40) + "…" : t) + "\"";
        }
    }
}

// Checks that the database is sound and ours; fills `out` with its values when it is.
template <typename Map, typename Value>
Inspection inspect(sqlite3* db, const SaveKeyTypes& types, Map& out) {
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
    std::string damaged;
    if (!query(db, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* s) {
            std::string key = text(s, 0);
            const std::optional<SaveType> wanted = types ? types(key) : std::nullopt;
            const std::optional<SaveType> type = wanted ? wanted : typeOfRow(s);
            std::optional<Value> v = type ? readAs<Value>(s, 2, *type) : std::nullopt;
            if (v) {
                values.insert_or_assign(std::move(key), *v);
            } else if ((!types || wanted) && damaged.empty()) {
                // One of the game's own keys that holds no number of its type: the save is not sound.
                damaged = key + " holds " + shown(s, 2) +
                          (type ? std::string(", not ") + (*type == SaveType::Int ? "an int" : "a float")
                                : std::string(" under type tag ") + std::to_string(sqlite3_column_int(s, 1)));
            }
            // A key the game does not use is left in the file unread when it holds something odd.
        })) {
        return failure(db);
    }
    if (!damaged.empty()) {
        return {Verdict::Bad, damaged};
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

// The problem an SQLite result code stands for. SQLite often calls a full disk a plain "disk I/O error":
// the free space of the save's folder tells which it is.
SaveProblem problemOf(int code, const fs::path& file) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return SaveProblem::Locked;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return SaveProblem::ReadOnly;
        case SQLITE_FULL:
            return SaveProblem::DiskFull;
        case SQLITE_IOERR: {
            struct statvfs disk {};
            const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
            const bool full = statvfs(dir.c_str(), &disk) == 0 &&
                              std::uint64_t(disk.f_bavail) * disk.f_frsize < kFullBelowBytes;
            return full ? SaveProblem::DiskFull : SaveProblem::DiskError;
        }
        case SQLITE_CANTOPEN:
            return SaveProblem::CannotOpen;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
            return SaveProblem::Unusable;
        default:
            return SaveProblem::Failed;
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
// read as plain bytes, the WAL's committed frames applied in memory (engine/platform/wal_reader.h), and the
// result checked there.

struct Bytes {
    enum class Kind { Read, Missing, Failed, NotAFile, TooLarge };
    Kind kind = Kind::Failed;
    std::string data;
    std::string error;  // for Failed, or what the file is for NotAFile and TooLarge
};

// A regular file's bytes, up to `limit`. A FIFO or a device under the name is not read (nor waited on).
Bytes readBytes(const fs::path& path, std::size_t limit) {
    Bytes out;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        out.kind = errno == ENOENT ? Bytes::Kind::Missing : Bytes::Kind::Failed;
        out.error = std::strerror(errno);
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        out.kind = Bytes::Kind::NotAFile;
        out.error = S_ISDIR(st.st_mode) ? "a folder" : S_ISFIFO(st.st_mode) ? "a pipe" : "not a regular file";
        return out;
    }
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(fd);
        out.kind = Bytes::Kind::TooLarge;
        out.error = std::to_string(st.st_size) + " bytes, more than a save can hold";
        return out;
    }
    out.data.reserve(static_cast<std::size_t>(st.st_size));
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
        if (out.data.size() > limit) {  // it grew while we read it
            ::close(fd);
            out.kind = Bytes::Kind::TooLarge;
            out.error = "more than " + std::to_string(limit) + " bytes, more than a save can hold";
            out.data.clear();
            return out;
        }
    }
    ::close(fd);
    out.kind = Bytes::Kind::Read;
    return out;
}

bool hasSqliteHeader(const std::string& image) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
    return image.size() >= sizeof kMagic && std::memcmp(image.data(), kMagic, sizeof kMagic) == 0;
}

// Checks a database image held in memory; fills `out` with its values when it is ours and sound.
template <typename Map, typename Value>
Inspection inspectImage(const std::string& image, const SaveKeyTypes& types, Map& out) {
    if (image.empty()) {
        return {Verdict::Empty, "it is empty"};
    }
    if (!hasSqliteHeader(image)) {
        return {Verdict::Bad, "it is not a database"};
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
    // Read the copy as a plain rollback-journal database: it has no -wal of its own.
    if (image.size() >= 20) {
        buf[18] = buf[19] = 1;
    }
    Inspection found;
    if (sqlite3_deserialize(db, "main", buf, static_cast<sqlite3_int64>(image.size()),
                            static_cast<sqlite3_int64>(image.size()),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        found = failure(db);
    } else {
        found = inspect<Map, Value>(db, types, out);
    }
    sqlite3_close(db);
    return found;
}

// What reading a save and its -wal found, without writing anything.
struct SetReading {
    Inspection found;
    bool unreadable = false;  // the file (or its -wal) could not be read at all
    // The -wal cannot be the database's (it is no regular file, too large, of another version or page
    // size, or its commits do not fit), and the database is sound without it.
    bool foreignWal = false;
    std::string walProblem;  // why, or what the database with the -wal applied looked like
    // The file is empty and everything it holds is in the -wal (a first run killed before its first
    // checkpoint): SQLite would drop that -wal on open, so the save is rewritten from `image` instead.
    bool walOnly = false;
    std::string image;
};

template <typename Map, typename Value>
SetReading readSet(const fs::path& path, const SaveKeyTypes& types, Map& values) {
    SetReading r;
    Bytes db = readBytes(path, kMaxSaveBytes);
    if (db.kind == Bytes::Kind::TooLarge || db.kind == Bytes::Kind::NotAFile) {
        r.found = {Verdict::Bad, "it is " + db.error};
        return r;
    }
    if (db.kind != Bytes::Kind::Read) {
        r.unreadable = true;
        r.found = {Verdict::Unreadable, db.error};
        return r;
    }
    const fs::path walPath = withSuffix(path, "-wal");
    Bytes wal = readBytes(walPath, kMaxSaveBytes);
    if (wal.kind == Bytes::Kind::Failed) {
        r.unreadable = true;
        r.found = {Verdict::Unreadable, "its journal " + walPath.string() + ": " + wal.error};
        return r;
    }
    // The database without the -wal, when the -wal cannot be its own.
    auto withoutWal = [&](std::string why) {
        r.found = inspectImage<Map, Value>(db.data, types, values);
        r.foreignWal = r.found.verdict != Verdict::Bad;
        r.walProblem = std::move(why);
        if (r.found.verdict != Verdict::Good) {
            values.clear();
        }
        return std::move(r);
    };
    if (wal.kind == Bytes::Kind::NotAFile || wal.kind == Bytes::Kind::TooLarge) {
        return withoutWal("it is " + wal.error);
    }
    std::string image = db.data;
    const wal::Applied applied = wal::apply(image, wal.data, kMaxSaveBytes);
    if (!applied.misfit.empty()) {
        return withoutWal(applied.misfit);
    }
    r.found = inspectImage<Map, Value>(image, types, values);
    r.walOnly = db.data.empty() && applied.commits > 0 && r.found.verdict == Verdict::Good;
    if (r.walOnly) {
        r.image = std::move(image);
    }
    if (applied.commits > 0 && (r.found.verdict == Verdict::Bad || r.found.verdict == Verdict::Empty)) {
        // A -wal that turns a sound save into something else belongs to another database (or was damaged
        // on its own): the save without it is what was last checkpointed.
        Map alone;
        Inspection without = inspectImage<Map, Value>(db.data, types, alone);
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

// The path every file operation uses: absolute, its links resolved, so that two names of one save
// (a link, `..`) lead to one lock file and one -wal, as they do in SQLite.
fs::path resolved(const fs::path& path) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec || full.empty() ? path : full;
}

}  // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
    commit();
    close();
}

void KeyValueStore::closeDb() {
    if (upsert_) {
        sqlite3_finalize(upsert_);
        upsert_ = nullptr;
    }
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

void KeyValueStore::close() {
    closeDb();
    for (int* fd : {&fileLockFd_, &lockFd_}) {
        if (*fd >= 0) {
            ::close(*fd);  // releases the lock
            *fd = -1;
        }
    }
}

bool KeyValueStore::lockFile() {
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return true;  // nothing there to hold yet; the lock file keeps the place meanwhile
    }
    struct stat now {
    }, held{};
    if (fileLockFd_ >= 0 && ::fstat(fd, &now) == 0 && ::fstat(fileLockFd_, &held) == 0 &&
        now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
        ::close(fd);  // the file we hold already: a second flock of ours would meet the first
        return true;
    }
    // flock, not fcntl: SQLite's own locks are fcntl ones, which this neither meets nor is dropped by.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    if (fileLockFd_ >= 0) {
        ::close(fileLockFd_);
    }
    fileLockFd_ = fd;
    return true;
}

// Opening a save, one step at a time. Each step hands on to the next or ends the opening with one of the
// outcomes at the bottom; what went wrong travels as a problem and a reason, and the words are made once.
class SaveOpener {
public:
    using Opening = KeyValueStore::Opening;
    using Map = KeyValueStore::Map;
    using Value = KeyValueStore::Value;

    SaveOpener(const fs::path& path, const SaveKeyTypes& types)
        : store_(std::make_unique<KeyValueStore>()), types_(store_->keyTypes_) {
        store_->path_ = resolved(path);
        store_->keyTypes_ = types;
        file_ = store_->path_.string();
    }

    Opening run() {
        if (std::optional<Opening> refused = refuseWhatIsNoSave()) {
            return std::move(*refused);
        }
        if (!takeLocks()) {
            return busy();
        }
        if (!writable_) {
            return openUnwritable();
        }
        return present(store_->path_) ? openExisting() : createNew();
    }

private:
    // Nothing is made beside a folder or a device given as the save, nor for a path SQLite cannot open.
    std::optional<Opening> refuseWhatIsNoSave() {
        std::error_code ec;
        const fs::file_status kind = fs::status(store_->path_, ec);
        if (fs::exists(kind) && !fs::is_regular_file(kind)) {
            const std::string what = fs::is_directory(kind) ? "a folder" : "not a regular file";
            return inMemory(
                SaveProblem::Unusable, "it is " + what,
                "the save file " + file_ + " is " + what + ": progress will not be kept this run");
        }
        if (file_.size() > kMaxPathBytes) {
            const std::string why = "its path is " + std::to_string(file_.size()) +
                                    " bytes long, more than SQLite can open (" +
                                    std::to_string(kMaxPathBytes) + ")";
            return inMemory(SaveProblem::CannotOpen, why,
                            "the save file " + file_ + " cannot be opened (" + why +
                                "): progress will not be kept this run");
        }
        return std::nullopt;
    }

    // The lock file, then the save file itself; false when another copy holds either.
    bool takeLocks() {
        writable_ = prepareFolder(store_->path_.parent_path(), why_);
        Lock lock = takeLock(withSuffix(store_->path_, ".lock"), writable_, why_);
        if (lock.busy) {
            return false;
        }
        store_->lockFd_ = lock.fd;
        return store_->lockFile();
    }

    Opening openUnwritable() {
        if (!present(store_->path_)) {
            return inMemory(SaveProblem::ReadOnly, why_, notKept(why_));
        }
        SetReading r = readSet<Map, Value>(store_->path_, types_, store_->values_);
        if (r.unreadable) {
            return inMemory(SaveProblem::ReadOnly, why_,
                            "the save file " + file_ + " cannot be read (" + r.found.reason +
                                ") and its folder cannot be written (" + why_ +
                                "): progress will not be kept this run");
        }
        std::string message = notKept(why_);
        if (r.foreignWal) {
            message += "; its journal " + walPath().string() + " does not belong to it (" + r.walProblem +
                       ") and was left out";
        }
        return inMemory(SaveProblem::ReadOnly, why_, message);
    }

    Opening createNew() {
        keepStrayJournals(store_->path_);
        if (present(walPath()) || present(withSuffix(store_->path_, "-journal"))) {
            return inMemory(SaveProblem::Unusable, "its journal could not be moved aside",
                            "the save file " + file_ +
                                " is missing and its journal could not be moved aside: progress will not be "
                                "kept this run");
        }
        if (!create()) {
            return deferred();
        }
        result_.status = SaveOpenStatus::Created;
        return attach();
    }

    Opening openExisting() {
        SetReading r = readSet<Map, Value>(store_->path_, types_, store_->values_);
        if (r.unreadable) {
            return untouched("it cannot be read (" + r.found.reason + ")",
                             "cannot be read (" + r.found.reason + ")");
        }
        if (r.foreignWal) {
            if (std::optional<Opening> ended = keepWalAside(r.walProblem)) {
                return std::move(*ended);
            }
        }
        switch (r.found.verdict) {
            case Verdict::Good:
                return useExisting(r);
            case Verdict::Empty:
                // An interrupted first start: there is no progress to keep, so it is simply replaced.
                discard(store_->path_);
                if (!create()) {
                    return deferred();
                }
                result_.status = SaveOpenStatus::Created;
                Debug::Log("the save file " + file_ + " held nothing (" + r.found.reason +
                           "); a fresh save was started in its place");
                return attach();
            case Verdict::TooNew:
                return untouched("it was written by a newer version (" + r.found.reason + ")",
                                 "was written by a newer version of " +
                                     std::string(build_info::kProductName) + " (" + r.found.reason + ")");
            case Verdict::Bad:
                return replaceDamaged(r.found.reason);
            case Verdict::Busy:
            case Verdict::ReadOnly:
            case Verdict::Unreadable:
                break;
        }
        return untouched("it cannot be read (" + r.found.reason + ")",
                         "cannot be read (" + r.found.reason + ")");
    }

    // A -wal that cannot be the save's goes aside alone; the save opens without it. Ends the opening only
    // when the -wal cannot be moved.
    std::optional<Opening> keepWalAside(const std::string& problem) {
        std::string moveError;
        fs::path kept = keepCompanionAside(store_->path_, "-wal", moveError);
        if (kept.empty()) {
            return inMemory(SaveProblem::Unusable, "its journal does not belong to it (" + problem + ")",
                            "the save file's journal " + walPath().string() + " does not belong to it (" +
                                problem + ") and could not be moved aside (" + moveError +
                                "): progress will not be kept this run");
        }
        ::unlink(withSuffix(store_->path_, "-shm").c_str());
        result_ = {SaveOpenStatus::Recovered,
                   "the save file's journal " + walPath().string() + " does not belong to it (" + problem +
                       "); it was kept as " + kept.string() + " and the save was opened without it",
                   kept};
        Debug::LogWarning(result_.message);
        return std::nullopt;
    }

    Opening useExisting(SetReading& r) {
        if (r.walOnly && !writeSave(store_->path_, std::move(r.image), why_)) {
            code_ = SQLITE_IOERR;
            return deferred();
        }
        store_->db_ = openDb(file_, SQLITE_OPEN_READWRITE);
        if (!store_->db_) {
            code_ = SQLITE_NOMEM;
            why_ = "out of memory";
            return deferred();
        }
        if (sqlite3_db_readonly(store_->db_, "main") == 1) {
            return inMemory(SaveProblem::ReadOnly, "the file is read-only", notKept("the file is read-only"));
        }
        if (result_.status != SaveOpenStatus::Recovered) {
            result_.status = SaveOpenStatus::Opened;
        }
        return attach();
    }

    Opening replaceDamaged(const std::string& damage) {
        std::string moveError;
        fs::path kept = keepAside(store_->path_, moveError);
        if (kept.empty()) {
            return inMemory(SaveProblem::Unusable, "it is damaged (" + damage + ")",
                            "the save file " + file_ + " is damaged (" + damage +
                                ") and could not be moved aside (" + moveError +
                                "): progress will not be kept this run");
        }
        if (!create()) {
            Debug::LogWarning("the save file " + file_ + " is damaged (" + damage + "); it was kept as " +
                              kept.string());
            return deferred();
        }
        result_ = {SaveOpenStatus::Recovered,
                   "the save file " + file_ + " could not be used (" + damage + "); it was kept as " +
                       kept.string() + " and a fresh save was started",
                   kept};
        Debug::LogWarning(result_.message);
        return attach();
    }

    bool create() {
        store_->db_ = createSave(store_->path_, why_, code_);
        return store_->db_ != nullptr;
    }

    // The open file made ready for commits, and the new file (if one was made) locked like the old.
    Opening attach() {
        if (!store_->prepare(why_)) {
            code_ = sqlite3_extended_errcode(store_->db_);
            return deferred();
        }
        if (!store_->lockFile()) {
            return busy();
        }
        return finish();
    }

    // --- Outcomes ---

    Opening finish() {
        store_->committed_ = store_->values_;
        Opening opening;
        opening.result = std::move(result_);
        opening.store = std::move(store_);
        return opening;
    }

    // Progress lives in memory this run; `reason` is kept for the log, `message` logged now.
    Opening inMemory(SaveProblem problem, std::string reason, std::string message) {
        store_->close();
        store_->failing(problem, std::move(reason));
        result_.status = SaveOpenStatus::InMemory;
        result_.message = std::move(message);
        Debug::LogWarning(result_.message);
        return finish();
    }

    // A file left exactly as it is, and a run that is not kept.
    Opening untouched(std::string reason, const std::string& what) {
        return inMemory(SaveProblem::Unusable, std::move(reason),
                        "the save file " + file_ + " " + what +
                            "; it is left untouched and progress will not be kept this run");
    }

    // The file was read; writing it has to wait (a full disk, a lock held elsewhere).
    Opening deferred() {
        store_->closeDb();
        store_->reattach_ = true;
        store_->failing(code_, why_);
        result_.status = SaveOpenStatus::Deferred;
        result_.message = "the save file " + file_ + " cannot be written just now (" + why_ +
                          "): progress is not being saved" +
                          (store_->values_.empty() ? "" : "; playing on with what it held") +
                          ", and saving will be tried again";
        Debug::LogWarning(result_.message);
        return finish();
    }

    Opening busy() {
        store_->close();
        Opening opening;
        opening.result = {
            SaveOpenStatus::Busy,
            "the save file " + file_ + " is in use by another running copy of " + build_info::kProductName,
            {}};
        return opening;
    }

    std::string notKept(const std::string& why) const {
        return "the save file " + file_ + " cannot be written (" + why +
               "): progress will not be kept this run" +
               (store_->values_.empty() ? "" : "; playing on with what it held");
    }

    fs::path walPath() const { return withSuffix(store_->path_, "-wal"); }

    std::unique_ptr<KeyValueStore> store_;
    const SaveKeyTypes& types_;
    std::string file_;
    SaveOpenResult result_;
    bool writable_ = false;
    std::string why_;  // what the system or SQLite said of the last step that failed
    int code_ = SQLITE_OK;
};

KeyValueStore::Opening KeyValueStore::open(const fs::path& path, const SaveKeyTypes& types) {
    return SaveOpener(path, types).run();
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
        SetReading r = readSet<Map, Value>(path_, keyTypes_, now);
        if (r.found.verdict != Verdict::Good || r.foreignWal || r.walOnly) {
            failing(SaveProblem::Unusable, r.foreignWal ? r.walProblem : r.found.reason);
            return false;
        }
        db_ = openDb(path_.string(), SQLITE_OPEN_READWRITE);
    }
    if (db_ && sqlite3_db_readonly(db_, "main") != 1 && prepare(why)) {
        if (!lockFile()) {
            closeDb();
            failing(SaveProblem::Locked, "another copy holds the save file");
            return false;
        }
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
    closeDb();
    failing(code, why);
    return false;
}

void KeyValueStore::failing(int sqliteCode, std::string reason) {
    const SaveProblem problem = problemOf(sqliteCode, path_);
    if (problem == SaveProblem::DiskFull && (sqliteCode & 0xff) != SQLITE_FULL) {
        reason += "; the disk is full";
    }
    failing(problem, std::move(reason));
}

void KeyValueStore::failing(SaveProblem problem, std::string reason) {
    if (problem_ == SaveProblem::None) {
        failingSince_ = std::chrono::steady_clock::now();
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
        failing(code, reason);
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

SaveKeyTypes& SaveStore::keyTypes() {
    static SaveKeyTypes types;
    return types;
}

void SaveStore::setKeyTypes(SaveKeyTypes types) {
    keyTypes() = std::move(types);
}

SaveOpenResult SaveStore::openFile(const fs::path& path) {
    // Reopening the active file would find our own lock: let go of it first.
    std::unique_ptr<KeyValueStore>& slot = activeSlot();
    if (slot->lockFd_ >= 0 && slot->path() == resolved(path)) {
        useMemory();
    }
    KeyValueStore::Opening opening = KeyValueStore::open(path, keyTypes());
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
