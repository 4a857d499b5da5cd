#pragma once
// An opponent's load: stacked like the player's, shown on its vehicle, never sold.

#include "game/load/stone_collect_manager.h"

class AI_Stone_Collect final : public StoneStack {};
