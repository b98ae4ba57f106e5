/*
 * Runs a ParticleSystem through fixed settings and time steps and checks its live particle list
 * after each phase. A typical test copies the Steady() settings, changes the fields it studies,
 * builds a system, starts it with Play() and advances it with Update(), directly or through
 * Simulate(). Emit() adds an exact number of particles at once and works without Play(). Near the
 * end, out-of-range numbers go both to ClampSettings(), for its messages, and unclamped to the
 * system, for its live count.
 */
#include <gtest/gtest.h>

#include "engine/render/Particles.h"

#include <cmath>
#include <limits>

using namespace Engine;
using namespace Engine::Render;

namespace {

// Ten particles a second that live one second settle at ten alive. Fields not set here keep the
// ParticleSettings defaults, so changing those defaults can move results in the tests below.
ParticleSettings Steady() {
    ParticleSettings s;
    s.emissionRate = 10;
    s.startLifetime = 1;
    s.startSpeed = 2;
    s.duration = 5;
    s.shape = EmitShape::Point;
    return s;
}

void Simulate(ParticleSystem& p, float seconds, float dt = 0.01f, Vector3 at = {}) {
    // Summed steps can land a hair below the target, and the 1e-6 slack keeps that from running
    // one extra update. Simulate(p, 0.5f) is about 50 steps of 0.01 s.
    for (float t = 0; t < seconds - 1e-6f; t += dt)
        p.Update(dt, at);
}

}  // namespace

TEST(Particles, NothingUntilPlayed) {
    ParticleSystem p(Steady());
    Simulate(p, 1);
    EXPECT_TRUE(p.Particles().empty());
    EXPECT_FALSE(p.IsAlive());
}

TEST(Particles, EmissionRateAndLifetimeSetTheLiveCount) {
    ParticleSystem p(Steady());
    p.Play();
    Simulate(p, 0.5f);
    // 0.5 s x 10 per second = 5. The tolerance of 1 covers a particle born or expired right at a
    // step boundary.
    EXPECT_NEAR(static_cast<int>(p.Particles().size()), 5, 1);
    Simulate(p, 2.0f);
    // Steady state: rate x lifetime.
    EXPECT_NEAR(static_cast<int>(p.Particles().size()), 10, 1);
    // Update() has to drop expired particles before it returns, so a caller never sees one at or
    // past its lifetime.
    for (const Particle& q : p.Particles())
        EXPECT_LT(q.age, q.lifetime);
}

TEST(Particles, StopEndsEmissionButLetsParticlesFinish) {
    ParticleSystem p(Steady());
    p.Play();
    Simulate(p, 1);
    p.Stop();
    const size_t live = p.Particles().size();
    ASSERT_GT(live, 0u);
    EXPECT_TRUE(p.IsAlive());
    Simulate(p, 0.5f);
    EXPECT_LT(p.Particles().size(), live);
    // 1.1 s have now passed since Stop(), longer than the one second lifetime, so even the
    // youngest particle is gone.
    Simulate(p, 0.6f);
    EXPECT_TRUE(p.Particles().empty());
    EXPECT_FALSE(p.IsAlive());
    p.Play();
    Simulate(p, 0.2f);
    // With true the live particles go at once, without waiting for their lifetime. The 0.2 s
    // before it gave the call something to remove.
    p.Stop(true);
    EXPECT_TRUE(p.Particles().empty());
}

