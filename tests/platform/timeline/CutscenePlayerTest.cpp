// Cut-scene player: keyframe interpolation, activation intervals, playback control and bindings.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/timeline/CutscenePlayer.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

using tf::CutscenePlayer;
using tf::Timeline;

// Content that breaks the timeline rules throws tf::TimelineAssetError, which the test of bad
// timelines relies on; the text itself must be valid JSON.
tf::TimelinePtr Parse(const char* json) { return Timeline::Parse(tf::Json::parse(json), "Test"); }

// In degrees, as in the "rotation" of the keys.
float Yaw(const tf::Quat& q) { return tf::Math::EulerAngles(q).y; }

class CutsceneTest : public RuntimeFixture {
public:
    // Registration lets the scene files in these tests name "CutscenePlayer" as a component type;
    // tests that add the player in code do not go through that name.
    void SetUp() override {
        RuntimeFixture::SetUp();
        tf::RegisterTimelineComponents(tf::ComponentRegistry::Instance());
    }
    // A player bound to "target" for track "T".
    CutscenePlayer& Make(tf::TimelinePtr timeline, tf::SceneObject& target) {
        // The player belongs to its new object in the runtime, and the caller gets a reference to
        // it. It is not started: the caller runs Play or Evaluate. The timeline must name its
        // track "T", or the binding has nothing to drive.
        auto* p = runtime->CreateObject("player").AddComponent<CutscenePlayer>();
        p->timeline = std::move(timeline);
        p->bindings = {{"T", &target}};
        return *p;
    }
};

TEST_F(CutsceneTest, LinearKeysInterpolatePositionAndRotation) {
    auto tl = Parse(R"({"duration": 3, "tracks": [{"name": "T", "type": "transform", "interpolation": "linear", "keys": [
        {"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]},
        {"time": 2, "position": [10, 0, 0], "rotation": [0, 90, 0]}]}]})");
    const struct {
        // At 0.5 s a quarter of the 2 s between the keys has passed: 10 * 0.25 = 2.5 and 90 * 0.25
        // = 22.5. At 3 s, past the last key, its values hold.
        float time, x, yaw;
    } cases[] = {{0, 0, 0}, {0.5f, 2.5f, 22.5f}, {1, 5, 45}, {2, 10, 90}, {3, 10, 90}};
    for (const auto& c : cases) {
        tf::Vec3 p;
        tf::Quat q;
        tl->Tracks()[0].Sample(c.time, p, q);
        EXPECT_NEAR(p.x, c.x, 1e-4f) << c.time;
        EXPECT_NEAR(Yaw(q), c.yaw, 1e-2f) << c.time;
    }
}

TEST_F(CutsceneTest, SmoothKeysPassThroughKeysWithoutJumps) {
    auto tl = Timeline::Load("Intro");
    const auto& track = *tl->FindTrack("Camera");
    // A smooth curve must still meet its keys exactly, not just pass near them.
    for (const auto& key : track.keys) {
        tf::Vec3 p;
        tf::Quat q;
        track.Sample(key.time, p, q);
        EXPECT_NEAR(tf::Math::Distance(p, key.position), 0, 1e-4f) << key.time;
        EXPECT_LT(tf::Math::Angle(q, key.rotation), 0.05f) << key.time;
    }
    // Dense samples: small steps everywhere (no kink or flip), unit rotations, eased start.
    tf::Vec3 last;
    tf::Quat lastQ;
    // The first step is measured from time 0, so the start of the curve is covered too.
    track.Sample(0, last, lastQ);
    float maxStep = 0, maxTurn = 0;
    // 600 steps of 0.01 s cover the 6 s of the timeline, the end included.
    for (int i = 1; i <= 600; ++i) {
        tf::Vec3 p;
        tf::Quat q;
        track.Sample(i * 0.01f, p, q);
        maxStep = std::max(maxStep, tf::Math::Distance(p, last));
        maxTurn = std::max(maxTurn, tf::Math::Angle(q, lastQ));
        // Blended rotations can lose their unit length, and the object would then be drawn
        // distorted.
        EXPECT_NEAR(glm::length(q), 1, 1e-4f);
        last = p, lastQ = q;
    }
    // At 0.01 s a step, this allows at most 20 units a second; a jump between two keys would go
    // beyond it.
    EXPECT_LT(maxStep, 0.2f);
    EXPECT_LT(maxTurn, 1.0f);
    tf::Vec3 early;
    tf::Quat unused;
    track.Sample(0.01f, early, unused);
    // Less than 0.01 units in the first 0.01 s, an average below 1 unit a second.
    EXPECT_LT(tf::Math::Distance(early, track.keys[0].position), 0.01f);  // starts from rest
}

