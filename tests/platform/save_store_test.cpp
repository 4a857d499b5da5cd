/*
 * Drives the save store through its static calls against real files, and the journal reader behind
 * it on byte strings built in memory. The file tests share one shape: put a folder into a known
 * state, open the save, then compare the status, the message, the log lines, the values and the
 * names left in the folder. Because the store is one shared state for the process, a test goes
 * back to memory before it opens the same file again, so that what it reads next has come from
 * disk. Situations that need a killed process, lost rights or a private mount run in a forked
 * child, which answers with a string: "ready" or "ok", "skip: " with a reason, or what went wrong.
 */
#include "engine/platform/save_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/wal_reader.h"
#include "tests/support/log_capture.h"
#include "tests/support/unprivileged.h"
#include "tests/support/wal_forge.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testsupport::ForkedChild;

namespace {

// Gives an empty string for a file that cannot be opened, the same as for an empty file. Callers
// that depend on real content therefore check the size first, or compare with text known not to be
// empty.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content. The stream is a temporary, so it is flushed and closed at the end of
// the statement and the bytes are there for whatever opens the file next.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Looks at the name itself without following links, so a link to nothing still counts as present.
// An error while looking counts as absent.
bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Names only, one level deep. A set makes two listings comparable whatever order the file system
// returns them in, which is how the tests prove that an open added or removed nothing.
std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// Runs SQL on a file with a plain connection, as another tool would.
void runSql(const fs::path& p, const std::string& sql) {
    // The connection is closed before the result is asserted, so a failing statement does not
    // leave the file open. Closing matters for WAL databases too: the last connection to close
    // folds the journal into the main file, so the bytes read afterwards are complete. A failed
    // assertion here returns from this helper only, not from the calling test.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The text belongs to SQLite and is freed on the next line, so it is copied first; a null
    // pointer means there was no error text.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The first page of a table or index, as SQLite numbers them from 1.
int rootPage(const fs::path& p, const std::string& name) {
    // Returns 0 when the file does not open or the name is unknown. Real pages start at 1, so a
    // caller can tell failure from a result.
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    int page = 0;
    if (sqlite3_open(p.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            page = sqlite3_column_int(stmt, 0);
        }
    }
    // The statement has to go before the connection, since sqlite3_close refuses while a statement
    // is still open. Finalizing a null statement does nothing, so the failed paths can come
    // through here as well.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return page;
}

// Gives each test a folder of its own and a store that begins and ends in memory. The store's
// state and its key types outlive a test object, so both are reset here and not left to the single
// tests.
class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        SaveStore::useMemory();
        std::string tmpl = (fs::path(::testing::TempDir()) / "save_store_XXXXXX").string();
        // mkdtemp writes the real name over the X characters in place, so the string is the
        // folder's path only after this call. It makes the folder for its owner alone, hence the
        // wider rights set below.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // The unprivileged child has to get through to its folder.
        fs::permissions(dir, fs::perms(0755));
        file = dir / "save.db";
    }

    // The store lets go of its file before the folder is removed. Some tests take rights away from
    // folders and files, and without owner rights an ordinary user could not empty them. The
    // iterator enters a folder only when it moves on, so the rights added in the loop body are in
    // place by then. Errors go to the error code, so a half-made folder does not make the clean-up
    // throw.
    void TearDown() override {
        SaveStore::useMemory();
        SaveStore::setKeyTypes({});
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(dir, ec);
    }

    // A folder of its own below the test's, for one case.
    fs::path caseFolder(const std::string& name) const {
        fs::path folder = dir / name;
        fs::create_directories(folder);
        return folder;
    }

    // Writes the value and commits it; the file opened again holds it.
    void expectKeptWhenReopened(const fs::path& p, const char* key, int value) {
        // Needs a save already open at p. Going to memory in between means the value has to come
        // from the file, and the status must be Opened: Created or Recovered would mean that the
        // save just written was not accepted. It ends in memory. Its assertions leave only this
        // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        SaveStore::SetInt(key, value);
        ASSERT_TRUE(SaveStore::commit());
        SaveStore::useMemory();
        ASSERT_EQ(SaveStore::openFile(p).status, SaveOpenStatus::Opened);
        EXPECT_EQ(SaveStore::GetInt(key), value);
        SaveStore::useMemory();
    }

    // A committed save holding a few values, closed again.
    void makeSave(const fs::path& p) {
        // Needs a path with no save yet, or the status would not be Created. Later tests look for
        // exactly these values, 900 and 0.25, to tell a loaded save from an empty one. 0.25 has an
        // exact binary form, so comparing it with == holds.
        ASSERT_EQ(SaveStore::openFile(p).status, SaveOpenStatus::Created);
        SaveStore::SetInt("Total_Coins", 900);
        SaveStore::SetFloat("Sound", 0.25f);
        ASSERT_TRUE(SaveStore::commit());
        SaveStore::useMemory();
    }

    fs::path dir;
    fs::path file;
    // Tests that count lines clear this after building their files, so that what the preparation
    // logged is not counted with the open under test.
    LogCapture log;
};

// One set of writes and what both getters must then return for one key. Both are checked in each
// case, because asking for the type that is not stored has to give zero: after SetFloat("Sound",
// 0.5f), GetInt gives 0 and GetFloat gives 0.5. The name also becomes a folder name, so it must be
// unique and hold no slash.
struct ValueCase {
    const char* name;
    std::function<void()> write;
    const char* key;
    std::int32_t asInt;
    float asFloat;
};

const std::vector<ValueCase>& valueCases() {
    static const std::vector<ValueCase> cases = {
        {"absent key", [] {}, "Total_Coins", 0, 0.0f},
        {"int", [] { SaveStore::SetInt("Total_Coins", 500); }, "Total_Coins", 500, 0.0f},
        {"float", [] { SaveStore::SetFloat("Sound", 0.5f); }, "Sound", 0, 0.5f},
        {"keys are case-sensitive", [] { SaveStore::SetInt("Sound", 7); }, "sound", 0, 0.0f},
        {"int extremes", [] { SaveStore::SetInt("Low", INT32_MIN); }, "Low", INT32_MIN, 0.0f},
        {"int max", [] { SaveStore::SetInt("High", INT32_MAX); }, "High", INT32_MAX, 0.0f},
        {"float keeps every bit", [] { SaveStore::SetFloat("Old_Progress_3", 0.1f); }, "Old_Progress_3", 0,
         0.1f},
        {"tiny float", [] { SaveStore::SetFloat("Tiny", FLT_TRUE_MIN); }, "Tiny", 0, FLT_TRUE_MIN},
        {"write replaces",
         [] {
             SaveStore::SetInt("Current_Level", 3);
             SaveStore::SetInt("Current_Level", 4);
         },
         "Current_Level", 4, 0.0f},
        {"a write of the other type replaces the type",
         [] {
             // The type follows the last write. If the old int stayed beside the new float, GetInt
             // would still give 1 here instead of 0.
             SaveStore::SetInt("Music", 1);
             SaveStore::SetFloat("Music", 0.75f);
         },
         "Music", 0, 0.75f},
        {"erase-all clears earlier writes",
         [] {
             SaveStore::SetInt("Default_Values", 100);
             SaveStore::DeleteAll();
         },
         "Default_Values", 0, 0.0f},
        {"writes after erase-all stay",
         [] {
             // Order has to survive the commit: 7 is written, erased, then 100 is written. Erasing
             // after the writes instead of before them would leave the file without the 100, which
             // only the reopened half of the test would show.
             SaveStore::SetInt("Default_Values", 7);
             SaveStore::DeleteAll();
             SaveStore::SetInt("Default_Values", 100);
         },
         "Default_Values", 100, 0.0f},
        {"odd characters in a key", [] { SaveStore::SetInt("it's; DROP TABLE prefs;--", 9); },
         "it's; DROP TABLE prefs;--", 9, 0.0f},
    };
    return cases;
}

