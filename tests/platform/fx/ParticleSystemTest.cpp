// Particle systems: emission counts, the pool limit, stop modes, determinism and simulation space.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "support/RuntimeFixture.h"
#include "support/AllocationCount.h"


namespace tftest {
namespace {

using tf::ParticleStop;
using tf::ParticleSystem;

class ParticleTest : public RuntimeFixture {
public:
    // The registration lets LoadScene resolve the type name "ParticleSystem" in the scene test
    // below.
    void SetUp() override {
        RuntimeFixture::SetUp();
        tf::RegisterFxComponents(tf::ComponentRegistry::Instance());
    }
    /// A system on a new object, configured before it is created (as a scene file would).
    ParticleSystem& Make(const std::function<void(ParticleSystem&)>& configure = {}) {
        auto& o = runtime->CreateObject("fx");
        // The object stays inactive while the component is added and configured, so the system is
        // first enabled with its final settings; otherwise it could start on the defaults and miss
        // a burst at time 0.
        o.SetActive(false);
        auto* ps = o.AddComponent<ParticleSystem>();
        // Long enough that no particle dies during a test that counts emissions. It is set before
        // configure runs, so a test can still choose a shorter life.
        ps->startLifetime = 100;
        if (configure) configure(*ps);
        o.SetActive(true);
        return *ps;
    }
};

TEST_F(ParticleTest, EmissionFollowsRateTimeAndBursts) {
    struct Case {
        const char* name;
        float rate, duration;
        bool looping;
        std::vector<tf::ParticleBurst> bursts;
        int frames;
        int expected;
        bool emittingAfter;
    };
    // A fixture frame is 0.02 s, so 50 frames make one second. The looping burst runs for 55
    // frames, or 1.1 s, with a cycle of 0.5 s: it fires at 0, 0.5 and 1.0 s, giving 3 * 4 = 12.
    // The one-shot emits 10 * 0.5 = 5 and is no longer emitting after two seconds, while a looping
    // system still counts as emitting between its bursts.
    const Case cases[] = {
        {"10 per second for one second", 10, 5, true, {}, 50, 10, true},
        {"25 per second for 0.4 s", 25, 5, true, {}, 20, 10, true},
        {"a burst at the start", 0, 5, true, {{0, 5}}, 1, 5, true},
        {"two bursts within the cycle", 0, 5, true, {{0, 5}, {0.5f, 3}}, 30, 8, true},
        {"a looping burst repeats each cycle", 0, 0.5f, true, {{0, 4}}, 55, 12, true},
        {"a one-shot stops emitting after its duration", 10, 0.5f, false, {}, 100, 5, false},
        {"rate and burst add up", 10, 5, true, {{0.1f, 7}}, 50, 17, true},
    };
    for (const auto& c : cases) {
        ParticleSystem& ps = Make([&](ParticleSystem& p) {
            p.emissionRate = c.rate;
            p.duration = c.duration;
            p.looping = c.looping;
            p.bursts = c.bursts;
        });
        Frames(c.frames);
        EXPECT_EQ(ps.ParticleCount(), c.expected) << c.name;
        EXPECT_EQ(ps.IsEmitting(), c.emittingAfter) << c.name;
        // Removes the system at once so that it is not simulated along with the next case.
        tf::DestroyNow(&ps.GetSceneObject());
    }
}

// 20 per second living 0.5 s gives 10 alive. The 150 frames last 3 s, six lifetimes, so births and
// deaths have long balanced; the tolerance of 1 allows for both falling on frame boundaries.
TEST_F(ParticleTest, LiveCountIsRateTimesLifetime) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.emissionRate = 20;
        p.startLifetime = 0.5f;
    });
    Frames(150);
    EXPECT_NEAR(ps.ParticleCount(), 10, 1);
}

TEST_F(ParticleTest, PoolNeverGrowsPastItsMaximumNorAllocates) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.emissionRate = 5000;
        p.maxParticles = 64;
        p.startLifetime = 0.1f;
        p.bursts = {{0, 500}};
    });
    // Simulate is called directly, without whole frames, so the allocation count covers the
    // particle system alone. This first step asks for the burst of 500 plus 5000 * 0.02 = 100
    // more, and 64 fit.
    ps.Simulate(0.02f);
    EXPECT_EQ(ps.ParticleCount(), 64);
    (void)ps.Particles();
    // Read after one Simulate and one Particles call, so buffers filled on first use do not count
    // against the loop.
    const long before = tfcount::Allocations();
    // 200 steps are 4 s, or 40 lifetimes of 0.1 s, so slots are freed and reused many times; reuse
    // must not touch the heap either.
    for (int i = 0; i < 200; ++i) {
        ps.Simulate(0.02f);
        (void)ps.Particles();
    }
    EXPECT_EQ(tfcount::Allocations(), before);
    EXPECT_LE(ps.ParticleCount(), 64);
    EXPECT_EQ(ps.Particles().size(), static_cast<size_t>(ps.ParticleCount()));
}