TEST(Particles, StartValuesAndFadeOverLife) {
    ParticleSettings s = Steady();
    s.startColor = {1, 0, 0, 1};  // opaque red
    // This works as a factor on the start colour, not as a target: green stays 0 x 1 = 0 at half
    // life, where a blend toward white would give 0.5.
    s.endColor = {1, 1, 1, 0};
    s.startSize = 0.4f;
    s.endSize = 2.0f;
    ParticleSystem p(s);
    p.Play();
    // Emitted before any update, so the particle has age zero and shows its exact start values.
    p.Emit(1);
    ASSERT_EQ(p.Particles().size(), 1u);
    EXPECT_EQ(p.Particles()[0].color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(p.Particles()[0].size, 0.4f);
    // Without this the half second below would also emit about five new particles.
    p.Stop();
    p.Update(0.5f, {});
    const Particle& q = p.Particles()[0];
    EXPECT_NEAR(q.color.a, 0.5f, 1e-4);
    EXPECT_NEAR(q.color.r, 1.0f, 1e-4);
    EXPECT_NEAR(q.color.g, 0.0f, 1e-4);
    // endSize is a factor on startSize too: halfway from 1 to 2 it is 1.5, so 0.4 becomes 0.6.
    EXPECT_NEAR(q.size, 0.4f * 1.5f, 1e-4);
}

TEST(Particles, SpeedDirectionAndGravity) {
    ParticleSettings s = Steady();
    s.emissionRate = 0;
    s.gravity = 1;
    s.startSpeed = 3;
    s.startLifetime = 10;
    ParticleSystem p(s);
    p.Play();
    // Emit() takes no position or rotation, so a zero-length update hands them over first without
    // ageing anything.
    p.Update(0, {1, 2, 3}, Math::Euler({0, 90, 0}));  // emitter faces +x
    p.Emit(1);
    // 1000 steps of 1 ms make one second. Stepwise integration is off by about 9.81 x 0.001 / 2 =
    // 0.005 in height, inside the 0.02 tolerance; a coarser step could exceed it.
    const float dt = 0.001f;
    for (int i = 0; i < 1000; ++i)
        p.Update(dt, {1, 2, 3}, Math::Euler({0, 90, 0}));
    const Particle& q = p.Particles()[0];
    EXPECT_NEAR(q.position.x, 1 + 3.0f, 1e-2);
    EXPECT_NEAR(q.position.z, 3, 1e-3);
    EXPECT_NEAR(q.position.y, 2 - 0.5f * 9.81f, 2e-2);  // fell for one second
    EXPECT_NEAR(q.velocity.y, -9.81f, 1e-2);
}

TEST(Particles, ConeKeepsDirectionsInsideItsAngle) {
    ParticleSettings s = Steady();
    s.shape = EmitShape::Cone;
    s.shapeAngle = 20;
    s.maxParticles = 500;
    ParticleSystem p(s);
    p.Emit(400);
    ASSERT_EQ(p.Particles().size(), 400u);
    float widest = 0;
    for (const Particle& q : p.Particles()) {
        // The emitter was never given a rotation, so the cone's axis is +z. shapeAngle is measured
        // from that axis to the side, not across the whole cone.
        const float angle = std::acos(glm::dot(glm::normalize(q.velocity), Vector3(0, 0, 1))) * Math::Rad2Deg;
        widest = std::max(widest, angle);
        EXPECT_LE(angle, 20.01f);
    }
    // Directions that all ran along the axis would pass the upper bound, so some must come near
    // the edge.
    EXPECT_GT(widest, 15);  // and the cone is actually used
}

TEST(Particles, MaxParticlesCapsTheBuffer) {
    ParticleSettings s = Steady();
    s.maxParticles = 7;
    ParticleSystem p(s);
    p.Emit(20);
    EXPECT_EQ(p.Particles().size(), 7u);
}

TEST(Particles, RatesAndBurstsPastTheIntegerRangeFillTheBufferAndNoMore) {
    struct Case {
        float rate;
        int burst;
    };
    // A rate whose owed particles overflow an int, and bursts that would loop two billion times each cycle.
    const Case cases[] = {{1e30f, 0}, {3e9f, 0}, {0, 2147483647}, {1e30f, 2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ParticleSettings s = Steady();
        s.emissionRate = c.rate;
        s.burstCount = c.burst;
        s.maxParticles = 50;
        // Each 0.02 s update spans two of these cycles.
        s.duration = 0.01f;  // a burst every cycle
        // Shorter than the update step, so one frame's particles are dead by the next and every
        // frame must refill all 50 places.
        s.startLifetime = 0.015f;
        ParticleSystem p(s);
        p.Play();
        for (int frame = 0; frame < 20; ++frame) {
            p.Update(0.02f, {});
            ASSERT_EQ(p.Particles().size(), 50u) << "frame " << frame;
        }
    }
}

TEST(Particles, BurstAndNonLoopingCycle) {
    ParticleSettings s = Steady();
    s.emissionRate = 0;
    s.burstCount = 12;
    s.looping = false;
    s.duration = 0.5f;
    // Outlives the whole run, so the count changes only through births.
    s.startLifetime = 2;
    ParticleSystem p(s);
    p.Play();
    p.Update(0.01f, {});
    EXPECT_EQ(p.Particles().size(), 12u);
    Simulate(p, 0.6f);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(p.Particles().size(), 12u);  // no second burst

    s.looping = true;
    ParticleSystem loop(s);
    loop.Play();
    Simulate(loop, 0.55f);
    // 0.55 s crosses the 0.5 s cycle end once: 12 at the start plus 12 at the wrap.
    EXPECT_EQ(loop.Particles().size(), 24u);  // a new cycle fires its burst
}

TEST(Particles, SameSeedSameParticles) {
    ParticleSettings s = Steady();
    // A sphere draws random directions; a point emitter would match whatever the seed.
    s.shape = EmitShape::Sphere;
    s.shapeRadius = 1;
    ParticleSystem a(s), b(s);
    a.Emit(10);
    b.Emit(10);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(a.Particles()[i].velocity, b.Particles()[i].velocity);
    s.seed = 99;
    ParticleSystem c(s);
    c.Emit(10);
    EXPECT_NE(a.Particles()[0].velocity, c.Particles()[0].velocity);
}

// Broken or hostile numbers must neither overflow nor loop for ever: the emitter stays within its limits.
TEST(Particles, OutOfRangeCountsAndRatesStayWithinTheEmitterLimits) {
    constexpr int kIntMax = std::numeric_limits<int>::max();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        void (*change)(ParticleSettings&);
        float dt;
        size_t expected;  // live particles after one update
        // Text the first message must contain, or null when ClampSettings() must report nothing.
        const char* message;
    };
    const Case cases[] = {
        {"emission rate past the integer range", [](ParticleSettings& s) { s.emissionRate = 1e20f; }, 0.1f,
         1000, "emissionRate"},
        {"infinite emission rate", [](ParticleSettings& s) { s.emissionRate = kInf; }, 0.1f, 1000,
         "emissionRate"},
        {"emission rate not a number", [](ParticleSettings& s) { s.emissionRate = NAN; }, 0.1f, 0,
         "emissionRate"},
        {"burst near the integer maximum", [](ParticleSettings& s) { s.burstCount = kIntMax; }, 0.1f, 1000,
         "burstCount"},
        {"burst and capacity near the integer maximum",
         [](ParticleSettings& s) {
             s.burstCount = kIntMax;
             // Both fields are out of range here, and the expected text pins maxParticles as the
             // first one reported.
             s.maxParticles = kIntMax;
         },
         0.1f, kMaxParticlesPerEmitter, "maxParticles"},
        {"negative burst", [](ParticleSettings& s) { s.burstCount = -5; }, 0.1f, 0,
         "burstCount -5 is negative"},
        {"negative capacity",
         [](ParticleSettings& s) {
             s.burstCount = 10;
             s.maxParticles = -1;
         },
         0.1f, 0, "maxParticles -1 is negative"},
        {"zero-length cycle after a long stall",
         [](ParticleSettings& s) {
             // With no cycle length, walking through the 1e9 s step cycle by cycle would never
             // end.
             s.duration = 0;
             s.burstCount = 1000;
             s.startLifetime = 1e9f;
         },
         1e9f, 1000, "duration"},
        {"infinite step", [](ParticleSettings& s) { s.burstCount = 3; }, kInf, 3, nullptr},
    };
    for (const Case& c : cases) {
        ParticleSettings settings = Steady();
        // Switched off so each case shows the effect of its own fields only.
        settings.emissionRate = 0;
        c.change(settings);
        ParticleSettings clamped = settings;
        const std::vector<std::string> messages = ClampSettings(clamped);
        if (c.message) {
            ASSERT_FALSE(messages.empty()) << c.name;
            EXPECT_NE(messages[0].find(c.message), std::string::npos) << c.name << ": " << messages[0];
        } else {
            EXPECT_TRUE(messages.empty()) << c.name;
        }
        // The system itself is safe with the raw numbers too (Settings() may be changed at run time).
        for (bool viaSettings : {false, true}) {
            // Writing through Settings() bypasses anything the constructor does to its argument,
            // so the limits must also hold while updating.
            ParticleSystem p(viaSettings ? ParticleSettings{} : settings);
            if (viaSettings) p.Settings() = settings;
            p.Play();
            p.Update(c.dt, {});
            EXPECT_EQ(p.Particles().size(), c.expected)
                << c.name << (viaSettings ? " (set at run time)" : "");
        }
    }
}

TEST(Particles, SettingsInRangeAreLeftAlone) {
    ParticleSettings settings = Steady();
    // The limits are inclusive: values exactly on them give no message and stay unchanged.
    settings.burstCount = kMaxParticlesPerEmitter;
    settings.maxParticles = kMaxParticlesPerEmitter;
    settings.emissionRate = kMaxEmissionRate;
    EXPECT_TRUE(ClampSettings(settings).empty());
    EXPECT_EQ(settings.burstCount, kMaxParticlesPerEmitter);
    EXPECT_EQ(settings.emissionRate, kMaxEmissionRate);
}
