#pragma once
// The saved-progress store: string keys holding a 32-bit int or float, kept in SQLite.
//
// Game code talks to the process-wide store through the static calls (`SaveStore::GetInt` and friends).
// Reads come from an in-memory copy; writes collect until `SaveStore::commit()`, which the engine calls at
// the end of every frame that wrote something, on scene change, on pause and at exit, and which writes them
// in one transaction. Until a file is opened the active store lives in memory only. Main thread only.
//
// A commit never waits: when another program holds the file's write lock or the disk is full, the writes
// stay pending (and readable) and later commits try again, so the frame that saves is never held up.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

enum class SaveType : int { Int = 1, Float = 2 };

struct SaveEntry {
    std::string key;
    SaveType type = SaveType::Int;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
};

enum class SaveOpenStatus {
    Opened,     // an existing save file was loaded
    Created,    // there was no save file; a new empty one was made
    Recovered,  // something could not be used and was moved aside (see keptAs): the file itself, and a fresh
                // save started at the same path; or only a -wal that did not belong to it, and the save
                // opened
    InMemory,   // the file or its folder cannot be written; progress lives in memory for this run only
    Busy,       // another running copy holds the file; nothing was touched
    Deferred,   // the file was read but cannot be written just now (full disk, a lock held elsewhere):
                // writes are kept and saving is tried again on later frames
};

// Why progress is not reaching the file, as the game tells the player.
enum class SaveProblem {
    None,
    DiskFull,    // the disk (or the folder's quota) has no room for the save's changes
    DiskError,   // the disk refused a read or a write, with room to spare
    Locked,      // another program holds the save file's write lock
    ReadOnly,    // the file or its folder cannot be written
    CannotOpen,  // SQLite cannot open the file at all (a path longer than it takes, a journal it refuses)
    Unusable,    // the file cannot be read, or was written by a newer version
    Failed,      // anything else SQLite reports (out of memory, an internal error)
};

// The type the game reads a key with, or nothing for a key it does not use. With it, the store reads a
// value stored as another SQLite type by its value ("100" as the int 100) and calls a save damaged when
// one of the game's keys holds something that is not a number of its type.
using SaveKeyTypes = std::function<std::optional<SaveType>(std::string_view key)>;

struct SaveHealth {
    SaveProblem problem = SaveProblem::None;
    std::string reason;         // what the file system or SQLite said, for the log
    double secondsFailing = 0;  // since saving last worked (or since the start)
};

struct SaveOpenResult {
    SaveOpenStatus status = SaveOpenStatus::Opened;
    // One line for the player or the log; empty for a plain open or create.
    std::string message;
    // Where a bad file (or -wal) was moved (Recovered only).
    std::filesystem::path keptAs;
};

// One store: in memory only, or backed by a save file it holds locked for its whole life.
class KeyValueStore {
public:
    // A store with no file behind it.
    KeyValueStore();
    ~KeyValueStore();  // commits what is pending, then closes the file
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (or creates) the save file. Never throws; the result says what happened, and `store` is empty
    // only for Busy. A Recovered or InMemory outcome is also written to the log as one warning line; Busy is
    // not, since the app prints it and stops.
    struct Opening {
        SaveOpenResult result;
        std::unique_ptr<KeyValueStore> store;
    };
    static Opening open(const std::filesystem::path& path, const SaveKeyTypes& types = {});

    std::int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    void deleteAll();

    // Writes the pending changes in one transaction. False when the file refused them: they stay pending
    // (and readable) for the next commit, and the first failure in a row is logged. A store whose file
    // could not be opened for writing tries to open it again first.
    bool commit();
    // The per-frame commit: the same, but reopening a file that could not be written is tried at most
    // once a second, since it costs more than a failing commit.
    bool commitIfDue();
    bool hasPendingWrites() const { return clearPending_ || !dirty_.empty(); }

    SaveHealth health() const;
    // The values that did not reach the file, "Total_Coins 7971 (saved 1239), ...", or empty.
    std::string unsavedSummary() const;

    // Every key with its type and value, sorted by key.
    std::vector<SaveEntry> entries() const;
    // True when commits reach a file.
    bool isPersistent() const { return db_ != nullptr; }
    // The save file, its links and `..` resolved; empty for a store that never had one.
    const std::filesystem::path& path() const { return path_; }

private:
    struct Value {
        SaveType type;
        std::int32_t i;
        float f;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    void set(std::string_view key, Value value);
    bool prepare(std::string& why);
    bool reattach();
    void failing(SaveProblem problem, std::string reason);
    void failing(int sqliteCode, std::string reason);
    // Takes the lock on the save file itself (again, after the file was replaced); false when another
    // copy holds it.
    bool lockFile();
    void closeDb();
    void close();

    Map values_;
    // Keys changed since the last commit, in the order first written; their values are in `values_`.
    std::vector<std::string> dirty_;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> dirtySet_;
    bool clearPending_ = false;
    bool commitFailing_ = false;
    // The values as the file holds them, for saying what a failed run could not keep.
    Map committed_;

    SaveProblem problem_ = SaveProblem::None;
    std::string problemReason_;
    std::chrono::steady_clock::time_point failingSince_;
    // The file was read but not opened for writing: commits try to open it first.
    bool reattach_ = false;
    std::chrono::steady_clock::time_point nextReattach_;

    std::filesystem::path path_;
    SaveKeyTypes keyTypes_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    // Two locks keep a second copy away: the lock file beside the save, and the save file itself, which
    // holds under any name the file is reached by (a link, another path) and when the lock file is deleted.
    int lockFd_ = -1;
    int fileLockFd_ = -1;

    friend class SaveStore;
    friend class SaveOpener;
};

// The game's view of the active store.
class SaveStore {
public:
    static std::int32_t GetInt(std::string_view key) { return active().getInt(key); }
    static float GetFloat(std::string_view key) { return active().getFloat(key); }
    static void SetInt(std::string_view key, std::int32_t value) { active().setInt(key, value); }
    static void SetFloat(std::string_view key, float value) { active().setFloat(key, value); }
    static void DeleteAll() { active().deleteAll(); }

    static bool commit() { return active().commit(); }
    static bool commitIfDue() { return active().commitIfDue(); }
    static bool hasPendingWrites() { return active().hasPendingWrites(); }
    static SaveHealth health() { return active().health(); }
    // True when the player should be told that progress is not being saved: at once for a full disk or
    // a folder that cannot be written, after a few seconds for a lock (most are let go quickly).
    static bool progressAtRisk();

    // Opens the save file and makes it the active store, except on Busy, where the active store stays as
    // it was and the app should print `message` and stop.
    static SaveOpenResult openFile(const std::filesystem::path& path);
    // The game's key types, used by every later `openFile` (see SaveKeyTypes); empty for none.
    static void setKeyTypes(SaveKeyTypes types);
    // Drops the active store (committing and closing its file) for a fresh empty in-memory one. The app
    // calls it on the way out, so the file is closed before the log shuts down.
    static void useMemory();
    static void use(std::unique_ptr<KeyValueStore> store);

    static std::vector<SaveEntry> entries() { return active().entries(); }
    static bool isPersistent() { return active().isPersistent(); }
    static KeyValueStore& active() { return *activeSlot(); }

private:
    static std::unique_ptr<KeyValueStore>& activeSlot();
    static SaveKeyTypes& keyTypes();
};
