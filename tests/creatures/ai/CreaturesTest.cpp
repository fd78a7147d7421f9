// The creatures: route following, the per-frame and per-second speeds, detection at the radius,
// kills reaching the tally and completing the level, the boat's wreck, pausing, and scenes that
// lack what a creature needs.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "app/Runner.h"
#include "creatures/BigBossAI.h"
#include "creatures/BoatAI.h"
#include "creatures/FishAI.h"
#include "creatures/HumanAI.h"
#include "creatures/WaypointRoute.h"
#include "gameplay/GamePlayHandler.h"
#include "gameplay/LevelData.h"
#include "gameplay/SharkStats.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

/// A level script that records its completion reports.
class ProbeLevel : public LevelData {
    // Scenes name components by their type string, so this name has to match the "ProbeLevel" in
    // Level's JSON, and the class must be registered before a scene using it is loaded.
    TF_COMPONENT(ProbeLevel)
public:
    int completions = 0;
    // Runs inside LevelCompleted, while the call that killed the creature is still on the stack,
    // so a test can see the scene exactly as it stands at completion.
    std::function<void()> onCompleted;
    void OnSceneLoad() override {}
    void OnPlayerActivate() override {}
    void LevelCompleted() override {
        ++completions;
        if (onCompleted) onCompleted();
    }
};

// A direction normalised from a zero-length vector turns into NaN and spreads to position and
// rotation, so each component is checked.
bool Finite(const tf::Transform& t) {
    const tf::Vec3 p = t.Position();
    const tf::Quat q = t.Rotation();
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.w) && std::isfinite(q.x) &&
           std::isfinite(q.y) && std::isfinite(q.z);
}

