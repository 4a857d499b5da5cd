// The game reaching into an engine layer's private headers.
#include "engine/physics/src/static_grid_internal.h"