// Each case runs twice, first on the store in memory and then on a new file, so the two ways of
// storing cannot drift apart. The second half ends with a fresh open, which proves what reached
// the disk and not just what the store remembers.
TEST_F(SaveStoreTest, ValuesReadBackByTypeInMemoryAndAfterReopen) {
    for (const ValueCase& c : valueCases()) {
        SCOPED_TRACE(c.name);
        SaveStore::useMemory();
        c.write();
        EXPECT_EQ(SaveStore::GetInt(c.key), c.asInt);
        EXPECT_EQ(SaveStore::GetFloat(c.key), c.asFloat);

        // The same writes, committed to a file in folders that do not exist yet, then read by a new open.
        fs::path p = dir / c.name / "deeper" / "save.db";
        ASSERT_EQ(SaveStore::openFile(p).status, SaveOpenStatus::Created);
        EXPECT_TRUE(SaveStore::isPersistent());
        c.write();
        // Taken before the commit, so the comparison after the reopen also catches a changed type,
        // a lost key or an extra one that the two getters on a single key would miss. Entries come
        // sorted by key, so they can be compared by index once the sizes agree.
        std::vector<SaveEntry> before = SaveStore::entries();
        ASSERT_TRUE(SaveStore::commit());
        SaveStore::useMemory();
        ASSERT_EQ(SaveStore::openFile(p).status, SaveOpenStatus::Opened);
        EXPECT_EQ(SaveStore::GetInt(c.key), c.asInt);
        EXPECT_EQ(SaveStore::GetFloat(c.key), c.asFloat);
        std::vector<SaveEntry> after = SaveStore::entries();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].key, before[i].key);
            EXPECT_EQ(after[i].type, before[i].type);
            EXPECT_EQ(after[i].intValue, before[i].intValue);
            EXPECT_EQ(after[i].floatValue, before[i].floatValue);
        }
    }
    // Creating, committing and reopening a good save, in folders that had to be made as well, must
    // not log anything.
    EXPECT_THAT(log.lines, ::testing::IsEmpty());
}

TEST_F(SaveStoreTest, EntriesAreSortedByKeyWithTheirTypes) {
    // Written in the order b, B, a to show that the result does not follow insertion. The order is
    // by byte value: 'B' is 0x42, 'a' is 0x61 and 'b' is 0x62, so the capital comes first and b
    // and B remain two keys.
    SaveStore::SetInt("b", 2);
    SaveStore::SetFloat("B", 1.5f);
    SaveStore::SetInt("a", 1);
    std::vector<SaveEntry> list = SaveStore::entries();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].key, "B");
    EXPECT_EQ(list[0].type, SaveType::Float);
    EXPECT_EQ(list[0].floatValue, 1.5f);
    EXPECT_EQ(list[1].key, "a");
    EXPECT_EQ(list[1].type, SaveType::Int);
    EXPECT_EQ(list[2].key, "b");
    EXPECT_EQ(list[2].intValue, 2);
}

TEST_F(SaveStoreTest, CommitWritesNothingWhenNothingChanged) {
    ASSERT_EQ(SaveStore::openFile(file).status, SaveOpenStatus::Created);
    SaveStore::SetFloat("Music", 1.0f);
    ASSERT_TRUE(SaveStore::commit());
    // While the save is open, commits are appended to this journal and the main file may not
    // change until a checkpoint, so this is where an unneeded write would show. The size alone
    // would miss a rewrite of the same length, so the time of the last write is compared too.
    const fs::path wal = fs::path(file) += "-wal";
    const auto size = fs::file_size(wal);
    const auto changed = fs::last_write_time(wal);

    EXPECT_TRUE(SaveStore::commit());
    SaveStore::SetFloat("Music", 1.0f);  // the same value again, as a slider held still writes it
    // A write equal to what is already committed must not leave anything pending; otherwise a
    // control that repeats its value would cause a disk write for each repeat.
    EXPECT_FALSE(SaveStore::hasPendingWrites());
    EXPECT_TRUE(SaveStore::commit());
    EXPECT_EQ(fs::file_size(wal), size);
    EXPECT_EQ(fs::last_write_time(wal), changed);
}

// The child stays alive after its report, so the kill reaches it with the store still open and no
// orderly close can help. The last commit has to be readable from what it left on disk, and
// nothing after that commit may appear.
TEST_F(SaveStoreTest, CommittedWritesSurviveKillAndPendingOnesDoNot) {
    ForkedChild child(
        [&] {
            if (SaveStore::openFile(file).status != SaveOpenStatus::Created) {
                return std::string("could not create the save");
            }
            // This key gets its own commit so that it is really on disk before the erase. The
            // second commit must then remove it, and not merely leave out a key that was never
            // saved.
            SaveStore::SetInt("Erased", 1);
            SaveStore::commit();
            SaveStore::DeleteAll();
            SaveStore::SetInt("Total_Coins", 1234);
            SaveStore::SetFloat("Sound", 0.5f);
            if (!SaveStore::commit()) {
                return std::string("commit failed");
            }
            // These two are never committed. After the kill Total_Coins must read 1234 and not
            // 99999, and Pending must read 0.
            SaveStore::SetInt("Total_Coins", 99999);
            SaveStore::SetInt("Pending", 1);
            return std::string("ready");
        },
        /*stay=*/true);
    ASSERT_EQ(child.report(), "ready");
    child.kill(SIGKILL);
    // A child ended by a signal is reported as 128 plus the signal number, as shells do: 128 + 9 =
    // 137 here. A child that had exited by itself before the kill would give another number.
    ASSERT_EQ(child.wait(), 128 + SIGKILL);

    ASSERT_EQ(SaveStore::openFile(file).status, SaveOpenStatus::Opened);
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 1234);
    EXPECT_EQ(SaveStore::GetFloat("Sound"), 0.5f);
    EXPECT_EQ(SaveStore::GetInt("Pending"), 0);
    EXPECT_EQ(SaveStore::GetInt("Erased"), 0);
    // Total_Coins and Sound, nothing else: an entry that came back with the value 0 would pass the
    // getters above but not this count.
    EXPECT_EQ(SaveStore::entries().size(), 2u);
}

// Builds one kind of unusable file at the given path. With withWal set, a journal of junk is put
// beside it to check that the pair is moved together. The name is used as a folder name too.
struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool withWal;
};