TEST_F(CutsceneTest, ActivationFollowsIntervals) {
    auto& target = runtime->CreateObject("prop");
    // Starts switched off, so being active at 1 s can only come from the track.
    target.SetActive(false);
    auto& player = Make(Parse(R"({"duration": 5, "tracks": [{"name": "T", "type": "activation", "intervals": [[1, 2], [3, 5]]}]})"),
                        target);
    const struct {
        double time;
        // An interval includes its start and leaves out its end: on at 1, off at 2. The end of the
        // timeline is the exception, so the interval [3, 5] still holds at 5, and an object meant
        // to stay on does not go off at the last moment.
        bool active;
    } cases[] = {{0, false}, {1, true}, {1.5, true}, {2, false}, {2.9, false}, {3.2, true}, {5, true}};
    for (const auto& c : cases) {
        // Applies the state for the given time directly; neither Play nor a frame is needed.
        player.Evaluate(c.time);
        EXPECT_EQ(target.ActiveSelf(), c.active) << c.time;
    }
}

TEST_F(CutsceneTest, PlayAdvancesInGameTimeAndStopReverts) {
    // The camera starts far from the first key and the title inactive, so what the timeline does
    // to them is easy to tell from where they began.
    LoadScene(R"({"objects": [
      {"id": "cam", "position": [100, 100, 100]},
      {"id": "title", "active": false},
      {"id": "cut", "components": [{"type": "CutscenePlayer", "timeline": "timeline:Intro",
        "bindings": [{"track": "Camera", "target": "@cam"}, {"track": "Title", "target": "@title"}]}]}]})");
    auto* player = runtime->FindById("cut")->GetComponent<CutscenePlayer>();
    auto& cam = runtime->FindById("cam")->GetTransform();
    auto& title = *runtime->FindById("title");
    EXPECT_DOUBLE_EQ(player->Duration(), 6);
    EXPECT_FALSE(player->IsPlaying());

    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    // Checked before any frame: Play itself applies time 0, so the camera is not seen at its old
    // place first.
    EXPECT_NEAR(tf::Math::Distance(cam.Position(), {0, 12, -30}), 0, 1e-4f);  // placed at once
    Frames(50);
    // 50 frames of 0.02 s make 1 s.
    EXPECT_NEAR(player->Time(), 1.0, 1e-4);
    EXPECT_TRUE(title.ActiveSelf());
    // The player follows game time, so with a scale of 0 ten more frames leave it at 1 s.
    tf::Time::SetTimeScale(0);
    Frames(10);
    EXPECT_NEAR(player->Time(), 1.0, 1e-4);
    // Must be back at 1 before the second Play, which would otherwise not advance at all.
    tf::Time::SetTimeScale(1);

    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Time(), 0);
    EXPECT_FALSE(title.ActiveSelf());  // given back its own flag

    player->Play();
    // 301 frames make 6.02 s, just past the 6 s of the timeline, so the player ends by itself.
    Frames(301);
    EXPECT_FALSE(player->IsPlaying());
    // After the end the two tracks differ: the camera stays where the last key put it, while the
    // title gets back the inactive state it had before.
    EXPECT_NEAR(tf::Math::Distance(cam.Position(), {6, 2, 12}), 0, 1e-3f);  // the last key holds
    EXPECT_FALSE(title.ActiveSelf());
}

TEST_F(CutsceneTest, KeepLeavesActivationAsTheTimelineLeftIt) {
    auto& target = runtime->CreateObject("prop");
    auto& player = Make(Parse(R"({"duration": 1, "tracks": [{"name": "T", "type": "activation", "intervals": [[0.2, 0.5]],
                                   "afterPlay": "keep"}]})"),
                        target);
    player.Play();
    // The interval starts at 0.2 s, so Play switches the object off at once, although it was
    // active before.
    EXPECT_FALSE(target.ActiveSelf());
    Frames(60);
    EXPECT_FALSE(player.IsPlaying());
    // 60 frames make 1.2 s, past the end. Without "afterPlay": "keep" the object would get back
    // the active state it had before Play.
    EXPECT_FALSE(target.ActiveSelf());
}