// The shark far away, a driver that only knows the shark, the tally (objective `objective`), the
// blood effect, the references, a probe level and three waypoints; then `creatures`.
std::string Level(const std::string& creatures, const std::string& objective = R"({"SpeciesType": "Fish", "KillCount": 1})",
                  const std::string& common = R"("SharkStats": "@stats", "BloodFx": "@blood")") {
    // The three arguments are spliced in as raw JSON. The comma before the creatures is added only
    // when there are some, since a trailing comma would spoil the array. The shark starts 100
    // units out, so a test that wants a detection has to bring it closer.
    return R"({"objects": [
      {"id": "shark", "position": [100, 0, 0]},
      {"id": "driver", "components": [{"type": "GamePlayHandler", "PlayerObj": "@shark"}]},
      {"id": "stats", "components": [{"type": "SharkStats", "ObjectiveExists": true, "Objective": )" +
           objective + R"(}]},
      {"id": "blood", "components": [{"type": "ParticleSystem", "playOnEnable": false, "looping": false},
                                     {"type": "ParticleSystemX", "allParticles": ["@blood"]}]},
      {"id": "refs", "components": [{"type": "LevelReferences", "Common": {)" +
           common + R"(}}]},
      {"id": "level", "components": [{"type": "ProbeLevel"}]},
      {"id": "wp0", "position": [0, 0, 0]},
      {"id": "wp1", "position": [10, 0, 0]},
      {"id": "wp2", "position": [10, 0, 10]})" +
           (creatures.empty() ? "" : ",\n" + creatures) + "]}";
}

/// `objectExtra` goes into the object ("position"...), `components` before the creature's.
std::string Creature(const std::string& id, const std::string& type, const std::string& settings,
                     const std::string& objectExtra = "", const std::string& components = "") {
    // The pieces are joined without separators: settings and objectExtra must begin with a comma
    // because they follow a finished value, while components must end with one because the
    // creature's own component comes next in the same array.
    return R"({"id": ")" + id + R"(")" + objectExtra + R"(, "components": [)" + components + R"({"type": ")" + type + R"(")" +
           settings + "}]}";
}

// Shared base for the creature tests: it loads a scene, ties the driver to the probe level and
// offers short accessors by object id. The accessors dereference what they find, so the id and the
// component must exist in the loaded scene.
class Creatures : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        tidefang::RegisterAllComponents();
        // ProbeLevel exists only in this test, so it is registered by hand beside the game's own
        // components.
        tf::ComponentRegistry::Instance().Register<ProbeLevel>();
    }
    // The scene's driver knows only the shark, so its current level is set here after loading;
    // that is how a kill's completion reaches the probe. Scenes without a driver skip the step,
    // but a scene with one must also hold an object called "level".
    void Load(const std::string& scene) {
        LoadScene(scene);
        if (tf::SceneObject* driver = runtime->FindById("driver"))
            driver->GetComponent<GamePlayHandler>()->m_CurrentLevel.Reset(Obj("level").GetComponent<ProbeLevel>());
    }
    tf::SceneObject& Obj(const char* id) { return *runtime->FindById(id); }
    tf::Transform& T(const char* id) { return Obj(id).GetTransform(); }
    SharkStats& Stats() { return *Obj("stats").GetComponent<SharkStats>(); }
    ProbeLevel& Probe() { return *Obj("level").GetComponent<ProbeLevel>(); }
    // The tally is indexed by the numeric value of the species, so speciesData must keep the
    // enum's order. The at call throws if the tally has no entry for that kind.
    int Kills(Species kind) { return Stats().speciesData.at(static_cast<size_t>(kind)).KillCount; }
    IDamageable& Biteable(const char* id) { return *Obj(id).GetComponent<IDamageable>(); }
};

// Pins the arrival rule as strictly less than one unit: 0.99 moves on to the next waypoint, while
// 1.0 and 1.01 keep the current one. The last case arrives at waypoint 1 of two and must wrap to
// 0.
TEST_F(Creatures, ArrivalIsCloserThanOneUnit) {
    LoadScene(R"({"objects": [{"id": "self"}, {"id": "a"}, {"id": "b", "position": [5, 0, 0]}]})");
    const WaypointRoute::Route route{&T("a"), &T("b")};
    const struct {
        float distance;
        int from, to;
    } cases[] = {{0.99f, 0, 1}, {1.0f, 0, 0}, {1.01f, 0, 0}, {0.5f, 1, 0}};
    for (const auto& c : cases) {
        // The offset runs along z while the waypoints lie 5 apart on x, so the distance to the
        // chosen waypoint is exactly the case's number. Placing the object anew also discards any
        // movement from the previous case.
        T("self").SetPosition(route[static_cast<size_t>(c.from)]->Position() + tf::Vec3(0, 0, c.distance));
        // Step takes the index by reference, so the same variable is the starting waypoint and the
        // result.
        int wp = c.from;
        WaypointRoute::Step(T("self"), route, wp, tf::Vec3(0), 0.5f);
        EXPECT_EQ(wp, c.to) << "at " << c.distance << " from waypoint " << c.from;
    }
}

TEST_F(Creatures, AFishSwimsItsRouteInOrderAtAFixedDistancePerFrame) {
    Load(Level(Creature("fish", "FishAI", R"(, "moveSpeed": 4, "waypoints": ["@wp0", "@wp1", "@wp2"])", R"(, "position": [0, 0, -5])")));
    Frames(1);
    auto& fish = *Obj("fish").GetComponent<FishAI>();
    // A moveSpeed of 4 may give anything from 0.4 to 0.6 units a frame, so the distance check
    // below compares with the fish's own actualSpeed instead of a constant.
    EXPECT_GE(fish.actualSpeed, 0.4f);
    EXPECT_LE(fish.actualSpeed, 0.6f);
    // Collects the waypoint indices in the order they become current, starting with the initial 0.
    std::string visits = "0";
    for (int i = 0; i < 400; ++i) {
        const tf::Vec3 before = T("fish").Position();
        const int wp = fish.currentWP;
        Frames(1);
        // A frame in which the index changes is only recorded; the step length is measured on the
        // frames between arrivals.
        if (fish.currentWP != wp)
            visits += std::to_string(fish.currentWP);
        else
            ASSERT_NEAR(glm::length(T("fish").Position() - before), fish.actualSpeed, 1e-4);
    }
    // The string reads as start at 0, then 1, 2, back to 0 and 1 again, which shows both the order
    // and the wrap. That takes about 39 units (5 + 10 + 10 + 14.1), or some 98 frames at 0.4 a
    // frame, so 400 frames leave ample room.
    EXPECT_EQ(visits.substr(0, 5), "01201");
}

// Runs the same scene at three frame lengths. The fish must cover actualSpeed in one frame
// whatever the length, while the boat at moveSpeed 2 must cover 0.02, 0.04 and 0.08 units.
TEST_F(Creatures, FishMovePerFrameAndWaryCreaturesPerSecond) {
    for (const float dt : {0.01f, 0.02f, 0.04f}) {
        SCOPED_TRACE(dt);
        // The old runtime goes first: the assignment below builds the new one before releasing
        // what the pointer held, so without this line two runtimes would exist at once.
        runtime.reset();
        tf::RuntimeOptions options;
        options.fixedFrameDuration = dt;
        runtime = std::make_unique<tf::Runtime>(options);
        Load(Level(Creature("fish", "FishAI", R"(, "waypoints": ["@wp1"])") + "," +
                   Creature("boat", "BoatAI", R"(, "moveSpeed": 2, "waypoints": ["@wp0", "@wp1"], "brokenPieces": "@wp2")")));
        Frames(2);  // the boat starts on a waypoint and heads for the other from the second frame
        const tf::Vec3 fish = T("fish").Position(), boat = T("boat").Position();
        Frames(1);
        EXPECT_NEAR(glm::length(T("fish").Position() - fish), Obj("fish").GetComponent<FishAI>()->actualSpeed, 1e-5);
        EXPECT_NEAR(glm::length(T("boat").Position() - boat), 2 * dt, 1e-5);
    }
}

// With the fish exactly on its target the direction to it has zero length. The test checks every
// frame that no NaN creeps in and that the fish neither turns nor leaves the spot.
TEST_F(Creatures, StandingOnItsOnlyWaypointAFishKeepsItsHeading) {
    Load(Level(Creature("fish", "FishAI", R"(, "preWarm": true, "waypoints": ["@start"])") +
               R"(, {"id": "start", "position": [3, 1, 2], "rotation": [0, 45, 0]})"));
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        ASSERT_TRUE(Finite(T("fish")));
    }
    EXPECT_EQ(T("fish").Position(), tf::Vec3(3, 1, 2)) << "preWarm starts on the waypoint";
    // The fish's own JSON sets no rotation, so the 45 degrees can only come from the waypoint it
    // was placed on.
    EXPECT_NEAR(T("fish").EulerAngles().y, 45, 1e-3);
    EXPECT_EQ(Obj("fish").GetComponent<FishAI>()->currentWP, 0);
}

TEST_F(Creatures, AnEatenFishBleedsCountsAndCompletesTheLevelBeforeItGoes) {
    Load(Level(Creature("fish", "FishAI", R"(, "waypoints": ["@wp0", "@wp1"])") + "," +
                   Creature("fish2", "FishAI", R"(, "waypoints": ["@wp0", "@wp1"])"),
               R"({"SpeciesType": "Fish", "KillCount": 2})"));
    Frames(3);
    bool activeWhenCompleted = false;
    // Sampled inside the completion callback, because by the time DealDamage returns the fish is
    // already inactive and the order could no longer be seen.
    Probe().onCompleted = [&] { activeWhenCompleted = Obj("fish2").ActiveSelf(); };
    auto& blood = *Obj("blood").GetComponent<tf::ParticleSystem>();

    Biteable("fish").DealDamage();
    EXPECT_EQ(Kills(Species::Fish), 1);
    EXPECT_EQ(Probe().completions, 0) << "one of two";
    // An inactive object still has its transform, so the place of death can be read after the
    // bite.
    EXPECT_EQ(T("blood").Position(), T("fish").Position());
    EXPECT_TRUE(blood.IsEmitting());
    EXPECT_FALSE(Obj("fish").ActiveSelf());
    EXPECT_TRUE(Biteable("fish").isDamaged());

    // Clears the first bite's blood, so that any emission seen afterwards would have to come from
    // the second bite.
    blood.Stop(tf::ParticleStop::StopEmittingAndClear);
    Biteable("fish").DealDamage();
    EXPECT_EQ(Kills(Species::Fish), 1) << "a second bite counts nothing";
    EXPECT_FALSE(blood.IsEmitting()) << "and bleeds nothing";

    Biteable("fish2").DealDamage();
    EXPECT_EQ(Probe().completions, 1);
    EXPECT_TRUE(activeWhenCompleted);
    EXPECT_FALSE(Obj("fish2").ActiveSelf());
}

// Here the test never calls DealDamage itself; the bite has to come from the overlap of the two
// colliders. Their radii add up to 0.8, so the fish, swimming along x, touches the mouth between x
// = 4.2 and 5.8.
TEST_F(Creatures, TheSharksBiteOnItsRouteEatsAFish) {
    Load(Level(R"({"id": "fish", "components": [{"type": "SphereCollider", "radius": 0.3},
                                     {"type": "FishAI", "moveSpeed": 2, "waypoints": ["@wp1"]}]},
               {"id": "mouth", "position": [5, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.5, "isTrigger": true}, {"type": "SharkMouth"}]})"));
    // The frame limit turns a bite that never happens into a failed expectation instead of an
    // endless loop.
    for (int i = 0; i < 100 && Obj("fish").ActiveSelf(); ++i) Frames(1);
    EXPECT_FALSE(Obj("fish").ActiveSelf());
    EXPECT_EQ(Kills(Species::Fish), 1);
    EXPECT_EQ(Probe().completions, 1);
}

