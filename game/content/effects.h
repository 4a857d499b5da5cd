#pragma once
// Particle effects of the play scene: the crash burst and the three weather effects, and the small
// component that clears a spent effect away.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

class GameObject;
class Transform;

namespace content {

// Destroys its object `lifetime` seconds (game time) after its first frame.
class TimedDestroy : public Component {
public:
    float lifetime = 3.0f;
    void Start() override;
};

// The crash effect spawned where a vehicle is destroyed (the match controller's `ps`).
inline constexpr std::string_view kCrashEffectTemplate = "CrashEffect";
GameObject* BuildCrashEffect();

enum class Weather { Snow, Rain, Dust };
// An inactive weather effect under `parent`: snow and rain fall from a flat box `area` wide and deep
// centred at `source`; dust drifts low over the ground below it. The particles live in world space, so a
// moving parent (the camera) drags only the source along.
GameObject* BuildWeather(Weather weather, Transform* parent, std::string name, Vector3 source, float area);

}  // namespace content