TEST_F(SaveStoreTest, BadFileIsKeptAsideAndAFreshSaveStarts) {
    const std::vector<BadFile> cases = {
        {"garbage bytes", [](const fs::path& p) { writeBytes(p, std::string(5000, '\x5a') + "not a save"); },
         true},
        {"truncated save",
         [](const fs::path& p) {
             ASSERT_EQ(SaveStore::openFile(p).status, SaveOpenStatus::Created);
             // Enough rows to spread the table over many pages. The file must be longer than 8192
             // bytes, two pages of 4096, so that cutting it in half leaves at least the whole
             // first page: the header still reads well and the damage lies in the pages that are
             // gone.
             for (int i = 0; i < 2000; ++i) {
                 SaveStore::SetInt("PlayerCollection_" + std::to_string(i) + "_1", i);
             }
             ASSERT_TRUE(SaveStore::commit());
             SaveStore::useMemory();
             std::string bytes = readBytes(p);
             ASSERT_GT(bytes.size(), 8192u);
             writeBytes(p, bytes.substr(0, bytes.size() / 2));
         },
         true},
        {"damaged key index",  // the table still reads; only the integrity check sees it
         [this](const fs::path& p) {
             makeSave(p);
             // SQLite makes this index by itself for the text primary key. Its page must lie after
             // page 1, which holds the file header and the schema; wiping that one would make
             // quite a different kind of damage.
             const int page = rootPage(p, "sqlite_autoindex_prefs_1");
             ASSERT_GT(page, 1);
             std::string bytes = readBytes(p);
             ASSERT_GE(bytes.size(), page * 4096u);
             // Pages count from 1, so page n takes the bytes from (n - 1) * 4096 up to n * 4096.
             // For page 3 that is 8192 up to 12288.
             std::fill(bytes.begin() + (page - 1) * 4096, bytes.begin() + page * 4096, '\0');
             writeBytes(p, bytes);
         },
         false},
        {"database of another shape",
         [](const fs::path& p) {
             runSql(p,
                    "CREATE TABLE scores(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO scores VALUES(1, "
                    "'x');");
         },
         false},
        {"our table name with other columns",
         [](const fs::path& p) {
             // The table name and the version both match a real save, but the type column is
             // missing. Recognising a save therefore has to include its columns.
             runSql(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); PRAGMA user_version = 1;");
         },
         false},
    };
    const std::regex keptName(R"(save\.db\.corrupt-\d{8}T\d{6}Z)");

    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the kept-aside names apart. They carry a time in whole
        // seconds, and two cases can easily run within the same second.
        fs::path folder = caseFolder(c.name);
        fs::path p = folder / "save.db";
        c.make(p);
        // The assertions inside make return from the lambda only, so a failed preparation has to
        // be noticed here before the open is judged on a wrong file.
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        const std::string original = readBytes(p);
        const std::string wal = "a journal from an older crash";
        if (c.withWal) {
            writeBytes(fs::path(p) += "-wal", wal);
        }
        log.lines.clear();

        SaveOpenResult r = SaveStore::openFile(p);
        ASSERT_EQ(r.status, SaveOpenStatus::Recovered) << r.message;
        EXPECT_TRUE(std::regex_match(r.keptAs.filename().string(), keptName)) << r.keptAs;
        EXPECT_EQ(r.keptAs.parent_path(), folder);
        EXPECT_EQ(readBytes(r.keptAs), original);
        if (c.withWal) {
            // The journal keeps its place beside the database under the new name. SQLite finds a
            // journal by adding "-wal" to the database's name, so a pair renamed any other way
            // would come apart.
            EXPECT_EQ(readBytes(fs::path(r.keptAs) += "-wal"), wal);
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_THAT(log.lines[0], HasSubstr("warning: "));
        // The space after the path matters. The kept name starts with the same path, so without
        // the space this check would pass on a line that names only the new file.
        EXPECT_THAT(log.lines[0], HasSubstr(p.string() + " "));
        EXPECT_THAT(log.lines[0], HasSubstr(r.keptAs.string()));
        EXPECT_EQ(log.lines[0].find('\n'), std::string::npos);

        // The fresh save is empty, real, and opens cleanly the next time.
        EXPECT_TRUE(SaveStore::isPersistent());
        EXPECT_TRUE(SaveStore::entries().empty());
        ASSERT_NO_FATAL_FAILURE(expectKeptWhenReopened(p, "Default_Values", 100));
    }
}

TEST_F(SaveStoreTest, NewerFormatIsLeftUntouched) {
    // A well-formed save apart from its version, 2, one above the version 1 that the store opens
    // elsewhere in these tests. It must be neither loaded as if it were known nor moved aside as
    // damaged, and the write and commit made in memory afterwards must not reach it. Only the lock
    // file may appear beside it.
    runSql(file,
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
           "INSERT INTO prefs VALUES('Total_Coins', 1, 77); PRAGMA user_version = 2;");
    const std::string original = readBytes(file);

    SaveOpenResult r = SaveStore::openFile(file);
    EXPECT_EQ(r.status, SaveOpenStatus::InMemory);
    EXPECT_THAT(r.message, HasSubstr("newer version"));
    EXPECT_FALSE(SaveStore::isPersistent());
    SaveStore::SetInt("Total_Coins", 1);
    SaveStore::commit();
    SaveStore::useMemory();
    EXPECT_EQ(readBytes(file), original);
    EXPECT_EQ(listing(dir), (std::set<std::string>{"save.db", "save.db.lock"}));
}

// Two real ways a folder can refuse writes, each in a child so the test process keeps its rights.
struct Sandbox {
    const char* name;
    // Returns an empty string once the restriction is in force, or else the reason it could not be
    // set up. It is a plain function pointer, so a lambda used here cannot capture anything.
    std::string (*enter)(const fs::path& folder);
};

// An existing save that cannot be written is still loaded, runs in memory with one warning, and
// accepts writes that are never kept. The parent then opens the same file with its own rights to
// see that it is untouched.
TEST_F(SaveStoreTest, UnwritableFolderRunsInMemoryWithWhatTheFileHeld) {
    const std::vector<Sandbox> sandboxes = {
        {"read-only file system", testsupport::makeReadOnly},
        {"no write permission", [](const fs::path&) { return testsupport::dropPrivileges(); }},
    };
    std::vector<std::string> skipped;
    for (const Sandbox& s : sandboxes) {
        SCOPED_TRACE(s.name);
        fs::path folder = caseFolder(s.name);
        fs::path p = folder / "save.db";
        makeSave(p);
        // The save is made while the folder is still writable, then the write bits go and the
        // listing is taken. Reading and entering stay allowed. Root is not held back by these
        // bits, which is why the child also has to give up its privileges.
        fs::permissions(folder, fs::perms(0555));
        const std::set<std::string> before = listing(folder);
        log.lines.clear();

        // Neither restriction is meant to be undone, so the process that takes it on ends
        // afterwards. A gtest failure recorded in a forked child would not reach the parent's
        // results, so the child uses plain conditions and hands back a sentence.
        ForkedChild child([&] {
            if (std::string why = s.enter(folder); !why.empty()) {
                return "skip: " + why;
            }
            LogCapture childLog;
            SaveOpenResult r = SaveStore::openFile(p);
            if (r.status != SaveOpenStatus::InMemory || SaveStore::isPersistent()) {
                return "the existing save did not open in memory: " + r.message;
            }
            if (SaveStore::GetInt("Total_Coins") != 900 || SaveStore::GetFloat("Sound") != 0.25f) {
                return std::string("the values of the existing save were not loaded");
            }
            if (childLog.lines.size() != 1 || childLog.lines[0].find(p.string()) == std::string::npos ||
                childLog.lines[0].find("will not be kept") == std::string::npos) {
                return "expected one log line naming the file: " +
                       (childLog.lines.empty() ? "none" : childLog.lines[0]);
            }
            SaveStore::SetInt("Total_Coins", 5);
            SaveStore::commit();
            if (SaveStore::GetInt("Total_Coins") != 5) {
                return std::string("a write in memory was lost");
            }
            // No file yet, and a folder that cannot be made either.
            r = SaveStore::openFile(folder / "new" / "save.db");
            if (r.status != SaveOpenStatus::InMemory || !SaveStore::entries().empty()) {
                return "a save that cannot be created did not start empty in memory: " + r.message;
            }
            SaveStore::useMemory();
            return std::string("ok");
        });
        std::string report = child.report();
        EXPECT_EQ(child.wait(), 0);
        // Done before the branches below, as the parent opens the save for writing further down.
        fs::permissions(folder, fs::perms(0755));
        if (report.rfind("skip: ", 0) == 0) {
            skipped.push_back(std::string(s.name) + " (" + report.substr(6) + ")");
            continue;
        }
        EXPECT_EQ(report, "ok");
        EXPECT_EQ(listing(folder), before);
        ASSERT_EQ(SaveStore::openFile(p).status, SaveOpenStatus::Opened);
        EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 900);
        SaveStore::useMemory();
    }
    // One working way is enough for a result, so the test is skipped only when both are missing;
    // otherwise a note names the one left out. The message indexes two reasons, so it depends on
    // the list above having exactly two entries.
    if (skipped.size() == sandboxes.size()) {
        GTEST_SKIP() << "cannot make a folder unwritable for real here: " << skipped[0] << "; " << skipped[1];
    }
    for (const std::string& s : skipped) {
        std::fprintf(stderr, "note: checked with the other way only; skipped %s\n", s.c_str());
    }
}