// One wary creature and what its death should leave behind. The kind serves twice, as the
// objective's species name in the scene and as the index of the tally entry to read.
struct KillCase {
    const char* type;
    Species kind;
    bool staysActive;
};

TEST_F(Creatures, WaryCreaturesCountTheirKindOnceAndOnlyTheBossStays) {
    const KillCase cases[] = {{"HumanAI", Species::Human, false}, {"BoatAI", Species::BoatWithEnemy, false},
                              {"BigBossAI", Species::MainBoss, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string kind = TfEnumNames(c.kind)[static_cast<size_t>(c.kind)];
        // The wreck starts as an inactive child of the creature, 2 units above it. Only the boat
        // gets it as brokenPieces; for the others it is an unused child.
        Load(Level(Creature("it", c.type, R"(, "waypoints": ["@wp0", "@wp1"])" + std::string(c.kind == Species::BoatWithEnemy ? R"(, "brokenPieces": "@wreck")" : "")) +
                       R"(, {"id": "wreck", "parent": "it", "position": [0, 2, 0], "active": false})",
                   R"({"SpeciesType": ")" + kind + R"(", "KillCount": 1})"));
        // Lets the creature swim away from the origin, so the wreck's world position differs from
        // its local one and a detach that kept only the local values would show.
        Frames(10);
        bool activeWhenCompleted = false;
        Probe().onCompleted = [&] { activeWhenCompleted = Obj("it").ActiveSelf(); };
        const tf::Vec3 wreckAt = T("wreck").Position();
        Biteable("it").DealDamage();
        // The second bite must change nothing: the tally and the completions both stay at 1. For
        // the boss this matters most, as it stays active after dying.
        Biteable("it").DealDamage();
        EXPECT_EQ(Kills(c.kind), 1);
        EXPECT_EQ(Probe().completions, 1);
        EXPECT_TRUE(activeWhenCompleted);
        EXPECT_EQ(Obj("it").ActiveSelf(), c.staysActive);
        EXPECT_EQ(Obj("blood").GetComponent<tf::ParticleSystem>()->IsEmitting(), false) << "only fish bleed";
        if (c.kind == Species::BoatWithEnemy) {
            // ActiveInHierarchy needs each ancestor to be active as well. The boat is switched off
            // by its death, so the wreck has to be both activated and detached to pass.
            EXPECT_TRUE(Obj("wreck").ActiveInHierarchy()) << "the wreck outlives the boat";
            EXPECT_EQ(T("wreck").Parent(), nullptr);
            EXPECT_EQ(T("wreck").Position(), wreckAt);
        }
        if (c.staysActive) {
            const tf::Vec3 at = T("it").Position();
            Frames(5);
            EXPECT_NE(T("it").Position(), at) << "a dead boss keeps swimming";
        }
    }
}

// The count also selects the scene and the checks: creatures with 1 are given a fleeSpeed and must
// reach it, while the boss with 0 reports through its callback and logs no loss.
struct DetectCase {
    const char* type;
    int lostMessages;
};

// The only waypoint is wp0 at the origin, where the creature already stands, so the shark's x is
// the distance between them. With a radius of 15, 15 counts as near and 15.01 does not, for
// detection and loss alike.
TEST_F(Creatures, DetectionAtTheRadiusAndLossOnlyBeyondIt) {
    for (const DetectCase c : {DetectCase{"HumanAI", 1}, DetectCase{"BoatAI", 1}, DetectCase{"BigBossAI", 0}}) {
        SCOPED_TRACE(c.type);
        tf::LogCapture log;
        Load(Level(Creature("it", c.type, R"(, "moveSpeed": 2, "waypoints": ["@wp0"], "detectRadius": 15)" +
                                              std::string(c.lostMessages ? R"(, "fleeSpeed": 4)" : "") +
                                              (std::string(c.type) == "BoatAI" ? R"(, "brokenPieces": "@wp2")" : ""),
                                "", R"({"type": "Animator", "controller": "animator:Swimmer"}, )")));
        auto& it = *Obj("it").GetComponent<WaryCreature>();
        int detections = 0;
        if (auto* boss = Obj("it").GetComponent<BigBossAI>()) boss->onPlayerGotDetected = [&] { ++detections; };
        T("shark").SetPosition({15.01f, 0, 0});
        Frames(2);
        EXPECT_FALSE(it.PlayerIsNear) << "just beyond the radius";
        T("shark").SetPosition({15, 0, 0});
        Frames(1);
        EXPECT_TRUE(it.PlayerIsNear) << "exactly at the radius";
        // Three more frames with the shark in range must add no message, so detection is reported
        // on the change and not once a frame.
        Frames(3);
        EXPECT_EQ(log.Count("Player Has Detected!"), 1);
        if (c.lostMessages) {
            EXPECT_FLOAT_EQ(it.actualSpeed, 4) << "flee speed while near";
        } else {
            EXPECT_EQ(detections, 1);
        }
        if (auto* human = Obj("it").GetComponent<HumanAI>()) {
            // The animation speed follows actualSpeed divided by moveSpeed: 4 / 2 while fleeing,
            // and 2 / 2 = 1 once the shark is lost.
            EXPECT_FLOAT_EQ(human->anim->Speed(), 2) << "4 / 2";
        }
        T("shark").SetPosition({15.01f, 0, 0});
        Frames(2);
        EXPECT_FALSE(it.PlayerIsNear);
        EXPECT_FLOAT_EQ(it.actualSpeed, 2);
        EXPECT_EQ(log.Count("Player Got Lost!"), c.lostMessages);
        if (auto* human = Obj("it").GetComponent<HumanAI>()) {
            EXPECT_FLOAT_EQ(human->anim->Speed(), 1);
        }
        // rfind with position 0 is a prefix test, so it picks out both the detection and the loss
        // messages; each must name the creature as its context.
        for (const auto& r : log.Records())
            if (r.message.rfind("Player ", 0) == 0) {
                EXPECT_EQ(r.context, "it");
            }
    }
}

TEST_F(Creatures, PausedNothingMovesAndNothingIsDetected) {
    tf::LogCapture log;
    Load(Level(Creature("fish", "FishAI", R"(, "waypoints": ["@wp0", "@wp1"])", R"(, "position": [0, 0, -5])") + "," +
               Creature("human", "HumanAI", R"(, "waypoints": ["@wp0", "@wp1"])") + "," +
               Creature("boat", "BoatAI", R"(, "waypoints": ["@wp0", "@wp1"], "brokenPieces": "@wp2")") + "," +
               Creature("boss", "BigBossAI", R"(, "waypoints": ["@wp0", "@wp1"])")));
    Frames(3);
    // A zero time scale would still the creatures that move per second, but the fish moves a fixed
    // distance per frame, so it has to notice the pause itself.
    tf::Time::SetTimeScale(0);
    // Well inside detection range, so a missing message during the pause means detection was held
    // back, not that nothing was near.
    T("shark").SetPosition({5, 0, 0});
    const char* ids[] = {"fish", "human", "boat", "boss"};
    tf::Vec3 at[4];
    tf::Quat facing[4];
    for (int i = 0; i < 4; ++i) at[i] = T(ids[i]).Position(), facing[i] = T(ids[i]).Rotation();
    Frames(50);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(T(ids[i]).Position(), at[i]) << ids[i];
        EXPECT_EQ(T(ids[i]).Rotation(), facing[i]) << ids[i];
    }
    EXPECT_EQ(log.Count("Player Has Detected!"), 0);
    tf::Time::SetTimeScale(1);
    Frames(2);
    // Three, because the swimmer, the boat and the boss detect the shark and the fish does not.
    EXPECT_EQ(log.Count("Player Has Detected!"), 3);
    for (int i = 0; i < 4; ++i) EXPECT_NE(T(ids[i]).Position(), at[i]) << ids[i];
}