// The two systems differ only in how they are stopped. StopEmitting lets the living particles
// finish and the system counts as playing until the last is gone; StopEmittingAndClear ends both
// at once.
TEST_F(ParticleTest, StopModes) {
    ParticleSystem& a = Make([](ParticleSystem& p) {
        p.emissionRate = 50;
        p.startLifetime = 0.5f;
    });
    ParticleSystem& b = Make([](ParticleSystem& p) {
        p.emissionRate = 50;
        p.startLifetime = 0.5f;
    });
    Frames(10);
    ASSERT_GT(a.ParticleCount(), 0);
    // Taken before the stop, to show that StopEmitting removes nothing by itself.
    const int live = a.ParticleCount();

    a.Stop(ParticleStop::StopEmitting);
    b.Stop(ParticleStop::StopEmittingAndClear);
    EXPECT_EQ(a.ParticleCount(), live);
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_FALSE(a.IsEmitting());
    EXPECT_EQ(b.ParticleCount(), 0);
    EXPECT_FALSE(b.IsPlaying());

    Frames(5);
    EXPECT_LE(a.ParticleCount(), live);  // no new ones
    // Together with the five frames before, this makes 0.7 s, more than the 0.5 s lifetime.
    // IsPlaying then turns false without a second Stop.
    Frames(30);                          // the last dies within its lifetime
    EXPECT_EQ(a.ParticleCount(), 0);
    EXPECT_FALSE(a.IsPlaying());

    // A cleared system can be started again with its settings intact.
    b.Play();
    Frames(10);
    EXPECT_GT(b.ParticleCount(), 0);
}

TEST_F(ParticleTest, SeededStreamsRepeat) {
    // Positions are compared exactly and in list order, so a repeat must match in both value and
    // order.
    auto positions = [](const ParticleSystem& ps) {
        std::vector<tf::Vec3> out;
        for (const auto& v : ps.Particles()) out.push_back(v.position);
        return out;
    };
    auto configure = [](int seed) {
        // The seed is captured by value because the returned function outlives this call's
        // parameter.
        return [seed](ParticleSystem& p) {
            p.randomSeed = seed;
            p.shape = tf::ParticleShape::Sphere;
            p.radius = 1;
            p.bursts = {{0, 20}};
            p.emissionRate = 0;
        };
    };
    ParticleSystem& a = Make(configure(7));
    ParticleSystem& b = Make(configure(7));
    ParticleSystem& c = Make(configure(8));
    // All three systems advance in the same frames, so a and b can match only if neither's draws
    // disturb the other's.
    Frames(10);
    EXPECT_EQ(positions(a), positions(b));
    EXPECT_NE(positions(a), positions(c));

    const auto first = positions(a);
    // Clearing and playing again has to restart the random stream from the seed; carrying on with
    // it would scatter the new burst differently.
    a.Stop(ParticleStop::StopEmittingAndClear);
    a.Play();
    Frames(10);
    EXPECT_EQ(positions(a), first);  // a seeded system replays exactly

    // Unseeded systems draw their seed from tf::Random, so a seeded run repeats.
    auto run = [&] {
        tf::Random::Seed(1234);
        // A randomSeed of 0 means unseeded. tf::Random is seeded before the system is made, so the
        // seed it draws is the same in both runs.
        ParticleSystem& u = Make(configure(0));
        Frames(3);
        auto out = positions(u);
        tf::DestroyNow(&u.GetSceneObject());
        return out;
    };
    EXPECT_EQ(run(), run());
}

TEST_F(ParticleTest, SimulationSpaceDecidesWhetherParticlesFollowTheObject) {
    for (auto space : {tf::ParticleSpace::Local, tf::ParticleSpace::World}) {
        ParticleSystem& ps = Make([&](ParticleSystem& p) {
            p.simulationSpace = space;
            // With no speed and a point shape the particle stays where it was born, leaving the
            // object's movement as the only thing that can shift it.
            p.startSpeed = 0;
            p.shape = tf::ParticleShape::Point;
            p.bursts = {{0, 1}};
            p.emissionRate = 0;
        });
        ps.GetTransform().SetPosition({1, 2, 3});
        Frames(1);
        ASSERT_EQ(ps.ParticleCount(), 1);
        EXPECT_NEAR(tf::Math::Distance(ps.Particles()[0].position, {1, 2, 3}), 0, 1e-5f);
        // No frame runs after this move, so Particles() must apply the object's current transform
        // when it is read: a local particle shows at (10, 0, 0) at once, a world one stays at (1,
        // 2, 3).
        ps.GetTransform().SetPosition({10, 0, 0});
        const tf::Vec3 expected = space == tf::ParticleSpace::Local ? tf::Vec3{10, 0, 0} : tf::Vec3{1, 2, 3};
        EXPECT_NEAR(tf::Math::Distance(ps.Particles()[0].position, expected), 0, 1e-5f);
        tf::DestroyNow(&ps.GetSceneObject());
    }
}