// The child holds the save open while the parent tries it. Being refused must leave the parent's
// own state alone: the 3 it had in memory stays, nothing is persistent, and no file appears or
// vanishes. Once the child is dead the same open succeeds and gives the child's 42.
TEST_F(SaveStoreTest, SecondCopyOnTheSameFileIsBusyAndTouchesNothing) {
    ForkedChild child(
        [&] {
            SaveStore::openFile(file);
            SaveStore::SetInt("Total_Coins", 42);
            return std::string(SaveStore::commit() && SaveStore::isPersistent() ? "ready" : "could not save");
        },
        /*stay=*/true);
    ASSERT_EQ(child.report(), "ready");
    const std::set<std::string> before = listing(dir);

    SaveStore::SetInt("Total_Coins", 3);
    SaveOpenResult r = SaveStore::openFile(file);
    EXPECT_EQ(r.status, SaveOpenStatus::Busy);
    EXPECT_EQ(r.message,
              "the save file " + file.string() + " is in use by another running copy of Crop Train");
    EXPECT_FALSE(SaveStore::isPersistent());
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 3);
    EXPECT_EQ(listing(dir), before);

    child.kill(SIGKILL);
    child.wait();
    ASSERT_EQ(SaveStore::openFile(file).status, SaveOpenStatus::Opened);
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 42);
}

TEST_F(SaveStoreTest, HeldLockRefusesEveryCommitAndTheWritesGoInLater) {
    ASSERT_EQ(SaveStore::openFile(file).status, SaveOpenStatus::Created);
    SaveStore::SetInt("Total_Coins", 1);
    ASSERT_TRUE(SaveStore::commit());
    // Another program holding the write lock makes our commits fail for as long as it holds it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once instead of at the first write. In WAL mode readers
    // are not held up by it, so the reopen below can still load the save while commits are
    // refused.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // A reopen while it holds the lock still reads the save.
    SaveStore::useMemory();
    ASSERT_EQ(SaveStore::openFile(file).status, SaveOpenStatus::Opened);
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 1);

    // Every frame's commit is refused while it holds the lock, and the write stays readable. That each gives
    // up at once, without waiting for the lock, is measured in bench/save_store_bench.
    SaveStore::SetInt("Total_Coins", 10);
    constexpr int kFrames = 50;
    for (int frame = 0; frame < kFrames; ++frame) {
        EXPECT_FALSE(SaveStore::commitIfDue());
        EXPECT_TRUE(SaveStore::hasPendingWrites());
    }
    SaveStore::SetFloat("Sound", 0.5f);
    EXPECT_FALSE(SaveStore::commit());
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 10);
    EXPECT_EQ(SaveStore::health().problem, SaveProblem::Locked);
    EXPECT_FALSE(SaveStore::progressAtRisk()) << "a lock is told only once it has lasted";
    // Fifty calls of commitIfDue and one of commit have been refused by now, yet there is a single
    // line: the problem is logged once and not for each frame.
    ASSERT_EQ(log.linesWith(file.string()).size(), 1u);
    EXPECT_THAT(log.linesWith(file.string())[0], HasSubstr("error: "));

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The first attempt after the lock is gone must carry both waiting writes, the 10 from before
    // the frames and the 0.5 from after them, and must clear the reported problem.
    EXPECT_TRUE(SaveStore::commitIfDue());
    EXPECT_EQ(SaveStore::health().problem, SaveProblem::None);
    SaveStore::useMemory();
    ASSERT_EQ(SaveStore::openFile(file).status, SaveOpenStatus::Opened);
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 10);
    EXPECT_EQ(SaveStore::GetFloat("Sound"), 0.5f);
}

// The -wal of a database that is still open elsewhere, as its bytes stand (a checkpoint on close would fold
// it away).
std::string walOf(const fs::path& p, const std::string& sql) {
    // The SQL has to switch to WAL mode itself, or there is no journal to read. The journal is
    // read before the close, because the last connection to close removes it. The function returns
    // a value, so it cannot use ASSERT, which needs a void function.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::string wal = readBytes(fs::path(p) += "-wal");
    sqlite3_close(db);
    return wal;
}

TEST_F(SaveStoreTest, ForeignWalIsKeptAsideAloneAndTheGoodSaveOpens) {
    struct Case {
        const char* name;
        const char* otherSql;
    };
    // Both journals are well formed, written by SQLite with valid checksums, so they can be
    // refused only for not matching the save beside them. In the second one the page size is set
    // first, since it can no longer be changed once the database is in WAL mode.
    const Case cases[] = {
        {"another database's journal",
         "PRAGMA journal_mode = WAL; CREATE TABLE scores(id INTEGER PRIMARY KEY, name TEXT);"
         "INSERT INTO scores VALUES(1, 'x');"},
        {"a journal of another page size",
         "PRAGMA page_size = 8192; PRAGMA journal_mode = WAL; CREATE TABLE t(x); INSERT INTO t VALUES(1);"},
    };
    const std::regex keptName(R"(save\.db-wal\.corrupt-\d{8}T\d{6}Z)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path folder = caseFolder(c.name);
        fs::path p = folder / "save.db";
        makeSave(p);
        const std::string good = readBytes(p);
        const std::string wal = walOf(folder / "other.db", c.otherSql);
        // A WAL header alone is 32 bytes, so anything longer holds at least part of a frame.
        // Without one there would be nothing in the journal to mistake for the save's own.
        ASSERT_GT(wal.size(), 32u);
        writeBytes(fs::path(p) += "-wal", wal);
        log.lines.clear();

        SaveOpenResult r = SaveStore::openFile(p);
        ASSERT_EQ(r.status, SaveOpenStatus::Recovered) << r.message;
        EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 900) << "the good save is used";
        EXPECT_TRUE(std::regex_match(r.keptAs.filename().string(), keptName)) << r.keptAs;
        EXPECT_EQ(readBytes(r.keptAs), wal) << "the journal alone is kept";
        EXPECT_THAT(r.message, HasSubstr((fs::path(p) += "-wal").string() + " does not belong to it"));
        EXPECT_THAT(r.message, HasSubstr(r.keptAs.string()));
        EXPECT_EQ(log.linesWith(r.keptAs.string()).size(), 1u);
        EXPECT_EQ(readBytes(p), good) << "the database itself stays where it is, as it was";
        ASSERT_NO_FATAL_FAILURE(expectKeptWhenReopened(p, "Total_Coins", 901));
    }
}

