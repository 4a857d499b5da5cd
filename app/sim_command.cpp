/*
 * Registers a subcommand that plays matches without a window and prints each result on stdout.
 * Parsing fills a shared SimOptions; the callback then sets up the log and assets, hands over to
 * career mode or picks a store, prepares the game and runs the matches in turn. The exit code
 * leaves through the caller's status reference, already set when the callback returns early.
 */
#include "app/sim_command.h"

#include <cstdio>
#include <memory>

#include "app/career_command.h"
#include "app/flags.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/save_store.h"
#include "game/data/game_counts.h"
#include "game/sim/match_runner.h"

namespace {

struct SimOptions {
    int level = 0;
    int vehicle = 0;
    std::string driver = "idle";
    int matches = 1;
    float frameTime = 1.0f / 60.0f;
    bool json = false;
    bool quiet = false;
    bool career = false;
};

}  // namespace

void addSimCommand(CLI::App& app, const CommonOptions& options, int& status) {
    // Shared because the callback runs after this function has returned: the options write into
    // this object and the lambda's copy keeps it alive.
    auto sim = std::make_shared<SimOptions>();
    CLI::App* cmd = app.add_subcommand("sim", "Run real matches headless; one JSON line per match");
    // Options this subcommand does not know pass up to the parent app, so the common ones may
    // follow the word sim.
    cmd->fallthrough();
    cmd->add_option("--level", sim->level, "Level index, 0 to " + std::to_string(game_counts::kLevels - 1))
        ->check(CLI::Range(0, game_counts::kLevels - 1));
    cmd->add_option("--vehicle", sim->vehicle,
                    "Vehicle index, 0 to " + std::to_string(game_counts::kVehicles - 1))
        ->check(CLI::Range(0, game_counts::kVehicles - 1));
    cmd->add_option("--driver", sim->driver, "What the player's stick does")
        ->check(CLI::IsMember({"idle", "straight", "circle", "autopilot"}));
    cmd->add_option("--matches", sim->matches, "Matches to run; match m uses seed + m")
        ->check(CLI::Range(1, 100000));
    cmd->add_option("--frame-time", sim->frameTime, "Fixed frame time, seconds")
        ->check(app::FiniteRange(0.001, 0.1));
    cmd->add_flag("--json", sim->json, "Print JSON lines (the only format; accepted for scripts)");
    cmd->add_flag("--quiet", sim->quiet, "Keep the game's log off stderr");
    cmd->add_flag("--career", sim->career,
                  "Play a whole career from the menu (--matches caps it, default 100); a summary line last");
    cmd->callback([sim, cmd, &options, &status] {
        app::setUpLogAndAssets(options);
        if ((status = app::requireAssets()) != kExitOk) {
            return;
        }
        if (sim->quiet) {
            LogOutput::setStderr(false);
        }
        if (sim->career) {
            // count() tells a typed --matches from the default of 1, so a career without it gets
            // no cap from here.
            status = runCareer(options, cmd->count("--matches") ? std::optional(sim->matches) : std::nullopt,
                               sim->frameTime);
            return;
        }
        // Simulated coins never land in the player's progress: without --save the matches use a scratch
        // store.
        if (options.savePath.empty()) {
            SaveStore::useMemory();
        } else if ((status = app::openSave(options)) != kExitOk) {
            return;
        }
        sim::prepareGame();
        sim::MatchConfig config;
        config.level = sim->level;
        config.vehicle = sim->vehicle;
        config.frameTime = sim->frameTime;
        // IsMember above has already limited the text to the four driver names.
        sim::parseDriver(sim->driver, config.driver);
        // Unsigned, so seed + m wraps past the largest seed instead of overflowing.
        const std::uint64_t seed = options.seed.value_or(1);
        for (int m = 0; m < sim->matches; ++m) {
            // With --seed 5 and --matches 3 the seeds are 5, 6 and 7.
            config.seed = seed + m;
            sim::MatchResult r = sim::runMatch(config);
            std::printf("%s\n", r.json().c_str());
            // Flushed per match, so a reader on a pipe sees each result as soon as it is ready.
            std::fflush(stdout);
            if (r.outcome == "no-match") {
                // The loop goes on, and later good matches do not clear the failure.
                status = kExitFailure;
            }
        }
        app::shutDown();
    });
}
