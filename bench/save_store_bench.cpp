// The save store's two costs the game feels: a read of a cached value (the player's speed, every frame) and
// the commit at the end of a frame that wrote (here a match end's worth: 100 values).

#include <benchmark/benchmark.h>
#include <stdlib.h>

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

}  // namespace

BENCHMARK_MAIN();