TEST_F(SaveStoreTest, LeftoversOfAnInterruptedFirstStartAreNoSave) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // In each of these states no value was ever saved, so there is nothing to keep: the open must
    // report Created with no warning, unlike damaged files, which are moved aside. The listing
    // after the close also shows that the old journal and the half-built file are gone.
    const std::vector<Case> cases = {
        {"empty file", [](const fs::path& p) { writeBytes(p, ""); }},
        {"empty file and a rollback journal",
         [](const fs::path& p) {
             writeBytes(p, "");
             writeBytes(fs::path(p) += "-journal", std::string(512, '\0'));
         }},
        {"a database without tables",
         [](const fs::path& p) { runSql(p, "PRAGMA journal_mode = WAL; CREATE TABLE t(x); DROP TABLE t;"); }},
        {"a half-built save beside it",
         [](const fs::path& p) { writeBytes(fs::path(p) += ".new", std::string(3000, 'q')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path folder = caseFolder(c.name);
        fs::path p = folder / "save.db";
        c.make(p);
        log.lines.clear();
        SaveOpenResult r = SaveStore::openFile(p);
        ASSERT_EQ(r.status, SaveOpenStatus::Created) << r.message;
        EXPECT_THAT(log.linesWith("warning"), ::testing::IsEmpty());
        SaveStore::SetInt("Default_Values", 100);
        ASSERT_TRUE(SaveStore::commit());
        SaveStore::useMemory();
        EXPECT_EQ(listing(folder), (std::set<std::string>{"save.db", "save.db.lock"})) << "nothing junk kept";
        ASSERT_EQ(SaveStore::openFile(p).status, SaveOpenStatus::Opened);
        EXPECT_EQ(SaveStore::GetInt("Default_Values"), 100);
        SaveStore::useMemory();
    }
}

// An older build made the first save in place: a kill before its first checkpoint left an empty file with
// the whole first session in its -wal, which SQLite drops when it opens an empty file.
TEST_F(SaveStoreTest, FirstSessionHeldOnlyInTheWalIsKept) {
    writeBytes(file, "");
    const std::string wal =
        walOf(file,
              "PRAGMA journal_mode = WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
              "type INTEGER NOT NULL, value); PRAGMA user_version = 1;"
              "INSERT INTO prefs VALUES('Total_Coins', 1, 1239);");
    // The order of these steps matters. Closing the connection in walOf folded the session into
    // the main file and removed the journal, so the file is emptied again and the saved journal
    // bytes are put back. The result is an empty file whose whole content, the 1239, stands only
    // in the journal.
    writeBytes(file, "");
    writeBytes(fs::path(file) += "-wal", wal);

    SaveOpenResult r = SaveStore::openFile(file);
    // Opened, not Created or Recovered: the empty main file must not be taken for a first start
    // here, although an empty file without such a journal is one.
    ASSERT_EQ(r.status, SaveOpenStatus::Opened) << r.message;
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 1239);
    SaveStore::SetInt("Current_Level", 2);
    ASSERT_TRUE(SaveStore::commit());
    SaveStore::useMemory();
    ASSERT_EQ(SaveStore::openFile(file).status, SaveOpenStatus::Opened);
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 1239);
    EXPECT_EQ(SaveStore::GetInt("Current_Level"), 2);
}

TEST_F(SaveStoreTest, MessagesSayWhatHappened) {
    // A journal with no database: kept under the name it really has now.
    writeBytes(fs::path(file) += "-wal", "an orphaned journal");
    ASSERT_EQ(SaveStore::openFile(file).status, SaveOpenStatus::Created);
    SaveStore::useMemory();
    std::vector<std::string> lines = log.linesWith("was missing");
    ASSERT_EQ(lines.size(), 1u);
    // The match holds iterators into lines[0], so that string must stay alive and unchanged while
    // m is used. A match gives two parts, the whole text and the one group; no match gives none.
    // The group stops at the first space, so the kept path must not contain one.
    const std::smatch m = [&] {
        std::smatch found;
        static const std::regex kept(R"(kept it as (\S+))");
        std::regex_search(lines[0], found, kept);
        return found;
    }();
    ASSERT_EQ(m.size(), 2u) << lines[0];
    EXPECT_EQ(readBytes(m[1].str()), "an orphaned journal") << lines[0];

    // Something that is not a file is not a save, and nothing is made beside it.
    fs::path fifo = dir / "pipe";
    // Opening a pipe for reading waits until something writes to it, so the kind of file has to be
    // found out before an open; otherwise this test would hang rather than fail.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    SaveOpenResult r = SaveStore::openFile(fifo);
    EXPECT_EQ(r.status, SaveOpenStatus::InMemory);
    EXPECT_THAT(r.message, HasSubstr("not a regular file"));
    EXPECT_FALSE(present(fs::path(fifo) += ".lock"));
    SaveStore::useMemory();

    // A newer format in WAL mode is left exactly as it was: no -wal or -shm appear beside it.
    fs::path newer = dir / "newer" / "save.db";
    fs::create_directories(newer.parent_path());
    runSql(
        newer,
        "PRAGMA journal_mode = WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
        "value); PRAGMA user_version = 2;");
    // SQLite itself puts a -wal and a -shm beside a WAL database even to read it, so the version
    // has to be learned without leaving those behind. Only the lock file is excused, by taking it
    // out of the second listing.
    const std::set<std::string> before = listing(newer.parent_path());
    r = SaveStore::openFile(newer);
    EXPECT_EQ(r.status, SaveOpenStatus::InMemory);
    EXPECT_THAT(r.message, HasSubstr("newer version"));
    SaveStore::useMemory();
    std::set<std::string> after = listing(newer.parent_path());
    after.erase("save.db.lock");
    EXPECT_EQ(after, before);

    // A save the game may not read is called unreadable, not unwritable.
    const fs::path locked = dir / "locked.db";
    makeSave(locked);
    // The order of the steps isolates one cause. The lock file is opened up to all users and the
    // folder made writable, so that neither can be what fails, and only the save itself loses its
    // rights. Privileges go last, as the changes before need them. A user who can still read the
    // file afterwards proves nothing, so that is a skip.
    ForkedChild child([&] {
        ::chmod((fs::path(locked) += ".lock").c_str(), 0666);
        if (::chmod(locked.c_str(), 0) != 0) {
            return std::string("chmod failed");
        }
        fs::permissions(dir, fs::perms(0777));
        if (std::string why = testsupport::dropPrivileges(); !why.empty()) {
            return "skip: " + why;
        }
        if (::access(locked.c_str(), R_OK) == 0) {
            return std::string("skip: the file is still readable");
        }
        SaveOpenResult opened = SaveStore::openFile(locked);
        return opened.message;
    });
    const std::string said = child.report();
    child.wait();
    fs::permissions(dir, fs::perms(0755));
    ::chmod(locked.c_str(), 0644);
    // A skip leaves out only these last checks; the earlier parts of the test have already
    // counted, so the test as a whole is not marked as skipped.
    if (said.rfind("skip: ", 0) != 0) {
        EXPECT_THAT(said, HasSubstr("cannot be read (Permission denied)"));
        EXPECT_THAT(said, ::testing::Not(HasSubstr("cannot be written")));
    }
}

TEST_F(SaveStoreTest, ReadOnlyFolderReadsTheWalWithoutItsIndex) {
    // The latest progress lives only in the -wal, as a kill leaves it; the -shm index is gone.
    fs::path folder = caseFolder("ro");
    fs::path p = folder / "save.db";
    ForkedChild writer(
        [&] {
            // Two commits, so that reading only the first of them gives 1239 and reading the
            // journal to its last commit gives 101239. The kill that follows prevents the close
            // that would have folded both into the main file.
            SaveStore::openFile(p);
            SaveStore::SetInt("Total_Coins", 1239);
            SaveStore::commit();
            SaveStore::SetInt("Total_Coins", 101239);
            return std::string(SaveStore::commit() ? "ready" : "could not save");
        },
        /*stay=*/true);
    ASSERT_EQ(writer.report(), "ready");
    writer.kill(SIGKILL);
    writer.wait();
    ASSERT_TRUE(present(fs::path(p) += "-wal"));
    // SQLite needs this index to read a WAL database and would normally build it again, which
    // takes a write that the read-only folder refuses. The values must therefore be read from the
    // journal without it.
    fs::remove(fs::path(p) += "-shm");
    const std::set<std::string> before = listing(folder);

    ForkedChild child([&] {
        if (std::string why = testsupport::makeReadOnly(folder); !why.empty()) {
            return "skip: " + why;
        }
        SaveOpenResult r = SaveStore::openFile(p);
        return std::to_string(SaveStore::GetInt("Total_Coins")) + " " + r.message;
    });
    const std::string report = child.report();
    child.wait();
    if (report.rfind("skip: ", 0) == 0) {
        GTEST_SKIP() << report;
    }
    // The space after the number ends it, so a longer number that merely starts with the same
    // digits does not pass.
    EXPECT_THAT(report, ::testing::StartsWith("101239 ")) << report;
    EXPECT_EQ(listing(folder), before) << "nothing written";
}

