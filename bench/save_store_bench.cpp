// The save store's costs the game feels: a read of a cached value (the player's speed, every frame), the
// commit at the end of a frame that wrote (here a match end's worth: 100 values), the same commit while
// another program holds the file's write lock (it must give up at once, not wait), and the opening of a
// save: its time, and how much memory it takes above what the process held, for a real save and for
// hostile shapes of one (a -wal or a save far larger than any save of ours), which must not be read.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/save_store.h"

namespace fs = std::filesystem;

namespace {

// About the size of the game's real catalogue: progress keys for ten levels and the upgrade table.
void fillCatalogue() {
    for (int n = 1; n <= 10; ++n) {
        for (const char* part : {"ROLLER_", "TRACTOR_"}) {
            for (const char* suffix :
                 {"_SPEED", "_SPEED_MIN", "_SPEED_MAX", "_SPIKE", "_SPIKE_MIN", "_SPIKE_MAX"}) {
                SaveStore::SetFloat("UPG_" + std::string(part) + std::to_string(n) + suffix, 1.0f + n);
            }
        }
        SaveStore::SetInt("Car_" + std::to_string(n) + "_Own", 1);
    }
    for (int level = 0; level < 10; ++level) {
        for (int k = 1; k <= 5; ++k) {
            SaveStore::SetInt("PlayerCollection_" + std::to_string(level) + "_" + std::to_string(k), k);
        }
        SaveStore::SetFloat("Old_Progress_" + std::to_string(level), 12.5f);
    }
    SaveStore::SetInt("Total_Coins", 500);
}

void BM_CachedGetFloat(benchmark::State& state) {
    SaveStore::useMemory();
    fillCatalogue();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveStore::GetFloat("UPG_TRACTOR_1_SPEED"));
    }
    SaveStore::useMemory();
}
BENCHMARK(BM_CachedGetFloat);

void BM_CommitFrameOf100Writes(benchmark::State& state) {
    std::string tmpl = (fs::temp_directory_path() / "save_store_bench_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        state.SkipWithError("cannot make a temp folder");
        return;
    }
    const fs::path dir = tmpl;
    if (SaveStore::openFile(dir / "save.db").status != SaveOpenStatus::Created) {
        state.SkipWithError("cannot create the save file");
        return;
    }
    fillCatalogue();
    SaveStore::commit();
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i) {
        keys.push_back("PlayerCollection_" + std::to_string(i / 10) + "_" + std::to_string(i % 10 + 1));
    }
    std::int32_t round = 0;
    for (auto _ : state) {
        ++round;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i % 2) {
                SaveStore::SetInt(keys[i], round);
            } else {
                SaveStore::SetFloat(keys[i], static_cast<float>(round) * 0.5f);
            }
        }
        if (!SaveStore::commit()) {
            state.SkipWithError("commit failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
    SaveStore::useMemory();
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_CommitFrameOf100Writes)->Unit(benchmark::kMicrosecond);

// A temp folder holding a real save of about the game's size, removed at the end.
struct SaveFolder {
    fs::path dir;
    fs::path save;
    SaveFolder() {
        std::string tmpl = (fs::temp_directory_path() / "save_store_bench_XXXXXX").string();
        if (mkdtemp(tmpl.data())) {
            dir = tmpl;
            save = dir / "save.db";
            SaveStore::openFile(save);
            fillCatalogue();
            SaveStore::commit();
            SaveStore::useMemory();
        }
    }
    ~SaveFolder() {
        SaveStore::useMemory();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_CommitWhileTheLockIsHeld(benchmark::State& state) {
    SaveFolder folder;
    sqlite3* other = nullptr;
    if (folder.dir.empty() || sqlite3_open(folder.save.c_str(), &other) != SQLITE_OK ||
        sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot hold the save's lock");
        sqlite3_close(other);
        return;
    }
    SaveStore::openFile(folder.save);
    std::int32_t round = 0;
    for (auto _ : state) {
        SaveStore::SetInt("Total_Coins", ++round);
        if (SaveStore::commit()) {
            state.SkipWithError("a commit went in under a held lock");
            break;
        }
    }
    SaveStore::useMemory();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_CommitWhileTheLockIsHeld)->Unit(benchmark::kMicrosecond);

long peakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// How far the memory peak rises while one open runs, in a child: its peak starts at what it held at fork.
long openingPeakGrowthKb(const fs::path& save) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        const long before = peakKb();
        SaveStore::openFile(save);
        const long grown = peakKb() - before;
        SaveStore::useMemory();
        (void)!write(pipeFd[1], &grown, sizeof grown);
        _exit(0);
    }
    long grown = -1;
    (void)!read(pipeFd[0], &grown, sizeof grown);
    close(pipeFd[0]);
    close(pipeFd[1]);
    waitpid(child, nullptr, 0);
    return grown;
}

// Opening a save shaped by `shape` (each iteration on a fresh copy, since a hostile file is moved aside).
void openShape(benchmark::State& state, const std::function<void(const fs::path&)>& shape) {
    SaveFolder folder;
    if (folder.dir.empty()) {
        state.SkipWithError("cannot make the save");
        return;
    }
    const fs::path original = folder.dir / "original.db";
    fs::copy_file(folder.save, original);
    auto reshape = [&] {
        for (const auto& e : fs::directory_iterator(folder.dir)) {
            if (e.path() != original) {
                fs::remove(e.path());
            }
        }
        fs::copy_file(original, folder.save);
        shape(folder.save);
    };
    reshape();
    state.counters["file_kb"] = static_cast<double>(fs::file_size(original)) / 1024;
    state.counters["peak_growth_kb"] = static_cast<double>(openingPeakGrowthKb(folder.save));
    for (auto _ : state) {
        state.PauseTiming();
        SaveStore::useMemory();
        reshape();
        state.ResumeTiming();
        SaveStore::openFile(folder.save);
    }
    SaveStore::useMemory();
}

void BM_OpenRealSave(benchmark::State& state) {
    openShape(state, [](const fs::path&) {});
}
BENCHMARK(BM_OpenRealSave)->Unit(benchmark::kMicrosecond);

void BM_OpenWithA40MbWal(benchmark::State& state) {
    openShape(state, [](const fs::path& save) {
        std::ofstream(fs::path(save) += "-wal");
        fs::resize_file(fs::path(save) += "-wal", 40u << 20);
    });
}
BENCHMARK(BM_OpenWithA40MbWal)->Unit(benchmark::kMicrosecond);

void BM_OpenA300MbSave(benchmark::State& state) {
    openShape(state, [](const fs::path& save) { fs::resize_file(save, 300u << 20); });
}
BENCHMARK(BM_OpenA300MbSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