TEST_F(Creatures, AnEmptyRouteIsReportedAndTheCreatureStaysWhereItIs) {
    for (const char* type : {"FishAI", "HumanAI", "BoatAI", "BigBossAI"}) {
        SCOPED_TRACE(type);
        tf::LogCapture log;
        Load(Level(Creature("it", type, std::string(type) == "BoatAI" ? R"(, "brokenPieces": "@wp2")" : "", R"(, "position": [4, 5, 6])")));
        // The shark is put right on top of the creature, so a detection would be certain if the
        // creature still ran its checks without a route.
        T("shark").SetPosition({4, 5, 6});
        Frames(10);
        // One error over ten frames: the report must not repeat each frame.
        EXPECT_EQ(log.Count(tf::LogLevel::Error, "Waypints Missing!!!"), 1);
        for (const auto& r : log.Records())
            if (r.message == "Waypints Missing!!!") {
                EXPECT_EQ(r.context, "it");
            }
        EXPECT_EQ(T("it").Position(), tf::Vec3(4, 5, 6));
        EXPECT_EQ(log.Count("Player Has Detected!"), 0);
    }
}

// Each scene leaves out one thing its creature needs, and the single error must contain that
// thing's name. The route itself is valid, so a creature that stays still does so because of the
// missing reference.
TEST_F(Creatures, AMissingSceneReferenceIsOneErrorNamingItAndTheCreatureStaysStill) {
    const std::string route = R"(, "waypoints": ["@wp0", "@wp1"])";
    const std::string wreck = R"(, "brokenPieces": "@wp2")";
    const struct {
        const char* what;
        std::string scene;
        const char* named;
    } cases[] = {
        {"fish without a tally", Level(Creature("it", "FishAI", route), "{}", R"("BloodFx": "@blood")"), "SharkStats"},
        {"fish without blood", Level(Creature("it", "FishAI", route), "{}", R"("SharkStats": "@stats")"), "BloodFx"},
        {"swimmer without a tally", Level(Creature("it", "HumanAI", route), "{}", ""), "SharkStats"},
        {"boat without its wreck", Level(Creature("it", "BoatAI", route)), "brokenPieces"},
        {"boss without a driver", R"({"objects": [{"id": "wp0"}, {"id": "wp1", "position": [5, 0, 0]}, )" +
                                      Creature("it", "BigBossAI", route) + "]}",
         "GamePlayHandler"},
        {"fish without references", R"({"objects": [{"id": "wp0"}, {"id": "wp1", "position": [5, 0, 0]}, )" +
                                        Creature("it", "FishAI", route) + "]}",
         "LevelReferences"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tf::LogCapture log;
        Load(c.scene);
        Frames(2);
        // The baseline is taken after two frames, once start-up is over, and the following ten
        // frames must not shift it.
        const tf::Vec3 at = T("it").Position();
        Frames(10);
        // The first count allows a single missing-reference error in the whole run, and the next
        // one ties that error to the expected name.
        EXPECT_EQ(log.Count(tf::LogLevel::Error, ": missing"), 1);
        EXPECT_EQ(log.Count(tf::LogLevel::Error, c.named), 1);
        EXPECT_EQ(T("it").Position(), at);
    }
}

}  // namespace
}  // namespace tftest
