#include "engine/platform/save_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "build_info.h"
#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace {

// Written to PRAGMA user_version; bump it when the table changes and teach `inspect` the old shape.
constexpr int kFormat = 1;
// Nobody else should hold the file (we hold the lock), so a long wait here would only stall a frame.
constexpr int kBusyTimeoutMs = 100;

constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// What looking at an existing file found.
enum class Verdict { Good, Bad, TooNew, Busy, ReadOnly, Unreadable };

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

// Percent-encodes what a file: URI treats specially.
std::string fileUri(const fs::path& path) {
    std::string uri = "file:";
    for (unsigned char c : path.string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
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

// Moves the file and its companions to `<file>.corrupt-<UTC time>`, never over an earlier one.
// Returns the new name of the file, or empty (with `error` set) when the file itself could not be moved.
fs::path keepAside(const fs::path& path, std::string& error) {
    fs::path base = withSuffix(path, ".corrupt-" + utcStamp());
    fs::path target = base;
    for (int n = 2; present(target) || present(withSuffix(target, "-wal")); ++n) {
        target = withSuffix(base, "-" + std::to_string(n));
    }
    bool fileThere = present(path);
    if (fileThere && std::rename(path.c_str(), target.c_str()) != 0) {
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

sqlite3* openDb(const std::string& name, int flags) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (db) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Until the file is known to be ours, closing must not checkpoint into it or delete its -wal.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    return db;
}

void trust(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

bool hasSqliteHeader(const fs::path& path) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
    char head[sizeof kMagic] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return true;  // let SQLite say what is wrong
    }
    std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0;
}

// Reads what a file holds without writing anything, for a folder we cannot write.
template <typename Map, typename Value>
bool readOnly(const fs::path& path, Map& out) {
    // A WAL file needs its -shm beside it; when that cannot be made, immutable mode still reads the file.
    const std::pair<std::string, int> attempts[] = {
        {path.string(), SQLITE_OPEN_READONLY},
        {fileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI}};
    for (const auto& [name, flags] : attempts) {
        sqlite3* db = openDb(name, flags);
        bool ok = db && inspect<Map, Value>(db, out).verdict == Verdict::Good;
        sqlite3_close(db);
        if (ok) {
            return true;
        }
    }
    return false;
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
        why = std::strerror(errno);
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

// A new empty save at `path`, or null (with `why`).
sqlite3* createSave(const fs::path& path, std::string& why) {
    sqlite3* db = openDb(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const std::string version = "PRAGMA user_version = " + std::to_string(kFormat);
    if (!db || !exec(db, "PRAGMA journal_mode = WAL") || !exec(db, "BEGIN") || !exec(db, kSchema) ||
        !exec(db, version.c_str()) || !exec(db, "COMMIT")) {
        why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// A journal left without its database would be replayed into a new file: keep it aside instead.
void keepStrayJournal(const fs::path& path) {
    if (present(withSuffix(path, "-wal")) || present(withSuffix(path, "-journal"))) {
        std::string error;
        fs::path kept = keepAside(path, error);
        Debug::LogWarning("the save file " + path.string() +
                          " was missing but its journal was there; kept it as " + kept.string());
    }
}

// Looks at an existing file; on Good, `db` is open on it and `values` holds what it stores.
template <typename Map, typename Value>
Inspection examine(const fs::path& path, sqlite3*& db, Map& values) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        return {Verdict::Unreadable, "it is a folder"};
    }
    auto size = fs::file_size(path, ec);
    if (ec) {
        return {Verdict::Unreadable, ec.message()};
    }
    if (size == 0) {
        return {Verdict::Bad, "it is empty"};
    }
    if (!hasSqliteHeader(path)) {
        return {Verdict::Bad, "it is not a database"};
    }
    db = openDb(path.string(), SQLITE_OPEN_READWRITE);
    if (!db) {
        return {Verdict::Unreadable, "out of memory"};
    }
    Inspection found = inspect<Map, Value>(db, values);
    if (found.verdict == Verdict::Good && sqlite3_db_readonly(db, "main") == 1) {
        return {Verdict::ReadOnly, "the file is read-only"};
    }
    return found;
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

    auto inMemory = [&](std::string message) {
        store->close();
        result = {SaveOpenStatus::InMemory, std::move(message), {}};
        Debug::LogWarning(result.message);
        opening.store = std::move(store);
        return std::move(opening);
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

    std::string why;
    bool writable = prepareFolder(path.parent_path(), why);
    Lock lock = takeLock(withSuffix(path, ".lock"), writable, why);
    if (lock.busy) {
        return busy("the save file " + file + " is in use by another running copy of " +
                    build_info::kProductName);
    }
    store->lockFd_ = lock.fd;

    if (!writable) {
        if (present(path)) {
            readOnly<Map, Value>(path, store->values_);
        }
        return inMemory(notKept(why));
    }

    if (!present(path)) {
        keepStrayJournal(path);
        store->db_ = createSave(path, why);
        if (!store->db_) {
            return inMemory(notKept(why));
        }
        result.status = SaveOpenStatus::Created;
    } else {
        sqlite3* db = nullptr;
        Inspection found = examine<Map, Value>(path, db, store->values_);
        if (found.verdict != Verdict::Good) {
            sqlite3_close(db);
            store->values_.clear();
        }
        switch (found.verdict) {
            case Verdict::Good:
                store->db_ = db;
                result.status = SaveOpenStatus::Opened;
                break;
            case Verdict::Busy:
                return busy("the save file " + file + " is in use by another program (" + found.reason + ")");
            case Verdict::TooNew:
                return inMemory("the save file " + file + " was written by a newer version of " +
                                build_info::kProductName + " (" + found.reason +
                                "); it is left untouched and progress will not be kept this run");
            case Verdict::Unreadable:
                return inMemory("the save file " + file + " cannot be read (" + found.reason +
                                "); it is left untouched and progress will not be kept this run");
            case Verdict::ReadOnly:
                readOnly<Map, Value>(path, store->values_);
                return inMemory(notKept(found.reason));
            case Verdict::Bad: {
                std::string moveError;
                fs::path kept = keepAside(path, moveError);
                if (kept.empty()) {
                    return inMemory("the save file " + file + " is damaged (" + found.reason +
                                    ") and could not be moved aside (" + moveError +
                                    "): progress will not be kept this run");
                }
                store->db_ = createSave(path, why);
                if (!store->db_) {
                    return inMemory("the save file " + file + " is damaged (" + found.reason +
                                    "); it was kept as " + kept.string() +
                                    " but a fresh one could not be made (" + why +
                                    "): progress will not be kept this run");
                }
                result = {SaveOpenStatus::Recovered,
                          "the save file " + file + " could not be used (" + found.reason +
                              "); it was kept as " + kept.string() + " and a fresh save was started",
                          kept};
                Debug::LogWarning(result.message);
                break;
            }
        }
    }

    if (!store->prepare(why)) {
        return inMemory(notKept(why));
    }
    opening.store = std::move(store);
    return opening;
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

bool KeyValueStore::commit() {
    if (!hasPendingWrites()) {
        return true;
    }
    auto done = [&] {
        dirty_.clear();
        dirtySet_.clear();
        clearPending_ = false;
    };
    if (!db_) {
        done();
        return true;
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
        std::string reason = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) {
            exec(db_, "ROLLBACK");
        }
        if (!commitFailing_) {
            commitFailing_ = true;
            Debug::LogError("could not save progress to " + path_.string() + " (" + reason +
                            "); it is kept in memory and saving will be tried again");
        }
        return false;
    }
    if (commitFailing_) {
        commitFailing_ = false;
        Debug::Log("progress is being saved to " + path_.string() + " again");
    }
    done();
    return true;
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
