/*
 * Runs a particle effect: each step ages and moves the live particles, drops the expired ones,
 * then emits for the stretch of the cycle that the step covered. Update feeds in frame time and
 * Simulate feeds in fixed slices, while Play and Stop mostly flip the playing and emitting flags,
 * so live particles keep moving after a plain Stop. Births from the rate, from bursts and from
 * direct Emit calls all pass through emitOne, which applies the particle limit and draws from the
 * system's own random stream.
 */
#include "engine/core/particle_system.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

// Floor for the cycle length. At zero, a looping effect would take spans of zero length in advance
// and never use up its step.
constexpr float kMinDuration = 0.05f;
constexpr float kGravity = 9.81f;

std::map<std::string, std::vector<Vector3>, std::less<>>& meshShapes() {
    static std::map<std::string, std::vector<Vector3>, std::less<>> shapes;
    return shapes;
}

// splitmix64: tiny, fast, and good enough for where a snowflake starts.
std::uint64_t nextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

void ParticleSystem::RegisterMeshShape(std::string name, std::vector<Vector3> vertices) {
    meshShapes()[std::move(name)] = std::move(vertices);
}

void ParticleSystem::ClearMeshShapes() {
    meshShapes().clear();
}

void ParticleSystem::seed() {
    static std::uint32_t autoSeeds = 0;
    // Automatic seeds come from a counter shared by all systems, so each system gets its own
    // stream, while a fixed seed repeats the same one.
    std::uint32_t s = useAutoRandomSeed ? ++autoSeeds : randomSeed;
    rng_ = 0x5DEECE66Dull * (static_cast<std::uint64_t>(s) + 1);
    seeded_ = true;
}

float ParticleSystem::random01() {
    if (!seeded_) {
        seed();
    }
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to 1.
    return static_cast<float>(nextRandom(rng_) >> 40) * (1.0f / 16777216.0f);
}

void ParticleSystem::OnEnable() {
    if (main.playOnAwake) {
        // Shown again, an effect starts over rather than resuming half-way.
        Clear();
        // Play returns early while this flag is set, so it has to be cleared first.
        playing_ = false;
        Play();
    }
}

void ParticleSystem::Play() {
    if (playing_) {
        return;
    }
    // A fixed seed is applied again on each start, so every run replays alike. An automatic seed
    // is taken once, at the first draw, and later runs continue its stream.
    if (!useAutoRandomSeed) {
        seed();
    }
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    playing_ = false;
    emitting_ = false;
    time_ = 0.0f;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
        Clear();
    }
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        emitOne();
    }
}

void ParticleSystem::Simulate(float seconds) {
    // Frame-sized steps, so a long simulation moves particles as frames would.
    constexpr float kStep = 1.0f / 60.0f;
    // 0.04 s runs as two steps of 1/60 and one of about 0.0067. simulationSpeed is not applied
    // here, unlike in Update.
    while (seconds > 0.0f) {
        float dt = std::min(seconds, kStep);
        advance(dt);
        seconds -= dt;
    }
}

void ParticleSystem::Update() {
    const float dt = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    advance(dt * std::max(0.0f, main.simulationSpeed));
}

void ParticleSystem::advance(float dt) {
    // Negated so that a NaN step is turned away along with zero and negative ones.
    if (!(dt > 0.0f)) {
        return;
    }
    if (!particles_.empty()) {
        Vector3 gravity = Vector3::down() * (kGravity * main.gravityModifier);
        // Local particles are stored relative to the transform, so world down must be turned into
        // its space or gravity would tilt with the object.
        if (main.simulationSpace == ParticleSystemSimulationSpace::Local) {
            gravity = transform()->InverseTransformDirection(gravity);
        }
        for (Particle& p : particles_) {
            p.age += dt;
            p.velocity += gravity * dt;
            p.position += p.velocity * dt;
            // Fraction of life used: age 0.5 of lifetime 2 gives 0.25. Colour and size are worked
            // out from the start values each time, so the fades do not compound.
            const float t = p.lifetime > 0.0f ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f;
            p.color =
                colorOverLifetime.enabled
                    ? multiply(p.startColor, Color::Lerp(colorOverLifetime.start, colorOverLifetime.end, t))
                    : p.startColor;
            p.size = sizeOverLifetime.enabled
                         ? p.startSize * Mathf::Lerp(sizeOverLifetime.start, sizeOverLifetime.end, t)
                         : p.startSize;
        }
        // Culling comes before emission, which frees room under maxParticles and leaves new
        // particles unaged by the step that emitted them.
        std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    }
    if (!playing_) {
        return;
    }
    const float duration = std::max(main.duration, kMinDuration);
    float remaining = dt;
    // Splits the step where the cycle ends. With duration 1, time_ 0.9 and a step of 0.3, a
    // looping effect emits for 0.9 to 1.0 and then for 0.0 to 0.2, so early bursts of the new
    // cycle still fire.
    while (remaining > 0.0f && emitting_) {
        const float span = std::min(remaining, duration - time_);
        emitCycleSpan(time_, time_ + span);
        time_ += span;
        remaining -= span;
        if (time_ >= duration) {
            if (main.loop) {
                time_ = 0.0f;
            } else {
                time_ = duration;
                emitting_ = false;
            }
        }
    }
    if (!emitting_ && particles_.empty()) {
        playing_ = false;  // a finished one-shot effect
    }
}

