/*
 * Assembles the play scene's particle effects from code, setting every timing, size and colour
 * here. One-shot effects go through AddDomeBurst, which turns a DomeBurst into a configured
 * system; BuildCrashEffect stacks four of them under one root and adds TimedDestroy to remove the
 * whole group. Exhaust, wheel dust and weather set up their own continuous systems and leave
 * control to the caller, through the returned system or object. Those particles live in world
 * space, so they stay where they were emitted while the source moves on.
 */
#include "game/content/templates/effects.h"

#include <tuple>

#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/core/renderer.h"
#include "game/content/art/palette.h"
#include "game/widgets/camera_shake.h"

namespace content {

// Reads lifetime once, when the delay is scheduled, so a builder must set it before the first
// frame, as BuildCrashEffect does straight after adding the component.
void TimedDestroy::Start() {
    Invoke(
        "clear", [this] { Destroy(gameObject()); }, lifetime);
}

// Adds the particle system only. The caller still has to add a ParticleSystemRenderer with a
// material, and may adjust the returned system further, as the crash effect does with its
// simulation space and growth.
ParticleSystem* AddDomeBurst(GameObject* g, const DomeBurst& burst) {
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->main.duration = 1.0f;
    ps->main.loop = false;
    ps->main.startLifetime = burst.lifetime;
    ps->main.startSpeed = burst.speed;
    ps->main.startSize = burst.size;
    ps->main.startColor = burst.color;
    ps->main.gravityModifier = burst.gravity;
    ps->main.maxParticles = burst.maxParticles;
    // With no steady rate, particles come from the two waves alone, so maxParticles should cover
    // their sum: the crash flash sends 60 + 30 = 90 under a cap of 120.
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {burst.waves.begin(), burst.waves.end()};
    ps->shape.shapeType = ParticleSystemShapeType::Hemisphere;
    ps->shape.radius = burst.radius;
    ps->shape.rotation = {-90, 0, 0};  // the dome opens upward
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.start = Color::white();
    ps->colorOverLifetime.end = burst.fadeTo;
    return ps;
}

// The root carries the flash itself; the smoke puff and the flying parts are children, so
// destroying the root clears them too.
GameObject* BuildCrashEffect() {
    GameObject* g = GameObject::Create(std::string(kCrashEffectTemplate));
    ParticleSystem* ps = AddDomeBurst(g, {.lifetime = {0.6f, 1.2f},
                                          .speed = {3.0f, 7.0f},
                                          .size = {0.3f, 0.8f},
                                          .color = Color::hex(0xF28C28),
                                          .gravity = 0.5f,
                                          .maxParticles = 120,
                                          .waves = {{{0.0f, 60}, {0.1f, 30}}},
                                          .radius = 0.6f,
                                          .fadeTo = Color::hex(0x3A3D42, 0.0f)});
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.end = 1.8f;
    g->AddComponent<ParticleSystemRenderer>()->setSharedMaterial(materialOf(paint::kSmoke));

    // A dark puff that rolls up and hangs a moment longer than the flash.
    GameObject* puff = GameObject::Create("Puff", g->transform());
    ParticleSystem* smoke = AddDomeBurst(puff, {.lifetime = {1.2f, 2.0f},
                                                .speed = {1.0f, 2.5f},
                                                .size = {0.8f, 1.5f},
                                                .color = Color::hex(0x5A5752, 0.85f),
                                                .gravity = -0.08f,
                                                .maxParticles = 40,
                                                .waves = {{{0.0f, 24}, {0.15f, 10}}},
                                                .radius = 0.8f,
                                                .fadeTo = Color::hex(0xB8B2A8, 0.0f)});
    smoke->main.simulationSpace = ParticleSystemSimulationSpace::World;
    smoke->sizeOverLifetime.enabled = true;
    smoke->sizeOverLifetime.end = 2.6f;
    puff->AddComponent<ParticleSystemRenderer>()->setSharedMaterial(materialOf(paint::kSmoke));

    // Parts flying off, tumbling as they fall: panels and a wheel or two.
    for (const auto& [name, mesh, count] :
         {std::tuple{"Panels", "box", 10}, std::tuple{"Wheels", "wheel", 2}}) {
        // Panels and wheels differ only in name, mesh and count, so one body builds both. The
        // tuples must keep identical element types, or the braced list will not compile.
        GameObject* parts = GameObject::Create(name, g->transform());
        ParticleSystem* bits = AddDomeBurst(parts, {.lifetime = {1.0f, 1.5f},
                                                    .speed = {4.0f, 8.0f},
                                                    .size = {0.18f, 0.4f},
                                                    .color = Color::hex(0x3A3D42),
                                                    .gravity = 1.6f,
                                                    .maxParticles = count,
                                                    .waves = {{{0.0f, count}, {0.0f, 0}}},
                                                    .radius = 0.5f,
                                                    .fadeTo = Color::hex(0x3A3D42)});
        bits->main.simulationSpace = ParticleSystemSimulationSpace::World;
        auto* r = parts->AddComponent<ParticleSystemRenderer>();
        r->renderMode = ParticleSystemRenderMode::Mesh;
        r->mesh = mesh;
        r->setSharedMaterial(materialOf(paint::kGraphite));
    }
    g->AddComponent<CrashKick>();
    // This must outlast the slowest particle. The puff's second wave leaves at 0.15 s and lives up
    // to 2.0 s, ending by 2.15 s, so 3 s leaves a margin; raise it if those lifetimes grow.
    g->AddComponent<TimedDestroy>()->lifetime = 3.0f;
    return g;
}

ParticleSystem* BuildExhaust(Transform* parent, Vector3 top) {
    GameObject* g = GameObject::Create("ExhaustPuffs", parent);
    g->transform()->setLocalPosition(top);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.startLifetime = {0.8f, 1.3f};
    ps->main.startSpeed = {0.8f, 1.4f};
    ps->main.startSize = {0.16f, 0.26f};
    ps->main.startColor = Color::hex(0x6E6A66, 0.75f);
    ps->main.gravityModifier = -0.06f;
    // At 4 puffs a second living at most 1.3 s, about 5 exist at once. The cap of 24 leaves room
    // for a faster rate, up to roughly 18 a second.
    ps->main.maxParticles = 24;
    ps->emission.rateOverTime = 4;
    ps->shape.shapeType = ParticleSystemShapeType::Cone;
    ps->shape.angle = 12;
    ps->shape.radius = 0.04f;
    ps->shape.rotation = {-90, 0, 0};  // up
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.start = Color::white();
    ps->colorOverLifetime.end = Color::hex(0xD8D4CE, 0.0f);
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.end = 3.2f;
    auto* r = g->AddComponent<ParticleSystemRenderer>();
    r->setSharedMaterial(materialOf(paint::kSmoke));
    r->shadowCastingMode = ShadowCastingMode::Off;
    return ps;
}

ParticleSystem* BuildWheelDust(Transform* parent, Vector3 at, float width, Color dust) {
    GameObject* g = GameObject::Create("WheelDust", parent);
    g->transform()->setLocalPosition(at);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.startLifetime = {0.6f, 1.1f};
    ps->main.startSpeed = {0.3f, 0.9f};
    ps->main.startSize = {0.25f, 0.45f};
    // Only the hue comes from the caller; the alpha of `dust` is replaced by 0.55.
    ps->main.startColor = Color(dust.r, dust.g, dust.b, 0.55f);
    ps->main.gravityModifier = 0.02f;
    ps->main.maxParticles = 30;
    // Starts silent: no dust appears until a caller raises this rate on the returned system. The
    // cap of 30 with lives up to 1.1 s supports about 27 a second.
    ps->emission.rateOverTime = 0;
    ps->shape.shapeType = ParticleSystemShapeType::Box;
    ps->shape.rotation = {-60, 180, 0};  // up and back
    // The emitter is a thin strip, so dust rises along the whole `width` and not from one point.
    ps->shape.scale = {width, 0.1f, 0.1f};
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.start = Color::white();
    ps->colorOverLifetime.end = Color{1, 1, 1, 0};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.end = 2.4f;
    auto* r = g->AddComponent<ParticleSystemRenderer>();
    r->setSharedMaterial(materialOf(paint::kSand));
    r->shadowCastingMode = ShadowCastingMode::Off;
    return ps;
}

// The object is returned still inactive. Since playOnAwake is set, activating it is what starts
// the weather.
GameObject* BuildWeather(Weather weather, Transform* parent, std::string name, Vector3 source, float area) {
    GameObject* g = GameObject::Create(std::move(name), parent);
    // Inactive before the system is set up, so it does not start playing half-configured.
    g->SetActive(false);
    // Position and rotation are set in world terms after parenting, so a tilted parent, such as a
    // camera, does not tilt the source at creation.
    g->transform()->setPosition(source);
    g->transform()->setRotation(Quaternion::identity());
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->main.loop = true;
    ps->main.playOnAwake = true;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->shape.shapeType = ParticleSystemShapeType::Box;
    ps->shape.rotation = {90, 0, 0};  // a flat box whose particles head down
    ps->shape.scale = {area, area, 1.0f};
    // Gives the renderer a valid paint even if `weather` matches no case, as the switch has no
    // default.
    Paint look = paint::kSnow;
    switch (weather) {
        case Weather::Snow:
            ps->main.startLifetime = {5.0f, 7.0f};
            ps->main.startSpeed = {1.5f, 2.5f};
            ps->main.startSize = {0.08f, 0.18f};
            ps->main.startColor = Color::hex(0xF3F6FA);
            // Sized from the mean life: 150 a second for about 6 s gives 900 flakes. Raising the
            // rate or lifetime alone would run into this cap.
            ps->main.maxParticles = 900;
            ps->emission.rateOverTime = 150;
            look = paint::kSnow;
            break;
        case Weather::Rain:
            ps->main.startLifetime = {0.9f, 1.1f};
            ps->main.startSpeed = {11.0f, 14.0f};
            ps->main.startSize = {0.03f, 0.05f};
            ps->main.startColor = Color::hex(0xA9C7DD, 0.7f);
            ps->main.gravityModifier = 0.4f;
            // Drops live at most 1.1 s, so 700 a second gives up to 770, just under the cap.
            ps->main.maxParticles = 800;
            ps->emission.rateOverTime = 700;
            look = paint::kRain;
            break;
        case Weather::Dust:
            // Dust drifts across the field low down instead of falling.
            g->transform()->setPosition({source.x, 1.5f, source.z});
            // Turns the emitter to face along the x axis. Its height of 3, centred at y = 1.5,
            // spans from the ground to 3 units up.
            ps->shape.rotation = {0, 90, 0};
            ps->shape.scale = {area, 3.0f, 1.0f};
            ps->main.startLifetime = {4.0f, 6.0f};
            ps->main.startSpeed = {2.0f, 4.0f};
            ps->main.startSize = {0.6f, 1.6f};
            ps->main.startColor = Color::hex(0xD7BE8A, 0.35f);
            ps->main.maxParticles = 300;
            ps->emission.rateOverTime = 45;
            ps->sizeOverLifetime.enabled = true;
            ps->sizeOverLifetime.end = 2.5f;
            look = paint::kSand;
            break;
    }
    auto* r = g->AddComponent<ParticleSystemRenderer>();
    r->setSharedMaterial(materialOf(look));
    r->shadowCastingMode = ShadowCastingMode::Off;
    return g;
}

}  // namespace content
