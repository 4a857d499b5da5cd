#pragma once
// Particle effects of the play scene: the crash burst and the three weather effects, and the small
// component that clears a spent effect away.

#include <array>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/particle_system.h"

class GameObject;
class Transform;

namespace content {

// Destroys its object `lifetime` seconds (game time) after its first frame.
class TimedDestroy : public Component {
public:
    float lifetime = 3.0f;
    void Start() override;
};

// A one-second burst out of a dome that opens upward, in two waves, fading to `fadeTo` as it goes: the
// crash, the upgrade shop's and the garage's purchase celebrations.
struct DomeBurst {
    MinMaxCurve lifetime;
    MinMaxCurve speed;
    MinMaxCurve size;
    Color color;
    float gravity = 0;
    int maxParticles = 0;
    std::array<ParticleBurst, 2> waves{};
    float radius = 1;
    Color fadeTo;
};
ParticleSystem* AddDomeBurst(GameObject* g, const DomeBurst& burst);

// The crash effect spawned where a vehicle is destroyed (the match controller's `ps`).
inline constexpr std::string_view kCrashEffectTemplate = "CrashEffect";
GameObject* BuildCrashEffect();

// A working vehicle's effects, looping in world space so they trail behind it; their rates follow its speed
// (VehicleLife). Puffs of smoke rising from an exhaust's top, and dust thrown up behind the wheels across
// `width`.
ParticleSystem* BuildExhaust(Transform* parent, Vector3 top);
ParticleSystem* BuildWheelDust(Transform* parent, Vector3 at, float width, Color dust);

enum class Weather { Snow, Rain, Dust };
// An inactive weather effect under `parent`: snow and rain fall from a flat box `area` wide and deep
// centred at `source`; dust drifts low over the ground below it. The particles live in world space, so a
// moving parent (the camera) drags only the source along.
GameObject* BuildWeather(Weather weather, Transform* parent, std::string name, Vector3 source, float area);

}  // namespace content