void ParticleSystem::emitCycleSpan(float from, float to) {
    if (!emission.enabled) {
        return;
    }
    for (const ParticleBurst& b : emission.bursts) {
        // Half-open, so a burst on the border of two spans fires once: at 0.1 it belongs to the
        // span starting there, not to the one ending there.
        if (b.time >= from && b.time < to) {
            Emit(b.count);
        }
    }
    // Fractions carry over between steps: at 10 per second and 1/60 s steps, each adds about
    // 0.167, so a particle appears roughly every sixth step.
    emitCarry_ += std::max(0.0f, emission.rateOverTime) * (to - from);
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
}

void ParticleSystem::emitOne() {
    if (!simulationEnabled) {
        return;
    }
    // A full system refuses the new particle rather than replacing an old one, and does so before
    // any random number is drawn.
    if (static_cast<int>(particles_.size()) >= main.maxParticles) {
        return;
    }
    Vector3 pos;
    Vector3 dir = Vector3::forward();
    if (shape.enabled) {
        const float u = random01(), v = random01(), w = random01();
        switch (shape.shapeType) {
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere: {
                // Uniform z with a uniform angle spreads directions evenly over the sphere; a
                // uniform latitude would crowd the poles.
                const float z = 2.0f * u - 1.0f;
                const float phi = 2.0f * Mathf::PI * v;
                const float r = Mathf::Sqrt(std::max(0.0f, 1.0f - z * z));
                dir = {r * Mathf::Cos(phi), r * Mathf::Sin(phi), z};
                if (shape.shapeType == ParticleSystemShapeType::Hemisphere) {
                    dir.z = std::fabs(dir.z);
                }
                // The cube root fills the volume evenly: w = 0.125 lands at half the radius, which
                // encloses an eighth of the volume.
                pos = dir * (shape.radius * std::cbrt(w));
                break;
            }
            case ParticleSystemShapeType::Cone: {
                // The square root fills the disc evenly. The same factor sets the tilt, so u =
                // 0.25 starts at half the radius and leans out by half the angle.
                const float f = Mathf::Sqrt(u);
                const float theta = 2.0f * Mathf::PI * v;
                const float tilt = shape.angle * f * Mathf::Deg2Rad;
                pos = {shape.radius * f * Mathf::Cos(theta), shape.radius * f * Mathf::Sin(theta), 0.0f};
                dir = {Mathf::Cos(theta) * Mathf::Sin(tilt), Mathf::Sin(theta) * Mathf::Sin(tilt),
                       Mathf::Cos(tilt)};
                break;
            }
            case ParticleSystemShapeType::Box:
                pos = {u - 0.5f, v - 0.5f, w - 0.5f};
                break;
            case ParticleSystemShapeType::Mesh: {
                auto it = meshShapes().find(shape.mesh);
                if (it == meshShapes().end() || it->second.empty()) {
                    // Shared by all systems, so a missing name is logged once and not for each
                    // particle.
                    static std::set<std::string, std::less<>> warned;
                    if (warned.insert(shape.mesh).second) {
                        Debug::LogWarning("no mesh shape \"" + shape.mesh +
                                          "\" for particles; they start at the centre");
                    }
                    break;
                }
                const auto& verts = it->second;
                size_t i =
                    std::min(verts.size() - 1, static_cast<size_t>(u * static_cast<float>(verts.size())));
                pos = verts[i];
                // A vertex at the origin gives no direction, so it keeps forward; the others fly
                // outwards from the origin.
                if (pos.sqrMagnitude() > 1e-12f) {
                    dir = pos.normalized();
                }
                break;
            }
        }
        const Quaternion rot = Quaternion::Euler(shape.rotation);
        // Scale, then rotation, then offset. The direction is only rotated, so the shape's scale
        // does not alter the speed.
        pos = rot * Vector3::Scale(pos, shape.scale) + shape.position;
        dir = rot * dir;
    }

    Particle p;
    p.lifetime = std::max(0.0f, main.startLifetime.Evaluate(random01()));
    const float speed = main.startSpeed.Evaluate(random01());
    p.startSize = p.size = main.startSize.Evaluate(random01());
    p.startColor = p.color = main.startColor;
    // advance will not touch this particle until the next step, so the starting colour and size
    // must already be right for drawing.
    if (colorOverLifetime.enabled) {
        p.color = multiply(p.startColor, colorOverLifetime.start);
    }
    if (sizeOverLifetime.enabled) {
        p.size = p.startSize * sizeOverLifetime.start;
    }
    // World particles are placed with the transform as it is now and stay behind when it moves;
    // local ones follow it.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        p.position = transform()->TransformPoint(pos);
        p.velocity = transform()->TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    if (p.lifetime > 0.0f) {
        particles_.push_back(p);
    }
}

Vector3 ParticleSystem::worldPosition(const Particle& p) const {
    return main.simulationSpace == ParticleSystemSimulationSpace::World
               ? p.position
               : transform()->TransformPoint(p.position);
}
