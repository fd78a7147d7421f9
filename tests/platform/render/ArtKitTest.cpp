// The procedural art kit: every catalogue mesh is well formed, and scene files name them.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFixture.h"
#include "platform/scene/ComponentRegistry.h"

namespace tftest {
namespace {

// Checks the catalogue's meshes at three levels: their raw vertices, scene JSON that names them,
// and the pose a renderer works out for a given time. The plain tests read meshes straight from
// MeshCatalogue::Find and need no runtime. The MeshScenes tests go through a runtime with the
// render components registered, but open no renderer, so nothing here is drawn.
TEST(ArtKit, EveryCatalogueMeshIsAFiniteTriangleListInsideItsBounds) {
    const auto names = tf::MeshCatalogue::Names();
    ASSERT_GE(names.size(), 20u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const tf::MeshPtr mesh = tf::MeshCatalogue::Find(name);
        // Stops the whole test at the first name that has no mesh, since every check after it
        // dereferences the pointer.
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh, tf::MeshCatalogue::Find(name)) << "built once and shared";
        ASSERT_FALSE(mesh->vertices.empty());
        EXPECT_EQ(mesh->vertices.size() % 3, 0u);
        int degenerate = 0;
        for (size_t i = 0; i < mesh->vertices.size(); i += 3) {
            const auto& a = mesh->vertices[i].position;
            const auto& b = mesh->vertices[i + 1].position;
            const auto& c = mesh->vertices[i + 2].position;
            for (const auto* v : {&mesh->vertices[i], &mesh->vertices[i + 1], &mesh->vertices[i + 2]}) {
                ASSERT_TRUE(std::isfinite(v->position.x) && std::isfinite(v->position.y) && std::isfinite(v->position.z));
                // The sphere has to hold a vertex with its full deform offset added, not just its
                // rest position. The 1e-3 allows for rounding.
                EXPECT_LE(glm::length(v->position + v->deform - mesh->boundsCenter), mesh->boundsRadius + 1e-3f);
                EXPECT_TRUE(v->color.r >= 0 && v->color.r <= 1 && v->color.g >= 0 && v->color.g <= 1 && v->color.b >= 0 &&
                            v->color.b <= 1);
            }
            // The cross product's length is twice the triangle's area, so two equal corners, or
            // three in a line, give about zero and are counted.
            if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) ++degenerate;
        }
        EXPECT_EQ(degenerate, 0);
    }
    EXPECT_EQ(tf::MeshCatalogue::Find("Submarine"), nullptr);
}

TEST(ArtKit, CreaturesCarryTheirPoseWeights) {
    // The shark's tail sways and its jaw drops; the swimmer's limbs kick in turn.
    const auto weights = [](const char* name) {
        // Both start at zero, so lo cannot rise above 0 nor hi fall below it. A mesh without
        // deform yields zeros and fails every bound below.
        tf::Vec3 lo(0), hi(0);
        for (const auto& v : tf::MeshCatalogue::Find(name)->vertices) {
            lo = glm::min(lo, v.deform);
            hi = glm::max(hi, v.deform);
        }
        return std::pair{lo, hi};
    };
    EXPECT_GT(weights("Shark").second.x, 0.3f);
    EXPECT_GT(weights("Shark").second.y, 0.2f);
    // The swimmer needs both signs in z: offsets of one sign alone would move all its limbs the
    // same way.
    EXPECT_LT(weights("Swimmer").first.z, -0.1f);
    EXPECT_GT(weights("Swimmer").second.z, 0.1f);
    EXPECT_GT(weights("Kelp").second.x, 0.5f);
}

