#pragma once

#include <CLI/CLI.hpp>

#include "app/app_context.h"

// `croptrain sim`: real matches headless, one JSON line per match.
void addSimCommand(CLI::App& app, const CommonOptions& options, int& status);