// Runs `body` on a private 256 KB disk mounted on `folder`, in a child.
std::string onSmallDisk(const fs::path& folder, const std::function<std::string()>& body) {
    // The body runs in the child, so changes it makes to captured variables do not come back; its
    // string is the only result. A report that starts with "skip: " is kept for a disk that could
    // not be mounted. The store goes back to memory before the child ends, so the save is closed
    // in order.
    ForkedChild child([&] {
        if (std::string why = testsupport::mountSmallDisk(folder, 256 * 1024); !why.empty()) {
            return "skip: " + why;
        }
        std::string result = body();
        SaveStore::useMemory();
        return result;
    });
    std::string report = child.report();
    child.wait();
    return report;
}

TEST_F(SaveStoreTest, FullDiskShowsTheLastSaveKeepsTheWritesAndSavesOnceThereIsRoom) {
    fs::path disk = dir / "disk";
    fs::create_directories(disk);
    // The return type is written out because the body returns both string literals and
    // std::string, which the compiler could not reduce to one type.
    const std::string report = onSmallDisk(disk, [&]() -> std::string {
        const fs::path p = disk / "save.db";
        const fs::path filler = disk / "filler";
        if (SaveStore::openFile(p).status != SaveOpenStatus::Created) {
            return "could not make the save";
        }
        SaveStore::SetInt("Total_Coins", 1239);
        SaveStore::commit();
        SaveStore::useMemory();

        // Full before the start: the save is read and shown, and the player is to be told.
        testsupport::fillDisk(filler);
        // Deferred differs from InMemory: the values are loaded and shown, and the store goes on
        // trying to save to this file once there is room.
        SaveOpenResult r = SaveStore::openFile(p);
        if (r.status != SaveOpenStatus::Deferred || SaveStore::GetInt("Total_Coins") != 1239) {
            return "a full disk hid the save (" + std::to_string(SaveStore::GetInt("Total_Coins")) +
                   "): " + r.message;
        }
        if (SaveStore::health().problem != SaveProblem::DiskFull || !SaveStore::progressAtRisk()) {
            return "a full disk was not reported as such: " + SaveStore::health().reason;
        }
        SaveStore::SetInt("Total_Coins", 7971);
        if (SaveStore::commit() || SaveStore::GetInt("Total_Coins") != 7971) {
            return std::string("a commit on a full disk claimed to succeed, or lost the write");
        }
        // Pairs the waiting value with the last one on disk: 1239 was committed before the disk
        // filled and 7971 was written after, giving "Total_Coins 7971 (saved 1239)".
        const std::string unsaved = SaveStore::active().unsavedSummary();
        if (unsaved.find("Total_Coins 7971 (saved 1239)") == std::string::npos) {
            return "the way out would not say what was lost: " + unsaved;
        }
        fs::remove(filler);
        // The same store, without a new open, has to move from Deferred to a real commit as soon
        // as the filler is gone, and must then stop reporting the progress as at risk.
        if (!SaveStore::commit() || SaveStore::progressAtRisk()) {
            return "saving did not resume once there was room: " + SaveStore::health().reason;
        }

        // Full while open: commits fail, the writes wait, and go in once there is room.
        testsupport::fillDisk(filler);
        // Many new rows, so that the commit needs more room than the files already take up. A
        // change to one value might not, and could go through even on a full disk.
        for (int i = 0; i < 300; ++i) {
            SaveStore::SetInt("PlayerCollection_" + std::to_string(i) + "_1", i);
        }
        if (SaveStore::commit() || SaveStore::health().problem != SaveProblem::DiskFull) {
            return "a commit that needs room on a full disk did not fail as a full disk: " +
                   SaveStore::health().reason;
        }
        fs::remove(filler);
        if (!SaveStore::commit()) {
            return "the kept writes did not go in";
        }
        SaveStore::useMemory();
        if (SaveStore::openFile(p).status != SaveOpenStatus::Opened ||
            SaveStore::GetInt("Total_Coins") != 7971 || SaveStore::GetInt("PlayerCollection_299_1") != 299) {
            return std::string("what was saved after the disk filled is not there");
        }
        SaveStore::useMemory();

        // A first start on a full disk leaves nothing behind, and makes the save once it can.
        const fs::path first = disk / "first" / "save.db";
        // The folder is made before the disk is filled, so the only thing that can fail for lack
        // of room is the making of the save itself.
        fs::create_directories(first.parent_path());
        testsupport::fillDisk(filler);
        r = SaveStore::openFile(first);
        if (r.status != SaveOpenStatus::Deferred) {
            return "a first start on a full disk: " + r.message;
        }
        // A save that was begun but could not be finished must be removed again; only the lock
        // file may stay.
        if (listing(first.parent_path()) != std::set<std::string>{"save.db.lock"}) {
            return std::string("a first start on a full disk left files behind");
        }
        SaveStore::SetInt("Default_Values", 100);
        // Expected to fail on the full disk, so its result is not looked at. What counts is that
        // the 100 is still waiting when the next commit, made with room, creates the save.
        SaveStore::commit();
        fs::remove(filler);
        if (!SaveStore::commit()) {
            return std::string("the first save was not made once there was room");
        }
        SaveStore::useMemory();
        if (SaveStore::openFile(first).status != SaveOpenStatus::Opened ||
            SaveStore::GetInt("Default_Values") != 100) {
            return std::string("the first save made late does not hold what was written");
        }
        return "ok";
    });
    if (report.rfind("skip: ", 0) == 0) {
        GTEST_SKIP() << report;
    }
    EXPECT_EQ(report, "ok");
}

}  // namespace

// --- Hostile files ---------------------------------------------------------------------------------------

// A 4096-byte page of one letter that also reads as a database header of that page size.
std::string pageOf(char c) {
    std::string page(4096, c);
    // These two bytes hold the page size of a SQLite database, high byte first: 0x10 * 256 + 0x00
    // = 4096. The letter in the other bytes shows which page ended up where in an image.
    page[16] = 0x10;
    page[17] = 0x00;
    return page;
}

