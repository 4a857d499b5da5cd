#pragma once

#include <CLI/CLI.hpp>

#include "app/app_context.h"

// `croptrain` / `croptrain play`: the game window. Without a display it says so in one line and exits 2.
// `--screenshot PATH [--frames N]` and `--frames N` run a fixed number of frames and stop, for scripts;
// `--scene PlayArea --level L` goes straight into a match; `--driver autopilot` lets the game drive it, and
// `--stats PATH` writes the run's frame statistics as JSON.
void addPlayCommand(CLI::App& app, const CommonOptions& options, int& status);
