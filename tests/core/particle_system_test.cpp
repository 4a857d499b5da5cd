/*
 * Runs particle systems frame by frame and checks how many particles exist, where they start, how
 * they move and change, and when a system plays or stops. The fixture's make function configures
 * each system before it wakes, so settings such as playOnAwake already hold when it first plays.
 * Tests then either step the runner to let time emit particles, or call Emit for an exact number
 * and inspect the particles directly. Frames last 1/64 s, so expected counts follow from the
 * number of steps. Registered mesh shapes are shared between systems and are cleared after each
 * test.
 */
#include "engine/core/particle_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

class Particles : public ::testing::Test {
protected:
    // Built the way templates build it: set up before it wakes.
    ParticleSystem* make(const std::function<void(ParticleSystem&)>& setup, const char* name = "effect") {
        // Holds back waking while it is in scope. It ends as make returns, so the caller receives
        // a system that has already woken with its final settings.
        ConstructionScope scope;
        ParticleSystem* ps = GameObject::Create(name)->AddComponent<ParticleSystem>();
        // At zero speed particles stay where they were born. It is set before the setup call, so a
        // test can still override it.
        ps->main.startSpeed = 0.0f;
        setup(*ps);
        return ps;
    }
    // The registry is static, so a mesh registered by one test would otherwise still be there for
    // the next.
    void TearDown() override { ParticleSystem::ClearMeshShapes(); }
    HeadlessRunner runner{1.0f / 64.0f};  // exact in binary, so counts come out exact
};

TEST_F(Particles, RateOverTimeEmitsAtItsRateAndParticlesDieAtTheirLifetime) {
    ParticleSystem* rain = make([](ParticleSystem& ps) {
        ps.emission.rateOverTime = 16.0f;
        ps.main.startLifetime = 1.0f;
    });
    EXPECT_TRUE(rain->isPlaying()) << "plays as soon as it is shown";
    // 64 steps are one second, giving 16 births at a rate of 16.
    runner.step(64);
    EXPECT_EQ(rain->particleCount(), 16);
    // In the second second 16 more are born while the first 16 reach their lifetime of 1 s, so the
    // count holds.
    runner.step(64);
    EXPECT_EQ(rain->particleCount(), 16) << "as many die each second as are born";
    for (const Particle& p : rain->particles()) {
        // The comparison is strict: a particle whose age reaches its lifetime must already have
        // been removed.
        EXPECT_LT(p.age, p.lifetime);
    }
    EXPECT_TRUE(rain->isPlaying());
}

TEST_F(Particles, OneShotBurstPlaysOnceThenTheSystemStops) {
    ParticleSystem* crash = make([](ParticleSystem& ps) {
        ps.main.loop = false;
        ps.main.duration = 0.5f;
        ps.main.startLifetime = 0.25f;
        ps.emission.rateOverTime = 0.0f;
        ps.emission.bursts = {{0.0f, 30}};
    });
    // The burst is set for time 0, so the first step releases all 30.
    runner.step();
    EXPECT_EQ(crash->particleCount(), 30);
    // A lifetime of 0.25 s is 16 steps, so the whole burst is gone by now, although the cycle of
    // 0.5 s still has time left.
    runner.step(16);
    EXPECT_EQ(crash->particleCount(), 0);
    EXPECT_TRUE(crash->isPlaying()) << "the cycle is not over yet";
    // 1 + 16 + 15 steps make 32, exactly the duration of 0.5 s. With no loop and no particles
    // left, the system stops.
    runner.step(15);
    EXPECT_TRUE(crash->isStopped());
    EXPECT_FALSE(crash->IsAlive());
    // Another second would hold two more cycles, and so two more bursts, if it looped.
    runner.step(64);
    EXPECT_EQ(crash->particleCount(), 0) << "a one-shot does not come back";
}

TEST_F(Particles, EmitWorksWhileStoppedUpToTheLimitAndStopKeepsWhatFlies) {
    ParticleSystem* cut = make([](ParticleSystem& ps) {
        ps.main.playOnAwake = false;
        ps.main.maxParticles = 25;
        ps.main.startLifetime = 1.0f;
    });
    EXPECT_FALSE(cut->isPlaying());
    // The limit cuts the request for 40 down to 25.
    cut->Emit(40);
    EXPECT_EQ(cut->particleCount(), 25);
    // A negative count neither adds nor removes particles.
    cut->Emit(-3);
    runner.step(32);
    EXPECT_EQ(cut->particleCount(), 25) << "emitted particles live on without Play";
    EXPECT_TRUE(cut->IsAlive());

    cut->Play();
    // The particles are now 40 steps old, 0.625 s of their 1 s, so all 25 still fly and fill the
    // limit. Playing cannot add any, which keeps the count exact.
    runner.step(8);
    const float t = cut->time();
    cut->Play();
    EXPECT_FLOAT_EQ(cut->time(), t) << "Play while playing does not restart";
    cut->Stop();
    EXPECT_FALSE(cut->isPlaying());
    EXPECT_EQ(cut->particleCount(), 25);
    // Plain Stop left the particles flying. This mode removes them at once, without a step.
    cut->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(cut->particleCount(), 0);
}

