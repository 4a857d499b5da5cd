/*
 * Builds the command line, runs the chosen command and returns its exit status. One CommonOptions
 * and one status live in main; the commands hold references to both, and their callbacks run
 * inside the parse, filling status. By the time parse returns, the command has finished. Input
 * that does not parse ends with kExitBadInput.
 */
#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/app_context.h"
#include "app/flags.h"
#include "app/play_command.h"
#include "app/sim_command.h"
#include "app/store_command.h"
#include "build_info.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/data/level_manager.h"

namespace {

// These options belong to the top-level app, so the subcommands share one set of values. Optional
// fields stay empty when the flag is absent, which lets later code tell "not given" from a given
// 0.
void addCommonOptions(CLI::App& app, CommonOptions& o) {
    app.add_option("--save", o.savePath, "Save file (default: $XDG_DATA_HOME/croptrain/save.db)");
    app.add_option("--assets", o.assetsPath, "Folder holding the game's assets (levels.json)");
    app.add_option("--seed", o.seed, "Seed of the shared random generator, 0 to 18446744073709551615")
        ->check(app::WholeNumber());
    app.add_option("--memory-mb", o.memoryMb, "Pretend the machine has this much memory (quality preset)")
        ->check(CLI::Range(1, 1 << 22));
    app.add_flag("--offline", o.offline, "Behave as if the network were unreachable");
    app.add_flag("--no-ad-fill", o.noAdFill, "Ads never have anything to show");
    app.add_option("--ad-video-seconds", o.adVideoSeconds, "Length of a rewarded video (default 5)")
        ->check(app::FiniteRange(0, 60));
}

void addAssetsCommand(CLI::App& app, const CommonOptions& options, int& status) {
    CLI::App* assets = app.add_subcommand("assets", "Check the game's assets");
    assets->require_subcommand(1);
    // Fallthrough hands options this subcommand doesn't know to its parent, so `assets check
    // --assets DIR` works as well as `--assets DIR assets check`.
    assets->fallthrough();
    CLI::App* check =
        assets->add_subcommand("check", "Load and validate the level catalogue; one line per level");
    check->fallthrough();
    // The callback runs during parsing, after this function has returned, so options and status
    // must outlive it.
    check->callback([&options, &status] {
        app::setUpLogAndAssets(options);
        if ((status = app::requireAssets()) != kExitOk) {
            return;
        }
        std::printf("assets %s\n", app::assetsFound().folder.c_str());
        // requireAssets returns just a status, so the catalogue is loaded again to list its
        // levels.
        auto result = Level_Manager::Load(Resources::resolve(Level_Manager::kAssetFile));
        if (auto* error = std::get_if<LevelCatalogueError>(&result)) {
            std::fprintf(stderr, "%s\n", error->line().c_str());
            status = kExitBadInput;
            return;
        }
        for (const std::string& line : catalogueSummary(std::get<Level_Manager>(result))) {
            std::printf("%s\n", line.c_str());
        }
        status = kExitOk;
    });
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{std::string(build_info::kProductName) + ": " + build_info::kSummary};
    app.set_version_flag("--version", build_info::kVersion);
    CommonOptions options;
    int status = kExitOk;
    addCommonOptions(app, options);
    addPlayCommand(app, options, status);
    addSimCommand(app, options, status);
    addStoreCommand(app, options, status);
    addAssetsCommand(app, options, status);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help, version or error text. Help and version give 0; other codes are
        // folded into kExitBadInput.
        int code = app.exit(e);
        return code == 0 ? kExitOk : kExitBadInput;
    }
    // Common options given without a subcommand are already stored, so the empty parse runs play's
    // callback with them in force.
    if (app.get_subcommands().empty()) {
        // Plain `croptrain` starts the game.
        app.get_subcommand("play")->parse(std::vector<std::string>{});
        return status;
    }
    return status;
}