TEST(ArtKit, TheSharkIsCountershadedDarkBackOverAWhiteBelly) {
    // Faces by where they look: the back and the upper flanks dark, only the underside pale, so
    // that the shark does not read as a white shape from behind or against the surface.
    const tf::Mesh& shark = *tf::MeshCatalogue::Find("Shark");
    tf::Vec3 up(0), down(0);
    int ups = 0, downs = 0;
    for (size_t i = 0; i < shark.vertices.size(); i += 3) {
        const tf::Vec3& a = shark.vertices[i].position;
        // The winding order decides which way a face looks, so a reversed triangle on the back
        // would count as belly. Normalising needs a nonzero area, which the first test checks for
        // every mesh.
        const tf::Vec3 n = glm::normalize(glm::cross(shark.vertices[i + 1].position - a, shark.vertices[i + 2].position - a));
        // Only faces within 60 degrees of straight up or down keep their direction; a steeper one
        // gets 0 and is sorted by height below.
        const float y = std::abs(n.y) > 0.5f ? n.y : 0;  // two-sided fins count by their colour's side alone
        // A flank with n.y 0.4 becomes 0: with its first corner at height 0.2 it joins the back,
        // at 0.1 it joins neither sum.
        if (y > 0 || (y == 0 && a.y > 0.15f)) {
            up += shark.vertices[i].color;
            ++ups;
        } else if (y < 0) {
            down += shark.vertices[i].color;
            ++downs;
        }
    }
    // These must stop the test, as both counts are divisors below, and an average over a handful
    // of faces would say little.
    ASSERT_GT(ups, 50);
    ASSERT_GT(downs, 50);
    const float back = (up / static_cast<float>(ups)).g, belly = (down / static_cast<float>(downs)).g;
    EXPECT_LT(back, 0.4f);
    // The gap matters as well as the level: a back at 0.3 needs a belly above 0.55.
    EXPECT_GT(belly - back, 0.25f);
    EXPECT_GT(shark.rim, 0) << "the shark's silhouette has its rim light";
    EXPECT_EQ(tf::MeshCatalogue::Find("Rock")->rim, 0);
}

class MeshScenes : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The scene text names its component types as strings, so they have to be registered
        // before a test loads one.
        tf::RegisterRenderComponents(tf::ComponentRegistry::Instance());
    }
};

TEST_F(MeshScenes, SceneFilesNameMeshesAndRefuseUnknownOnes) {
    LoadScene(R"({"objects": [{"id": "s", "components": [{"type": "MeshRenderer", "mesh": "mesh:Shark",
                  "material": {"color": [1, 0.5, 0.5], "texture": "Sand", "transparent": true}}]}]})");
    auto* r = runtime->FindById("s")->GetComponent<tf::MeshRenderer>();
    EXPECT_EQ(r->mesh->name, "Shark");
    EXPECT_TRUE(r->material.transparent);
    EXPECT_TRUE(r->material.lit) << "a setting left out keeps its default";
    // Each entry is spliced in as raw JSON, quotes included: a prefixed name not in the catalogue,
    // a known name without its prefix, and a number where a string belongs.
    for (const char* bad : {R"("mesh:Submarine")", R"("Shark")", "3"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(LoadScene(std::string(R"({"objects": [{"id": "s", "components": [{"type": "MeshRenderer", "mesh": )") + bad +
                               "}]}]}"),
                     tf::SceneError);
    }
    // The refused scenes reuse the id "s", so a loader that dropped the old scene before checking
    // the new one would not give back the same component.
    EXPECT_EQ(runtime->FindById("s")->GetComponent<tf::MeshRenderer>(), r) << "a refused file changes nothing";
}

TEST_F(MeshScenes, APoseOverridesTheIdleMotionUntilCleared) {
    auto* r = tf::CreateObject("fish").AddComponent<tf::MeshRenderer>();
    r->swaySpeed = 1;
    EXPECT_NE(r->PoseAt(0.1).tailSway, r->PoseAt(0.35).tailSway) << "idle motion sways";
    EXPECT_TRUE(r->SetPoseChannel("jawOpen", 0.7f));
    EXPECT_FALSE(r->SetPoseChannel("wingFlap", 1));
    EXPECT_FLOAT_EQ(r->PoseAt(0.1).jawOpen, 0.7f);
    // Only jawOpen was set, yet the tail stops changing with time too: one channel is enough to
    // switch off the idle motion as a whole.
    EXPECT_FLOAT_EQ(r->PoseAt(0.1).tailSway, r->PoseAt(0.35).tailSway);
    r->ClearPose();
    EXPECT_FLOAT_EQ(r->PoseAt(0.1).jawOpen, 0);
}

}  // namespace
}  // namespace tftest
