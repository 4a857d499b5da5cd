#include "engine/platform/save_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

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

#include "engine/core/log.h"
#include "tests/support/unprivileged.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testsupport::ForkedChild;

namespace {

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// Runs SQL on a file with a plain connection, as another tool would.
void runSql(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The first page of a table or index, as SQLite numbers them from 1.
int rootPage(const fs::path& p, const std::string& name) {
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
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return page;
}

class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        SaveStore::useMemory();
        LogOutput::setStderr(false);
        LogOutput::setSink([this](std::string_view line) { log.emplace_back(line); });
        std::string tmpl = (fs::path(::testing::TempDir()) / "save_store_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // The unprivileged child has to get through to its folder.
        fs::permissions(dir, fs::perms(0755));
        file = dir / "save.db";
    }

    void TearDown() override {
        SaveStore::useMemory();
        LogOutput::setSink(nullptr);
        LogOutput::setStderr(true);
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(dir, ec);
    }

    // Lines of the log that mention `text`.
    std::vector<std::string> logLines(const std::string& text) const {
        std::vector<std::string> found;
        std::copy_if(log.begin(), log.end(), std::back_inserter(found),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
        return found;
    }

    // A committed save holding a few values, closed again.
    void makeSave(const fs::path& p) {
        ASSERT_EQ(SaveStore::openFile(p).status, SaveOpenStatus::Created);
        SaveStore::SetInt("Total_Coins", 900);
        SaveStore::SetFloat("Sound", 0.25f);
        ASSERT_TRUE(SaveStore::commit());
        SaveStore::useMemory();
    }

    fs::path dir;
    fs::path file;
    std::vector<std::string> log;
};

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
    EXPECT_THAT(log, ::testing::IsEmpty());
}

TEST_F(SaveStoreTest, EntriesAreSortedByKeyWithTheirTypes) {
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
    const fs::path wal = fs::path(file) += "-wal";
    const auto size = fs::file_size(wal);
    const auto changed = fs::last_write_time(wal);

    EXPECT_TRUE(SaveStore::commit());
    SaveStore::SetFloat("Music", 1.0f);  // the same value again, as a slider held still writes it
    EXPECT_FALSE(SaveStore::hasPendingWrites());
    EXPECT_TRUE(SaveStore::commit());
    EXPECT_EQ(fs::file_size(wal), size);
    EXPECT_EQ(fs::last_write_time(wal), changed);
}

TEST_F(SaveStoreTest, CommittedWritesSurviveKillAndPendingOnesDoNot) {
    ForkedChild child(
        [&] {
            if (SaveStore::openFile(file).status != SaveOpenStatus::Created) {
                return std::string("could not create the save");
            }
            SaveStore::SetInt("Erased", 1);
            SaveStore::commit();
            SaveStore::DeleteAll();
            SaveStore::SetInt("Total_Coins", 1234);
            SaveStore::SetFloat("Sound", 0.5f);
            if (!SaveStore::commit()) {
                return std::string("commit failed");
            }
            SaveStore::SetInt("Total_Coins", 99999);
            SaveStore::SetInt("Pending", 1);
            return std::string("ready");
        },
        /*stay=*/true);
    ASSERT_EQ(child.report(), "ready");
    child.kill(SIGKILL);
    ASSERT_EQ(child.wait(), 128 + SIGKILL);

    ASSERT_EQ(SaveStore::openFile(file).status, SaveOpenStatus::Opened);
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 1234);
    EXPECT_EQ(SaveStore::GetFloat("Sound"), 0.5f);
    EXPECT_EQ(SaveStore::GetInt("Pending"), 0);
    EXPECT_EQ(SaveStore::GetInt("Erased"), 0);
    EXPECT_EQ(SaveStore::entries().size(), 2u);
}

struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool withWal;
};

