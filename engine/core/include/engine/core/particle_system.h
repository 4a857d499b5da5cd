#pragma once
// Particle effects simulated on the main loop: emission over time, bursts and Emit(n), a start shape, and
// plain motion with gravity. The renderer reads the particles; weather and bursts are configurations.
//
// Cosmetic draws come from the system's own seeded generator, never from the game's shared one: how many
// particles a frame emits must not change a seeded match, nor eat the answers a test scripted.
//
// Set a system up inside a ConstructionScope (templates and scene builders do) or on an inactive object:
// with `playOnAwake` it starts playing as soon as its object is active.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

// A value drawn between two constants (the same one twice for a constant).
struct MinMaxCurve {
    float constantMin = 0.0f;
    float constantMax = 0.0f;
    constexpr MinMaxCurve() = default;
    constexpr MinMaxCurve(float constant)
        : constantMin(constant), constantMax(constant) {}  // NOLINT: implicit
    constexpr MinMaxCurve(float min, float max) : constantMin(min), constantMax(max) {}
    float Evaluate(float t) const { return constantMin + (constantMax - constantMin) * t; }
};

enum class ParticleSystemShapeType : std::uint8_t { Sphere, Hemisphere, Cone, Box, Mesh };
enum class ParticleSystemSimulationSpace : std::uint8_t { Local, World };
enum class ParticleSystemStopBehavior : std::uint8_t { StopEmitting, StopEmittingAndClear };

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    Color startColor;
    Color color;
    float startSize = 1.0f;
    float size = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 1;
};

class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 5.0f;  // one cycle; at least 0.05 s
        bool loop = true;
        bool playOnAwake = true;
        MinMaxCurve startLifetime{5.0f};
        MinMaxCurve startSpeed{5.0f};
        MinMaxCurve startSize{1.0f};
        Color startColor = Color::white();
        float gravityModifier = 0.0f;  // times 9.81 m/s² downwards in the world
        int maxParticles = 1000;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        bool useUnscaledTime = false;  // game time by default, so a paused game freezes its effects
        float simulationSpeed = 1.0f;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;  // particles per second while playing
        std::vector<ParticleBurst> bursts;
    };
    // Where particles start and which way they fly, in the object's local space.
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float radius = 1.0f;  // sphere, hemisphere, cone base
        float angle = 25.0f;  // cone spread in degrees
        Vector3 position;
        Vector3 rotation;        // Euler degrees
        Vector3 scale{1, 1, 1};  // also the box's size
        std::string mesh;        // for ParticleSystemShapeType::Mesh: a name given to RegisterMeshShape
    };
    // Multiplies the start colour and size from birth (start) to death (end).
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Color start = Color::white();
        Color end = Color::white();
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        float start = 1.0f;
        float end = 1.0f;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    // With the automatic seed every system draws differently; a fixed seed repeats the same effect.
    bool useAutoRandomSeed = true;
    std::uint32_t randomSeed = 0;

    // Starts a cycle from its beginning; no effect while playing. A fixed seed restarts its sequence here.
    void Play();
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear();
    // Emits now, playing or not, up to maxParticles.
    void Emit(int count);
    // Advances the system by `seconds` as frames would.
    void Simulate(float seconds);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    // Playing or still showing particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float time() const { return time_; }
    Vector3 worldPosition(const Particle& p) const;

    // Vertices that mesh shapes emit from, by mesh name (the mesh library registers its meshes).
    // Off in runs nobody watches (the simulator): systems still play and stop, but make no particles.
    static inline bool simulationEnabled = true;

    static void RegisterMeshShape(std::string name, std::vector<Vector3> vertices);
    static void ClearMeshShapes();

    void OnEnable() override;
    void Update() override;

private:
    void emitOne();
    void emitCycleSpan(float from, float to);
    void advance(float dt);
    void seed();
    float random01();

    std::vector<Particle> particles_;
    std::uint64_t rng_ = 0;
    bool seeded_ = false;
    float time_ = 0.0f;
    float emitCarry_ = 0.0f;
    bool playing_ = false;
    bool emitting_ = false;
};
