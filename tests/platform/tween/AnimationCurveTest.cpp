// Animation curves: Hermite segments, wrap modes, presets and the scene-file codec.

#include <gtest/gtest.h>

#include "platform/scene/ComponentRegistry.h"
#include "platform/tween/AnimationCurve.h"

namespace {

using tf::AnimationCurve;
using tf::CurveWrap;
using tf::Keyframe;

// Checks how animation curves evaluate between and beyond their keys, how they handle key order,
// and how they convert to and from scene JSON. The codec tests go through Read, which fills a
// default curve from a JSON value and lets the codec's exceptions reach the caller. NoRefs
// supplies the read context the codec requires and resolves every object id to null, as a curve is
// built from numbers and names alone. Valid input is compared as whole curves or JSON values, bad
// input by the path in the thrown FieldError.
struct NoRefs : tf::ReadContext {
    tf::SceneObject* FindObject(std::string_view) const override { return nullptr; }
};

AnimationCurve Read(const tf::Json& j) {
    AnimationCurve c;
    tf::Codec<AnimationCurve>::Read(j, c, NoRefs{});
    return c;
}

TEST(AnimationCurve, EvaluatesHermiteSegments) {
    // With both values and the in tangent weighted at half way, the result is 0.5 * 1 - 0.125 * 3
    // = 0.125, so the steep arrival pulls the middle below 0.5.
    const AnimationCurve steep({{0, 0, 0, 0}, {1, 1, 3, 0}});
    struct Case {
        const char* name;
        // A reference, so the curves are named locals that outlive the table.
        const AnimationCurve& curve;
        float t, expected;
    };
    const AnimationCurve linear = AnimationCurve::Linear();
    const AnimationCurve ease = AnimationCurve::EaseInOut();
    const AnimationCurve scaled = AnimationCurve::Linear(2, 10, 4, 20);
    const Case cases[] = {
        {"linear start", linear, 0, 0},       {"linear quarter", linear, 0.25f, 0.25f},
        {"linear end", linear, 1, 1},         {"ease middle", ease, 0.5f, 0.5f},
        {"ease starts slow", ease, 0.25f, 0.15625f},
        {"ease ends slow", ease, 0.75f, 0.84375f},
        {"in tangent bends the segment", steep, 0.5f, 0.125f},
        {"span and offset", scaled, 3, 15},   {"before the first key clamps", scaled, 0, 10},
        {"after the last key clamps", scaled, 9, 20},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.name;
}

TEST(AnimationCurve, WrapModesRepeatOutsideTheKeys) {
    // The arguments run start time, start value, end time, end value: two seconds long, rising
    // from 0 to 1.
    AnimationCurve c = AnimationCurve::Linear(0, 0, 2, 1);
    c.preWrapMode = CurveWrap::PingPong;
    c.postWrapMode = CurveWrap::Loop;
    EXPECT_NEAR(c.Evaluate(2.5f), 0.25f, 1e-5f) << "loop starts over";
    EXPECT_NEAR(c.Evaluate(5), 0.5f, 1e-5f);
    // Mirroring reads time 0.5, hence 0.25; looping would read time 1.5 and give 0.75. At -3 both
    // modes give 0.5, so this line is the one that tells them apart.
    EXPECT_NEAR(c.Evaluate(-0.5f), 0.25f, 1e-5f) << "ping-pong mirrors before the start";
    EXPECT_NEAR(c.Evaluate(-3), 0.5f, 1e-5f) << "and turns back again";
}

TEST(AnimationCurve, DegenerateCurvesAndKeyOrder) {
    // Without keys the value is 0; a single key gives its own value at times other than its own
    // too.
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0);
    EXPECT_EQ(AnimationCurve({{1, 7, 0, 0}}).Evaluate(-4), 7);

    AnimationCurve c({{1, 1, 0, 0}, {0, 0, 0, 0}});
    ASSERT_EQ(c.Length(), 2);
    EXPECT_EQ(c.Keys()[0].time, 0) << "keys are sorted by time";
    // AddKey returns the index the key was sorted into, or -1 when it is refused. The refused key
    // must leave the curve as it was, so the value at 0.5 is still 2, not 3.
    EXPECT_EQ(c.AddKey({0.5f, 2, 0, 0}), 1);
    EXPECT_EQ(c.AddKey({0.5f, 3, 0, 0}), -1) << "two keys may not share a time";
    EXPECT_NEAR(c.Evaluate(0.5f), 2, 1e-6f);
}

TEST(AnimationCurveCodec, ReadsListsObjectsAndPresets) {
    // The keys arrive in reverse order and without some tangents: they are sorted on reading, and
    // a missing tangent becomes 0.
    const AnimationCurve list = Read(tf::Json::parse(R"([{"time": 1, "value": 2, "inTangent": 0.5}, {"time": 0, "value": 1}])"));
    ASSERT_EQ(list.Length(), 2);
    EXPECT_EQ(list.Keys()[1], (Keyframe{1, 2, 0.5f, 0}));

    const AnimationCurve object = Read(tf::Json::parse(
        R"({"postWrapMode": "pingPong", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}], "preWrapMode": "loop"})"));
    EXPECT_EQ(object.preWrapMode, CurveWrap::Loop);
    EXPECT_EQ(object.postWrapMode, CurveWrap::PingPong) << "wrap modes survive keys read after them";

    // The text converts straight to a JSON string value here; nothing is parsed, so it needs no
    // inner quotes.
    EXPECT_EQ(Read("curve:EaseInOut"), AnimationCurve::EaseInOut());
    EXPECT_EQ(Read("curve:Linear"), AnimationCurve::Linear());
}

TEST(AnimationCurveCodec, WritesWhatItReads) {
    // The texts cover the three written forms: a preset name, a bare key list, and an object when
    // a wrap mode has to be kept. Each spells out every field, since the written JSON must equal
    // the input, not merely read back the same.
    for (const char* text : {R"("curve:Linear")",
                             R"([{"time": 0, "value": 0, "inTangent": 0, "outTangent": 1.5}, {"time": 2, "value": 1, "inTangent": -1, "outTangent": 0}])",
                             R"({"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}], "preWrapMode": "clamp", "postWrapMode": "loop"})"}) {
        const tf::Json j = tf::Json::parse(text);
        const tf::Json written = tf::ToJson(Read(j));
        EXPECT_EQ(written, j) << text;
        EXPECT_EQ(Read(written), Read(j)) << text;
    }
    AnimationCurve edited = AnimationCurve::Linear();
    edited.AddKey({0.5f, 0.9f, 0, 0});
    EXPECT_TRUE(tf::ToJson(edited).is_array()) << "an edited preset is written as keys";
}