TEST_F(CutsceneTest, PlayerDeactivatedByItsOwnTrackStopsCleanly) {
    auto& holder = runtime->CreateObject("holder");
    auto* player = holder.AddComponent<CutscenePlayer>();
    player->timeline = Parse(R"({"duration": 2, "tracks": [{"name": "T", "type": "activation", "intervals": [[0, 0.5]]}]})");
    // The player drives the object it sits on, so its own track can disable it in the middle of an
    // update.
    player->bindings = {{"T", &holder}};
    player->Play();
    // 30 frames make 0.6 s, enough to pass the end of the interval at 0.5 s.
    Frames(30);  // at 0.5 s the track switches its own object off, which disables the player
    EXPECT_FALSE(player->IsPlaying());
    // Being disabled stops the player, and stopping gives the object back the state it had before
    // Play. It ends up active, but no longer playing.
    EXPECT_TRUE(holder.ActiveSelf());  // reverted when the player stopped
}

TEST_F(CutsceneTest, PlayOnEnableAndBindingReports) {
    // Created before the scene is loaded, because "playOnEnable" starts the player, and with it
    // the reports, during the load.
    tf::LogCapture log;
    LoadScene(R"({"objects": [
      {"id": "cam"},
      {"id": "cut", "components": [{"type": "CutscenePlayer", "timeline": "timeline:Intro", "playOnEnable": true,
        "bindings": [{"track": "Camera", "target": "@cam"}, {"track": "Nope", "target": "@cam"}]}]}]})");
    auto* player = runtime->FindById("cut")->GetComponent<CutscenePlayer>();
    // Bindings that do not match are warnings and do not keep the timeline from playing: "Nope"
    // names a track that is not there, and the track "Title" has no target.
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(log.Count(tf::LogLevel::Warning, "timeline: \"Intro\" has no track \"Nope\""), 1);
    EXPECT_EQ(log.Count(tf::LogLevel::Warning, "track \"Title\" of \"Intro\" has no binding"), 1);

    auto* bare = runtime->CreateObject("bare").AddComponent<CutscenePlayer>();
    // Without a timeline Play logs a message and leaves the player stopped; the duration then
    // reads 0.
    bare->Play();
    EXPECT_FALSE(bare->IsPlaying());
    EXPECT_EQ(bare->Duration(), 0);
    EXPECT_EQ(log.Count("timeline: Play without a timeline"), 1);
}

TEST_F(CutsceneTest, BadTimelinesNameWhatIsWrong) {
    // Each expected text is a fragment that may stand anywhere in the message. Two keys at the
    // same 0.5 s are refused too: times must grow from key to key, or the blend between them would
    // divide by zero time.
    const struct {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"tracks": []})", "missing \"duration\""},
        {R"({"duration": -1})", "duration: must not be negative"},
        {R"({"duration": 1, "tracks": [{"name": "A", "type": "sound"}]})", "tracks[0].type"},
        {R"({"duration": 1, "tracks": [{"name": "A", "type": "transform", "keys": [{"time": 2, "position": [0, 0, 0]}]}]})",
         "outside the timeline's duration"},
        {R"({"duration": 1, "tracks": [{"name": "A", "type": "transform", "keys": [{"time": 0.5, "position": [0, 0, 0]},
            {"time": 0.5, "position": [1, 0, 0]}]}]})",
         "key times must increase"},
        {R"({"duration": 1, "tracks": [{"name": "A", "type": "activation", "intervals": [[0.5, 0.2]]}]})", "start < end"},
        {R"({"duration": 1, "tracks": [{"name": "A", "type": "activation", "intervals": []}, {"name": "A", "type": "activation", "intervals": []}]})",
         "duplicate track"},
    };
    for (const auto& c : cases) {
        try {
            Parse(c.json);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const tf::TimelineAssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // Here the bad timeline name comes from a component setting, so it is reported as an error of
    // the scene file. A name that leads out of the timeline directory is refused.
    EXPECT_THROW(LoadScene(R"({"objects": [{"id": "c", "components": [{"type": "CutscenePlayer", "timeline": "timeline:../x"}]}]})"),
                 tf::SceneError);
}

}  // namespace
}  // namespace tftest
