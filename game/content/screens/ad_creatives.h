#pragma once
// What the game's own ads show: its vehicles and its levels.

#include "engine/platform/local_ad_provider.h"

class Transform;

namespace content {
void BuildAdCreative(AdFormat format, Transform* area);
}
