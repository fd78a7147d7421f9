// The shipped gameplay scene draws no surface twice: in no mode do two large, flat, opaque meshes
// lie over each other a hand's breadth apart (one of them would be hidden and drawn for nothing).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "gameplay/LevelModes.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/render/MeshRenderer.h"

namespace tftest {
namespace {

struct Box {
    tf::Vec3 lo{1e30f}, hi{-1e30f};
    float Width() const { return hi.x - lo.x; }
    float Depth() const { return hi.z - lo.z; }
    float Height() const { return hi.y - lo.y; }
};

struct Surface {
    std::string id;
    const tf::SceneObject* mode = nullptr;  // the mode root it belongs to; null: every mode
    Box box;
};

constexpr float kLarge = 20;     // metres across, both ways
constexpr float kFlat = 0.25f;   // height over the smaller width
constexpr float kNear = 1;       // metres between their bottoms and between their tops
constexpr float kCovered = 0.5f;  // share of the smaller footprint the two have in common

// A surface that is large and flat: a floor, a deck, a plane.
bool LargeAndFlat(const Box& b) {
    const float across = std::min(b.Width(), b.Depth());
    return across >= kLarge && b.Height() <= kFlat * across;
}

float SharedFootprint(const Box& a, const Box& b) {
    const float w = std::min(a.hi.x, b.hi.x) - std::max(a.lo.x, b.lo.x);
    const float d = std::min(a.hi.z, b.hi.z) - std::max(a.lo.z, b.lo.z);
    return w > 0 && d > 0 ? w * d : 0;
}

bool Overlap(const Box& a, const Box& b) {
    const float smaller = std::min(a.Width() * a.Depth(), b.Width() * b.Depth());
    return SharedFootprint(a, b) >= kCovered * smaller && std::abs(a.lo.y - b.lo.y) < kNear &&
           std::abs(a.hi.y - b.hi.y) < kNear;
}

// The objects the gameplay driver activates, one per mode.
std::vector<const tf::SceneObject*> ModeRoots(const tf::Runtime& runtime) {
    std::vector<const tf::SceneObject*> out;
    for (const tf::SceneObject* o : runtime.AllObjects())
        if (const auto* modes = o->GetComponent<LevelModes>(); modes && modes->m_ModeObject)
            out.push_back(modes->m_ModeObject.Get());
    return out;
}

// Whether the object shows when its mode root (if any) is active: every other ancestor active.
bool ShowsWithItsMode(const tf::SceneObject& o, const std::vector<const tf::SceneObject*>& roots,
                      const tf::SceneObject*& mode) {
    mode = nullptr;
    for (const tf::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
        const tf::SceneObject& at = t->GetSceneObject();
        if (std::find(roots.begin(), roots.end(), &at) != roots.end()) {
            mode = &at;
            continue;
        }
        if (!at.ActiveSelf()) return false;
    }
    return true;
}

std::vector<Surface> OpaqueSurfaces(const tf::Runtime& runtime, const std::vector<const tf::SceneObject*>& roots) {
    std::vector<Surface> out;
    for (const tf::SceneObject* o : runtime.AllObjects()) {
        const auto* r = o->GetComponent<tf::MeshRenderer>();
        const tf::SceneObject* mode = nullptr;
        if (!r || !r->Enabled() || !r->mesh || r->material.transparent || !ShowsWithItsMode(*o, roots, mode)) continue;
        Surface s{o->Id(), mode, {}};
        for (const tf::MeshVertex& v : r->mesh->vertices) {
            const tf::Vec3 p = o->GetTransform().TransformPoint(v.position);
            s.box.lo = glm::min(s.box.lo, p);
            s.box.hi = glm::max(s.box.hi, p);
        }
        if (LargeAndFlat(s.box)) out.push_back(s);
    }
    return out;
}

TEST(SceneSurfaces, TheOverlapRuleTellsACopyFromNeighbours) {
    const Box floor{{-64, -19, -64}, {64, -13, 64}};
    const struct {
        const char* name;
        Box other;
        bool overlaps;
    } cases[] = {
        {"a copy 0.08 m above", {{-64, -18.92f, -64}, {64, -12.92f, 64}}, true},
        {"a deck above the water", {{-10, 1, -10}, {10, 2, 10}}, false},
        {"a flat plane a few metres up", {{-64, -10, -64}, {64, -9.5f, 64}}, false},
        {"the floor of the next room", {{64, -19, -64}, {192, -13, 64}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Overlap(floor, c.other), c.overlaps) << c.name;
}

TEST(SceneSurfaces, NoTwoLargeOpaqueSurfacesOfAModeLieOverEachOther) {
    tidefang::PrepareHeadlessRun(1);
    tf::RuntimeOptions options;
    options.fixedFrameDuration = 0.02f;
    tf::Runtime runtime(options);
    tidefang::AddHeadlessSubsystems(runtime);
    runtime.LoadSceneNow(tf::Settings::AssetsDir() / "scenes" / "GamePlay.json", "GamePlay", -1);

    const std::vector<const tf::SceneObject*> modes = ModeRoots(runtime);
    ASSERT_EQ(modes.size(), 3u);
    const std::vector<Surface> surfaces = OpaqueSurfaces(runtime, modes);
    for (const tf::SceneObject* mode : modes) {
        std::vector<const Surface*> shown;
        for (const Surface& s : surfaces)
            if (!s.mode || s.mode == mode) shown.push_back(&s);
        EXPECT_FALSE(shown.empty()) << mode->Id() << " has a ground";
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Overlap(shown[i]->box, shown[j]->box))
                    << "in " << mode->Id() << ", " << shown[i]->id << " and " << shown[j]->id << " lie over each other";
    }
    runtime.Shutdown();
}

}  // namespace
}  // namespace tftest
