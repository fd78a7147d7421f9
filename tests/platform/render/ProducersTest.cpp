// What other kinds put in the picture through the renderer's producers: live particles and timed
// debug lines.

#include <gtest/gtest.h>

#include "platform/fx/ParticleBillboards.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/nav/DebugDraw.h"
#include "platform/nav/DebugLines.h"
#include "platform/render/RenderFixture.h"
#include "platform/scene/ComponentRegistry.h"

namespace tftest {
namespace {

// Runs a particle system and a timed debug line through the headless renderer and compares its
// frame statistics with what should be alive. The two Show calls connect particles and lines to
// the renderer, then frames are run once with both alive and once after the emitter is switched
// off and the line has run out.
class Producers : public RenderFixture {};

TEST_F(Producers, ParticlesAndDebugLinesReachThePictureWhileTheyLive) {
    tf::ComponentRegistry::Instance().Register<tf::ParticleSystem>();
    tf::ShowParticlesAsBillboards();
    tf::ShowDebugLines();
    tf::CreateObject("camera").AddComponent<tf::Camera>()->clearMode = tf::CameraClearMode::SolidColor;
    auto& emitter = tf::CreateObject("emitter");
    emitter.GetTransform().SetPosition({0, 0, 3});
    auto* ps = emitter.AddComponent<tf::ParticleSystem>();
    ps->emissionRate = 60;
    ps->startSpeed = 0;
    // Long enough that no particle dies during the test, so the final zero comes from disabling
    // the emitter.
    ps->startLifetime = 10;
    ps->shape = tf::ParticleShape::Point;
    ps->Play();
    tf::DebugDraw::Line({-1, 1, 3}, {1, 1, 3}, {0, 0, 1, 1}, 0.5f);
    Frames(10);
    EXPECT_EQ(render->LastStats().billboards, ps->ParticleCount());
    EXPECT_GT(ps->ParticleCount(), 0);
    EXPECT_EQ(render->LastStats().lines, 1);

    emitter.SetActive(false);
    Frames(30);  // past the line's half second
    EXPECT_EQ(render->LastStats().billboards, 0) << "a disabled system shows nothing";
    EXPECT_EQ(render->LastStats().lines, 0) << "the line expired";
}

}  // namespace
}  // namespace tftest
