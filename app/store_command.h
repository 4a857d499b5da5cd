#pragma once

#include <CLI/CLI.hpp>

#include "app/app_context.h"

// `croptrain store dump | get KEY | reset`: reads and clears a save file from the command line.
void addStoreCommand(CLI::App& app, const CommonOptions& options, int& status);