TEST(WalReader, AppliesCommittedFramesAndRefusesWhatCannotBeTheDatabases) {
    const std::string db = pageOf('a') + pageOf('b');
    // In the forged frames the first number is the page and the second the size of the database in
    // pages if the frame commits, or 0 if it does not. So {3, 0} followed by {4, 4} is one commit
    // that grows two pages to four, and {1, 1} is one that cuts the database down to a single
    // page. The commits field counts those that were applied.
    struct Case {
        const char* name;
        std::string log;
        int commits;
        const char* misfit;  // empty: fits
        std::string image;   // after applying
    };
    // The database starts with two pages, and a log can add at most one for each of its frames.
    // Two frames may therefore reach page 4, while a single frame that claims page 100000, or a
    // size of 9, is refused. In the last case byte 24, part of the header's checksum, is changed:
    // such a log counts as absent, with no misfit and no change.
    const Case cases[] = {
        {"no log", "", 0, "", db},
        {"a commit replaces a page", testsupport::forgeWal(4096, {{2, 2, pageOf('c')}}), 1, "",
         pageOf('a') + pageOf('c')},
        {"a frame after the last commit is left out",
         testsupport::forgeWal(4096, {{1, 2, pageOf('d')}, {2, 0, pageOf('e')}}), 1, "",
         pageOf('d') + pageOf('b')},
        {"a commit may add a page per frame",
         testsupport::forgeWal(4096, {{3, 0, pageOf('f')}, {4, 4, pageOf('g')}}), 1, "",
         db + pageOf('f') + pageOf('g')},
        {"a commit may shrink the database", testsupport::forgeWal(4096, {{1, 1, pageOf('h')}}), 1, "",
         pageOf('h')},
        {"page 2^32-1", testsupport::forgeWal(4096, {{0xffffffffu, 2, pageOf('a')}}), 0,
         "it names page 4294967295", db},
        {"page 100,000", testsupport::forgeWal(4096, {{100000, 100000, pageOf('a')}}), 0,
         "it names page 100000", db},
        {"a database size beyond the frames", testsupport::forgeWal(4096, {{1, 9, pageOf('a')}}), 0,
         "it names page 9", db},
        {"another log version", testsupport::forgeWal(4096, {{1, 2, pageOf('a')}}, 3007001), 0,
         "it is of log version 3007001", db},
        {"pages of another size", testsupport::forgeWal(8192, {{1, 1, pageOf('a')}}), 0,
         "its pages are of another size", db},
        {"a broken header reads as no log",
         testsupport::forgeWal(4096, {{1, 2, pageOf('i')}}).replace(24, 1, "x"), 0, "", db},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, because apply works on the image in place. The limit of 1 <<
        // 20 bytes is 256 pages, well above what the fitting cases need, so it plays no part here.
        std::string image = db;
        const wal::Applied applied = wal::apply(image, c.log, 1 << 20);
        EXPECT_EQ(applied.commits, c.commits);
        // The empty text needs its own comparison, as every string starts with an empty one and
        // the check by prefix would accept any misfit.
        if (*c.misfit) {
            EXPECT_THAT(applied.misfit, ::testing::StartsWith(c.misfit));
        } else {
            EXPECT_EQ(applied.misfit, "");
        }
        EXPECT_EQ(image.size(), c.image.size());
        // Compared as a plain truth value, so a failure prints the message and not thousands of
        // bytes of page content.
        EXPECT_TRUE(image == c.image) << "a log that does not fit changes nothing";
    }
    // Within what the frames allow but past the caller's limit.
    std::string image = db;
    // One frame may take the two pages to three, but three pages are 12288 bytes and the caller
    // allows 8192, so the log is refused by the limit alone.
    EXPECT_THAT(wal::apply(image, testsupport::forgeWal(4096, {{3, 3, pageOf('j')}}), 8192).misfit,
                ::testing::StartsWith("it names page 3"));
}

TEST_F(SaveStoreTest, HostileJournalIsKeptAsideAndTheSaveOpens) {
    struct Case {
        const char* name;
        // Receives the real first page of the good save, so the forged frames carry believable
        // content and have to be refused for the page, the size or the version they name.
        std::function<void(const fs::path& wal, const std::string& page1)> make;
        const char* problem;
    };
    // The pipe and the link to /dev/zero must be recognised before they are read: one would wait
    // for a writer, the other never ends. The oversized journal must be refused by its length, 40
    // << 20 = 41943040 bytes.
    const std::vector<Case> cases = {
        {"a commit naming page 2^32-1",
         [](const fs::path& wal, const std::string& page1) {
             writeBytes(wal, testsupport::forgeWal(4096, {{0xffffffffu, 2, page1}}));
         },
         "it names page 4294967295"},
        {"a commit naming page 100,000",
         [](const fs::path& wal, const std::string& page1) {
             writeBytes(wal, testsupport::forgeWal(4096, {{100000, 100000, page1}}));
         },
         "it names page 100000"},
        {"another log version",
         [](const fs::path& wal, const std::string& page1) {
             writeBytes(wal, testsupport::forgeWal(4096, {{1, 2, page1}}, 3007001));
         },
         "it is of log version 3007001"},
        {"a pipe", [](const fs::path& wal, const std::string&) { ASSERT_EQ(mkfifo(wal.c_str(), 0644), 0); },
         "it is a pipe"},
        {"a link to /dev/zero",
         [](const fs::path& wal, const std::string&) { fs::create_symlink("/dev/zero", wal); },
         "it is not a regular file"},
        {"past any save's size",
         [](const fs::path& wal, const std::string&) {
             // resize_file works only on a file that exists, so an empty one is made first.
             writeBytes(wal, "");
             fs::resize_file(wal, 40u << 20);  // sparse: costs no disk
         },
         "it is 41943040 bytes, more than a save can hold"},
    };
    const std::regex keptName(R"(save\.db-wal\.corrupt-\d{8}T\d{6}Z)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path folder = caseFolder(c.name);
        fs::path p = folder / "save.db";
        makeSave(p);
        const std::string good = readBytes(p);
        const fs::path wal = fs::path(p) += "-wal";
        c.make(wal, good.substr(0, 4096));
        log.lines.clear();

        SaveOpenResult r = SaveStore::openFile(p);
        ASSERT_EQ(r.status, SaveOpenStatus::Recovered) << r.message;
        EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 900);
        // Only the kept name is checked and not the content, unlike in the test with foreign
        // journals: reading back the kept pipe or the link would not come to an end.
        EXPECT_TRUE(std::regex_match(r.keptAs.filename().string(), keptName)) << r.keptAs;
        EXPECT_THAT(r.message, HasSubstr(wal.string() + " does not belong to it (" + c.problem));
        EXPECT_EQ(log.linesWith(r.keptAs.string()).size(), 1u);
        EXPECT_EQ(readBytes(p), good);
        ASSERT_NO_FATAL_FAILURE(expectKeptWhenReopened(p, "Total_Coins", 901));
    }
}

TEST_F(SaveStoreTest, SavePastAnySaneSizeIsKeptAsideUnread) {
    makeSave(file);
    // The front of the file is a complete save with 900 coins and would load if it were read. The
    // length alone, 300 << 20 = 314572800 bytes, must decide, which is why the entries are
    // expected to be empty and the kept file to have its full length.
    fs::resize_file(file, 300u << 20);  // a real save in front, sparse zeros behind: no disk used
    SaveOpenResult r = SaveStore::openFile(file);
    ASSERT_EQ(r.status, SaveOpenStatus::Recovered) << r.message;
    EXPECT_THAT(r.message, HasSubstr("it is 314572800 bytes, more than a save can hold"));
    EXPECT_EQ(fs::file_size(r.keptAs), 300u << 20);
    EXPECT_TRUE(SaveStore::entries().empty());
    ASSERT_NO_FATAL_FAILURE(expectKeptWhenReopened(file, "Total_Coins", 5));
}