TEST_F(Particles, ShapesPlaceAndAimParticles) {
    // The vertices differ in axis, length and sign, so a direction of unit length cannot be
    // mistaken for the position itself.
    ParticleSystem::RegisterMeshShape("Stone_3", {{1, 0, 0}, {0, 2, 0}, {0, 0, -3}});
    // Each row pairs a shape's settings with the check that every particle it emits must pass.
    // Positions are random, so the checks test bounds and directions.
    const struct {
        const char* name;
        std::function<void(ParticleSystem::ShapeModule&)> shape;
        std::function<void(const Particle&)> check;
    } cases[] = {
        {"sphere",
         [](auto& s) {
             s.shapeType = ParticleSystemShapeType::Sphere;
             s.radius = 2.0f;
         },
         [](const Particle& p) {
             EXPECT_LE(p.position.magnitude(), 2.0f + 1e-4f);
             EXPECT_NEAR(p.velocity.magnitude(), 1.0f, 1e-4f);
             EXPECT_GT(Vector3::Dot(p.velocity, p.position), -1e-4f) << "flies outwards";
         }},
        {"hemisphere", [](auto& s) { s.shapeType = ParticleSystemShapeType::Hemisphere; },
         [](const Particle& p) { EXPECT_GE(p.position.z, 0.0f); }},
        {"cone",
         [](auto& s) {
             s.shapeType = ParticleSystemShapeType::Cone;
             s.radius = 1.0f;
             s.angle = 30.0f;
         },
         [](const Particle& p) {
             // Particles start on the base disc at z = 0 and lean at most 30 degrees away from
             // forward.
             EXPECT_NEAR(p.position.z, 0.0f, 1e-6f);
             EXPECT_LE(Vector2(p.position.x, p.position.y).magnitude(), 1.0f + 1e-4f);
             EXPECT_LE(Vector3::Angle(p.velocity, Vector3::forward()), 30.0f + 1e-2f);
         }},
        {"box",
         [](auto& s) {
             s.shapeType = ParticleSystemShapeType::Box;
             // The scale gives full edge lengths, so particles lie within half of them, 1, 2 and
             // 3, around a centre raised by 10.
             s.scale = {2, 4, 6};
             s.position = {0, 10, 0};
         },
         [](const Particle& p) {
             EXPECT_LE(std::fabs(p.position.x), 1.0f);
             EXPECT_LE(std::fabs(p.position.y - 10.0f), 2.0f);
             EXPECT_LE(std::fabs(p.position.z), 3.0f);
             EXPECT_TRUE(Vector3::Approximately(p.velocity, Vector3::forward()));
         }},
        {"mesh",
         [](auto& s) {
             s.shapeType = ParticleSystemShapeType::Mesh;
             s.mesh = "Stone_3";
         },
         [](const Particle& p) {
             // Exact comparison works because particles start on a vertex itself, not somewhere on
             // a face.
             const bool onVertex = p.position == Vector3(1, 0, 0) || p.position == Vector3(0, 2, 0) ||
                                   p.position == Vector3(0, 0, -3);
             EXPECT_TRUE(onVertex);
             EXPECT_TRUE(Vector3::Approximately(p.velocity, p.position.normalized()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = make([&](ParticleSystem& s) {
            // With automatic play off, the 200 emitted particles are the only ones. A speed of 1
            // makes the velocity a unit direction, where the fixture's zero would leave nothing to
            // aim.
            s.main.playOnAwake = false;
            s.main.startSpeed = 1.0f;
            c.shape(s.shape);
        });
        ps->Emit(200);
        // Must abort on a mismatch, because the loop below would pass without checking anything if
        // no particles existed.
        ASSERT_EQ(ps->particleCount(), 200);
        for (const Particle& p : ps->particles()) {
            c.check(p);
        }
    }

    // A mesh nobody registered: a warning once, and particles from the centre.
    LogCapture log;
    ParticleSystem* ps = make([](ParticleSystem& s) {
        s.main.playOnAwake = false;
        s.shape.shapeType = ParticleSystemShapeType::Mesh;
        s.shape.mesh = "Stone_99";
    });
    // Five particles hit the same missing mesh, yet a single line may be logged.
    ps->Emit(5);
    log.stop();
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(ps->particles().front().position, Vector3::zero());
}

TEST_F(Particles, LocalParticlesFollowTheirObjectAndWorldOnesStay) {
    auto setup = [](ParticleSystemSimulationSpace space) {
        return [space](ParticleSystem& s) {
            s.main.playOnAwake = false;
            s.main.simulationSpace = space;
            // Without a shape the particle starts exactly at the object, so the positions below
            // can be compared for equality.
            s.shape.enabled = false;
        };
    };
    ParticleSystem* local = make(setup(ParticleSystemSimulationSpace::Local), "local");
    ParticleSystem* world = make(setup(ParticleSystemSimulationSpace::World), "world");
    for (ParticleSystem* ps : {local, world}) {
        ps->transform()->setPosition({5, 0, 0});
        ps->Emit(1);
        // The object moves after the emission and no frame runs in between. A local particle is
        // read through the new position, 9, while a world particle keeps the 5 it was born at.
        ps->transform()->setPosition({9, 0, 0});
    }
    EXPECT_EQ(local->worldPosition(local->particles()[0]), Vector3(9, 0, 0));
    EXPECT_EQ(world->worldPosition(world->particles()[0]), Vector3(5, 0, 0));
}

TEST_F(Particles, DrawsAreTheSystemsOwnAndAFixedSeedRepeats) {
    Random::InitState(7);
    // Taken before the systems are built, so seeding them is covered as well as emitting.
    const Random::State before = Random::state();
    auto seeded = [](ParticleSystem& s) {
        s.main.playOnAwake = false;
        // The speed range and the sphere both need random draws. With fixed values the comparison
        // of sequences would prove little.
        s.main.startSpeed = MinMaxCurve(1.0f, 3.0f);
        s.shape.shapeType = ParticleSystemShapeType::Sphere;
        s.useAutoRandomSeed = false;
        s.randomSeed = 42;
    };
    ParticleSystem* a = make(seeded);
    ParticleSystem* b = make(seeded);
    a->Emit(10);
    b->Emit(10);
    EXPECT_EQ(Random::state(), before) << "effects never move the game's shared sequence";
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
        EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
    }
    // Reuses the same settings and switches just the automatic seed on, so the fixed seed 42 must
    // no longer decide the result.
    ParticleSystem* c = make([&](ParticleSystem& s) {
        seeded(s);
        s.useAutoRandomSeed = true;
    });
    c->Emit(10);
    EXPECT_FALSE(c->particles()[0].position == a->particles()[0].position);
}

TEST_F(Particles, GameTimeDrivesTheSimulationUnlessUnscaled) {
    auto steady = [](bool unscaled) {
        return [unscaled](ParticleSystem& s) {
            // At 64 per second each frame of 1/64 s emits one particle, so 8 frames give 8.
            s.emission.rateOverTime = 64.0f;
            s.main.useUnscaledTime = unscaled;
        };
    };
    ParticleSystem* snow = make(steady(false), "snow");
    ParticleSystem* menu = make(steady(true), "menu");
    // Frames still run at scale zero, but scaled time stands still, so only the system on unscaled
    // time gets older.
    Time::setTimeScale(0.0f);
    runner.step(8);
    EXPECT_EQ(snow->particleCount(), 0) << "a paused game freezes its weather";
    EXPECT_EQ(menu->particleCount(), 8);
    // The scale is static state, so it is put back for whatever runs next.
    Time::setTimeScale(1.0f);
}

TEST_F(Particles, GravityColourAndSizeChangeOverALife) {
    ParticleSystem* dust = make([](ParticleSystem& s) {
        s.main.playOnAwake = false;
        s.main.startLifetime = 1.0f;
        s.main.gravityModifier = 1.0f;
        s.main.startColor = {1, 0.5f, 0, 1};
        s.main.startSize = 2.0f;
        s.colorOverLifetime = {true, Color::white(), {1, 1, 1, 0}};
        s.sizeOverLifetime = {true, 1.0f, 0.0f};
    });
    // With a pitch of 90 the object's own down points along world -Z, so gravity applied in local
    // axes without conversion would show up as a wrong world velocity.
    dust->transform()->setRotation(Quaternion::Euler(90, 0, 0));  // gravity stays down in the world
    dust->Emit(1);
    // 32 steps are half of the lifetime. Gravity has then built up 9.81 * 0.5 = 4.905 downwards,
    // alpha has fallen from 1 to 0.5, and size is 2 * 0.5 = 1.
    runner.step(32);
    const Particle& p = dust->particles()[0];
    const Vector3 worldVelocity = dust->transform()->TransformDirection(p.velocity);
    EXPECT_NEAR(worldVelocity.y, -9.81f * 0.5f, 1e-3f);
    EXPECT_NEAR(worldVelocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
    // The lifetime colour multiplies the start colour: green is 0.5 * 1 and keeps its value while
    // alpha fades.
    EXPECT_FLOAT_EQ(p.color.g, 0.5f);
    EXPECT_NEAR(p.size, 1.0f, 1e-4f);
}

TEST_F(Particles, ShownAgainAnEffectStartsOver) {
    ParticleSystem* snow = make([](ParticleSystem& s) {
        s.emission.rateOverTime = 64.0f;
        // Far longer than the test runs, so a lower count cannot come from particles dying of age.
        s.main.startLifetime = 10.0f;
    });
    runner.step(16);
    EXPECT_EQ(snow->particleCount(), 16);
    snow->gameObject()->SetActive(false);
    runner.step(16);
    EXPECT_EQ(snow->particleCount(), 16) << "hidden, it stands still";
    // The restart happens within this call: the old particles and the elapsed time are gone before
    // another frame runs.
    snow->gameObject()->SetActive(true);
    EXPECT_EQ(snow->particleCount(), 0);
    EXPECT_TRUE(snow->isPlaying());
    EXPECT_FLOAT_EQ(snow->time(), 0.0f);
}

}  // namespace
