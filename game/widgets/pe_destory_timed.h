#pragma once
// Marks a particle effect that clears itself away; the effect's own settings do the work, so the marker
// does nothing at run time.

#include "engine/core/component.h"

class PEDestoryTimed : public Component {};
