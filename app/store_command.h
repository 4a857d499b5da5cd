#pragma once

#include <CLI/CLI.hpp>

#include "app/app_context.h"

// `croptrain store dump | get KEY | set KEY int|float VALUE | reset`: a save file from the command line.
void addStoreCommand(CLI::App& app, const CommonOptions& options, int& status);