TEST(AnimationCurveCodec, RefusesBadCurvesWithAPath) {
    struct Case {
        const char* text;
        const char* path;
    };
    // A missing field or repeated time is reported at the key, with the later of two equal times
    // blamed. An unknown or mistyped field is reported at the field itself, and a fault of the
    // whole value has an empty path.
    const Case cases[] = {
        {R"([{"time": 0}])", "[0]"},
        {R"([{"value": 0}])", "[0]"},
        {R"([{"time": 0, "value": 0, "slope": 1}])", "[0].slope"},
        {R"([{"time": 0, "value": "x"}])", "[0].value"},
        {R"([{"time": 0, "value": 0}, {"time": 0, "value": 1}])", "[1]"},
        {R"({"keys": [], "postWrapMode": "bounce"})", ".postWrapMode"},
        {R"({"preWrapMode": "loop"})", ""},
        {R"({"keys": [], "extra": 1})", ".extra"},
        {R"("curve:Wobbly")", ""},
        {R"("Linear")", ""},
        {R"(3)", ""},
    };
    for (const Case& c : cases) {
        try {
            Read(tf::Json::parse(c.text));
            // Reached only if Read returned without throwing; an exception of another type passes
            // the handler below and fails the test as well.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const tf::FieldError& e) {
            EXPECT_EQ(e.path, c.path) << c.text << ": " << e.message;
            EXPECT_FALSE(e.message.empty());
        }
    }
}

}  // namespace