TEST_F(SaveStoreTest, BadFileIsKeptAsideAndAFreshSaveStarts) {
    const std::vector<BadFile> cases = {
        {"garbage bytes", [](const fs::path& p) { writeBytes(p, std::string(5000, '\x5a') + "not a save"); },
         true},
        {"empty file", [](const fs::path& p) { writeBytes(p, ""); }, false},
        {"truncated save",
         [](const fs::path& p) {
             ASSERT_EQ(SaveStore::openFile(p).status, SaveOpenStatus::Created);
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
             const int page = rootPage(p, "sqlite_autoindex_prefs_1");
             ASSERT_GT(page, 1);
             std::string bytes = readBytes(p);
             ASSERT_GE(bytes.size(), page * 4096u);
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
             runSql(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); PRAGMA user_version = 1;");
         },
         false},
    };
    const std::regex keptName(R"(save\.db\.corrupt-\d{8}T\d{6}Z)");

    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path folder = dir / c.name;
        fs::create_directories(folder);
        fs::path p = folder / "save.db";
        c.make(p);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        const std::string original = readBytes(p);
        const std::string wal = "a journal from an older crash";
        if (c.withWal) {
            writeBytes(fs::path(p) += "-wal", wal);
        }
        log.clear();

        SaveOpenResult r = SaveStore::openFile(p);
        ASSERT_EQ(r.status, SaveOpenStatus::Recovered) << r.message;
        EXPECT_TRUE(std::regex_match(r.keptAs.filename().string(), keptName)) << r.keptAs;
        EXPECT_EQ(r.keptAs.parent_path(), folder);
        EXPECT_EQ(readBytes(r.keptAs), original);
        if (c.withWal) {
            EXPECT_EQ(readBytes(fs::path(r.keptAs) += "-wal"), wal);
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_THAT(log[0], HasSubstr("warning: "));
        EXPECT_THAT(log[0], HasSubstr(p.string() + " "));
        EXPECT_THAT(log[0], HasSubstr(r.keptAs.string()));
        EXPECT_EQ(log[0].find('\n'), std::string::npos);

        // The fresh save is empty, real, and opens cleanly the next time.
        EXPECT_TRUE(SaveStore::isPersistent());
        EXPECT_TRUE(SaveStore::entries().empty());
        SaveStore::SetInt("Default_Values", 100);
        ASSERT_TRUE(SaveStore::commit());
        SaveStore::useMemory();
        ASSERT_EQ(SaveStore::openFile(p).status, SaveOpenStatus::Opened);
        EXPECT_EQ(SaveStore::GetInt("Default_Values"), 100);
        SaveStore::useMemory();
    }
}

TEST_F(SaveStoreTest, NewerFormatIsLeftUntouched) {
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
    std::string (*enter)(const fs::path& folder);
};

TEST_F(SaveStoreTest, UnwritableFolderRunsInMemoryWithWhatTheFileHeld) {
    const std::vector<Sandbox> sandboxes = {
        {"read-only file system", testsupport::makeReadOnly},
        {"no write permission", [](const fs::path&) { return testsupport::dropPrivileges(); }},
    };
    std::vector<std::string> skipped;
    for (const Sandbox& s : sandboxes) {
        SCOPED_TRACE(s.name);
        fs::path folder = dir / s.name;
        fs::create_directories(folder);
        fs::path p = folder / "save.db";
        makeSave(p);
        fs::permissions(folder, fs::perms(0555));
        const std::set<std::string> before = listing(folder);
        log.clear();

        ForkedChild child([&] {
            if (std::string why = s.enter(folder); !why.empty()) {
                return "skip: " + why;
            }
            std::vector<std::string> lines;
            LogOutput::setSink([&](std::string_view line) { lines.emplace_back(line); });
            SaveOpenResult r = SaveStore::openFile(p);
            if (r.status != SaveOpenStatus::InMemory || SaveStore::isPersistent()) {
                return "the existing save did not open in memory: " + r.message;
            }
            if (SaveStore::GetInt("Total_Coins") != 900 || SaveStore::GetFloat("Sound") != 0.25f) {
                return std::string("the values of the existing save were not loaded");
            }
            if (lines.size() != 1 || lines[0].find(p.string()) == std::string::npos ||
                lines[0].find("will not be kept") == std::string::npos) {
                return "expected one log line naming the file: " + (lines.empty() ? "none" : lines[0]);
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
    if (skipped.size() == sandboxes.size()) {
        GTEST_SKIP() << "cannot make a folder unwritable for real here: " << skipped[0] << "; " << skipped[1];
    }
    for (const std::string& s : skipped) {
        std::fprintf(stderr, "note: checked with the other way only; skipped %s\n", s.c_str());
    }
}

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

TEST_F(SaveStoreTest, FailedCommitIsLoggedOnceAndRetried) {
    ASSERT_EQ(SaveStore::openFile(file).status, SaveOpenStatus::Created);
    // Another connection holding the write lock makes our commits fail for as long as it holds it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    SaveStore::SetInt("Total_Coins", 10);
    EXPECT_FALSE(SaveStore::commit());
    SaveStore::SetFloat("Sound", 0.5f);
    EXPECT_FALSE(SaveStore::commit());
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 10);
    ASSERT_EQ(logLines(file.string()).size(), 1u);
    EXPECT_THAT(logLines(file.string())[0], HasSubstr("error: "));

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(SaveStore::commit());
    SaveStore::useMemory();
    ASSERT_EQ(SaveStore::openFile(file).status, SaveOpenStatus::Opened);
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 10);
    EXPECT_EQ(SaveStore::GetFloat("Sound"), 0.5f);
}

}  // namespace
