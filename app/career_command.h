#pragma once

#include <optional>

#include "app/app_context.h"
#include "game/sim/match_runner.h"

// `croptrain sim --career`: a whole career from the menu, one JSON line per match and a summary line last.
// Without --save it starts from a fresh scratch store; with one, from that save (and writes into it).
int runCareer(const CommonOptions& options, std::optional<int> matches, float frameTime, sim::Driver driver);