// Rows written behind the store's back with another SQLite type or type tag.
TEST_F(SaveStoreTest, ValueOfAnotherSqliteTypeIsReadByValueOrTheSaveIsKeptAside) {
    // Tells the store which type the game uses for a key, with no answer for a key it does not
    // know. With this in place the key decides how a value is read and not the tag in the row: the
    // text '1239' for Total_Coins is read as an int even under tag 2. The setting outlives the
    // open, so it is cleared at the end, and in TearDown if an assertion leaves early.
    SaveStore::setKeyTypes([](std::string_view key) -> std::optional<SaveType> {
        if (key == "Sound") {
            return SaveType::Float;
        }
        if (key == "Stranger") {
            return std::nullopt;
        }
        return SaveType::Int;
    });
    struct Case {
        const char* name;
        const char* row;  // type tag and value
        // The key to read back in the first list, but the expected part of the message in the
        // second, where the two numbers below are not used.
        const char* key;
        std::int32_t asInt;
        float asFloat;
    };
    const Case readable[] = {
        {"text", "'Default_Values', 1, '100'", "Default_Values", 100, 0},
        {"a whole real", "'Default_Values', 1, 100.0", "Default_Values", 100, 0},
        {"another type tag", "'Default_Values', 7, 100", "Default_Values", 100, 0},
        {"an int's text under the float tag", "'Total_Coins', 2, '1239'", "Total_Coins", 1239, 0},
        {"an integer for a float", "'Sound', 1, 1", "Sound", 0, 1.0f},
        {"a float's text", "'Sound', 2, '0.5'", "Sound", 0, 0.5f},
        {"an odd key the game does not use", "'Stranger', 9, x'00'", "Total_Coins", 900, 0},
    };
    for (const Case& c : readable) {
        SCOPED_TRACE(c.name);
        fs::path p = caseFolder(c.name) / "save.db";
        makeSave(p);
        // The key is the primary key, so a row for Total_Coins replaces the 900 from makeSave,
        // while a row for another key is added beside it.
        runSql(p, std::string("INSERT OR REPLACE INTO prefs VALUES(") + c.row + ")");
        SaveOpenResult r = SaveStore::openFile(p);
        ASSERT_EQ(r.status, SaveOpenStatus::Opened) << r.message;
        EXPECT_EQ(SaveStore::GetInt(c.key), c.asInt);
        EXPECT_EQ(SaveStore::GetFloat(c.key), c.asFloat);
        // The odd row must not disturb the others: Total_Coins is still 900 unless the case wrote
        // it. One side is made a std::string so that the text is compared and not two pointers.
        EXPECT_EQ(SaveStore::GetInt("Total_Coins"), c.key == std::string("Total_Coins") ? c.asInt : 900);
        SaveStore::useMemory();
    }
    // Each of these would become a wrong number if it were forced: 12.5 would turn into 12, and
    // 4294967296, which is 2^32, into 0 when cut to 32 bits. They must count as damage, so that
    // the original row is kept in the file set aside.
    const Case damaged[] = {
        {"a blob", "'Total_Coins', 1, x'0102'", "Total_Coins holds a blob of 2 bytes, not an int", 0, 0},
        {"words", "'Total_Coins', 1, 'lots'", "Total_Coins holds \"lots\", not an int", 0, 0},
        {"a fraction for an int", "'Total_Coins', 1, 12.5", "Total_Coins holds \"12.5\", not an int", 0, 0},
        {"past 32 bits", "'Total_Coins', 1, 4294967296", "Total_Coins holds \"4294967296\", not an int", 0,
         0},
        {"words for a float", "'Sound', 2, 'loud'", "Sound holds \"loud\", not a float", 0, 0},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.name);
        fs::path p = caseFolder(c.name) / "save.db";
        makeSave(p);
        runSql(p, std::string("INSERT OR REPLACE INTO prefs VALUES(") + c.row + ")");
        const std::string original = readBytes(p);
        SaveOpenResult r = SaveStore::openFile(p);
        ASSERT_EQ(r.status, SaveOpenStatus::Recovered) << r.message;
        EXPECT_THAT(r.message, HasSubstr(c.key));
        EXPECT_EQ(readBytes(r.keptAs), original) << "kept aside whole, never erased in place";
        SaveStore::useMemory();
    }
    SaveStore::setKeyTypes({});
}

// A save path of exactly `length` bytes below `dir`, its folders of at most 100 bytes each.
fs::path pathOfLength(fs::path dir, std::size_t length) {
    // The 1 stands for the slash before the next name. Each turn adds 101 bytes, until at most 200
    // are left for the file name. With 60 bytes in dir and a length of 500, the rest goes 439,
    // 338, 237, 136: three folders and a name of 136. The lengths are unsigned, so dir must be at
    // least one byte shorter than length or the subtraction wraps round.
    while (length - dir.string().size() - 1 > 200) {
        dir /= std::string(100, 'd');
    }
    return dir / std::string(length - dir.string().size() - 1, 's');
}

TEST_F(SaveStoreTest, EachCauseHasItsOwnProblem) {
    // A path longer than SQLite opens: said so, never called a full disk. The longest it opens still opens.
    const fs::path longest = pathOfLength(dir / "a", 500);
    ASSERT_EQ(longest.string().size(), 500u);
    SaveOpenResult r = SaveStore::openFile(longest);
    EXPECT_EQ(r.status, SaveOpenStatus::Created) << r.message;
    SaveStore::useMemory();
    // 501 is the first length past the limit and 590 lies well beyond it. Such a path can never
    // work, so the store runs in memory and does not defer saving as it would on a full disk.
    for (std::size_t length : {501u, 590u}) {
        SCOPED_TRACE(length);
        r = SaveStore::openFile(pathOfLength(dir / "b", length));
        EXPECT_EQ(r.status, SaveOpenStatus::InMemory);
        EXPECT_EQ(SaveStore::health().problem, SaveProblem::CannotOpen);
        EXPECT_THAT(r.message, HasSubstr("bytes long, more than SQLite can open (500)"));
        SaveStore::useMemory();
    }
}

TEST_F(SaveStoreTest, SecondCopyIsBusyByAnyNameOfTheFileAndWithoutItsLockFile) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& save)> otherName;
    };
    // Each case reaches the same save in a way that a lock tied only to the name of the lock file
    // would miss. A link or a hard link has another name and so another lock file beside it; a
    // deleted lock file can be made anew, and the new one is not locked by anybody. The second
    // copy must be refused all the same.
    const std::vector<Case> cases = {
        {"a link to the save",
         [](const fs::path& save) {
             fs::create_symlink(save, fs::path(save).replace_filename("link.db"));
             return fs::path(save).replace_filename("link.db");
         }},
        {"a path through ..",
         [](const fs::path& save) {
             fs::create_directories(save.parent_path() / "sub");
             return save.parent_path() / "sub" / ".." / save.filename();
         }},
        {"a hard link",
         [](const fs::path& save) {
             fs::create_hard_link(save, fs::path(save).replace_filename("hard.db"));
             return fs::path(save).replace_filename("hard.db");
         }},
        {"the lock file deleted",
         [](const fs::path& save) {
             fs::remove(fs::path(save) += ".lock");
             return save;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = caseFolder(c.name) / "save.db";
        ForkedChild child(
            [&] {
                SaveStore::openFile(p);
                SaveStore::SetInt("Total_Coins", 42);
                return std::string(SaveStore::commit() && SaveStore::isPersistent() ? "ready"
                                                                                    : "could not save");
            },
            /*stay=*/true);
        ASSERT_EQ(child.report(), "ready");
        // Called only after the child has reported, so the other name is made, or the lock file
        // removed, while the first copy already holds the save.
        const fs::path other = c.otherName(p);

        SaveOpenResult r = SaveStore::openFile(other);
        EXPECT_EQ(r.status, SaveOpenStatus::Busy) << r.message;
        EXPECT_FALSE(SaveStore::isPersistent());
        child.kill(SIGKILL);
        child.wait();
        SaveStore::useMemory();
        // Opening under the first name again must work once the first copy is dead, also when its
        // lock file is gone, and the refused attempt must not have changed the 42.
        ASSERT_EQ(SaveStore::openFile(p).status, SaveOpenStatus::Opened);
        EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 42) << "the first copy's progress";
        SaveStore::useMemory();
    }
}