TEST_F(ParticleTest, GravitySizeAndColourOverLife) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.startSpeed = 0;
        p.startLifetime = 2;
        p.startSize = 1;
        p.endSize = 3;
        p.startColor = {1, 0, 0, 1};
        p.endColor = {0, 0, 1, 0};
        p.gravity = {0, -10, 0};
        p.duration = 5;
        p.bursts = {{0, 1}};
        p.emissionRate = 0;
        p.simulationSpace = tf::ParticleSpace::World;
    });
    Frames(1);  // born
    Frames(50);  // one second old
    ASSERT_EQ(ps.ParticleCount(), 1);
    const auto& v = ps.Particles()[0];
    // One second under -10 gives -5 exactly. Steps of 0.02 s land near -4.9 or -5.1, depending on
    // whether position or velocity is advanced first, and the tolerance admits both.
    EXPECT_NEAR(v.position.y, -5, 0.15f);  // -g t^2 / 2, stepped
    // Age 1 s of a 2 s life is halfway: size goes from 1 to 3 and so reads 2, and the colour
    // channels that change between 0 and 1 read 0.5.
    EXPECT_NEAR(v.size, 2, 1e-3f);
    EXPECT_NEAR(v.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(v.color.b, 0.5f, 1e-3f);
    EXPECT_NEAR(v.color.a, 0.5f, 1e-3f);
}

// The frames still run, but with no game time passing. The system's clock is compared exactly, so
// even a tiny advance would fail.
TEST_F(ParticleTest, TimeScaleZeroFreezes) {
    ParticleSystem& ps = Make([](ParticleSystem& p) { p.emissionRate = 10; });
    Frames(10);
    const int n = ps.ParticleCount();
    const float t = ps.Time();
    tf::Time::SetTimeScale(0);
    Frames(20);
    EXPECT_EQ(ps.ParticleCount(), n);
    EXPECT_EQ(ps.Time(), t);
    tf::Time::SetTimeScale(1);
}

TEST_F(ParticleTest, SceneSettingsAndHierarchy) {
    LoadScene(R"({"objects": [
      {"id": "group", "components": [{"type": "ParticleSystem", "playOnEnable": false, "simulationSpace": "world",
                                      "shape": "sphere", "radius": 2, "bursts": [{"time": 0, "count": 3}]}]},
      {"id": "child", "parent": "group", "components": [{"type": "ParticleSystem", "playOnEnable": false}]},
      {"id": "hidden", "parent": "group", "active": false, "components": [{"type": "ParticleSystem"}]}
    ]})");
    auto& group = *runtime->FindById("group");
    auto* root = group.GetComponent<ParticleSystem>();
    EXPECT_EQ(root->simulationSpace, tf::ParticleSpace::World);
    EXPECT_EQ(root->shape, tf::ParticleShape::Sphere);
    ASSERT_EQ(root->bursts.size(), 1u);
    // Passing true includes inactive objects and so finds "hidden" as well. Without it the search
    // returns the group's own system and the child's.
    EXPECT_EQ(group.GetComponentsInChildren<ParticleSystem>(true).size(), 3u);
    EXPECT_EQ(group.GetComponentsInChildren<ParticleSystem>().size(), 2u);

    root->Play();
    Frames(2);
    EXPECT_TRUE(root->IsPlaying());
    EXPECT_EQ(root->ParticleCount(), 3);
    // Play starts only the system it is called on, not those further down the hierarchy.
    EXPECT_FALSE(runtime->FindById("child")->GetComponent<ParticleSystem>()->IsPlaying());

    // An unknown shape name or a negative pool size makes the load throw instead of falling back
    // to a default.
    EXPECT_THROW(LoadScene(R"({"objects": [{"id": "x", "components": [{"type": "ParticleSystem", "shape": "cube"}]}]})"),
                 tf::SceneError);
    EXPECT_THROW(LoadScene(R"({"objects": [{"id": "x", "components": [{"type": "ParticleSystem", "maxParticles": -1}]}]})"),
                 tf::SceneError);
}

}  // namespace
}  // namespace tftest
