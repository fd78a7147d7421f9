/*
 * Carries a run from command-line words, or from ready options, to a process exit code.
 * RunArguments parses and hands over to Run, which makes the plan, answers help or version, and
 * otherwise starts the game run, steps it until it is over and returns what Finish gives. Rejected
 * options and a failed start both leave through Fail, with one line on standard error and code 2.
 */
#include "app/Runner.h"

#include <cstdio>

#include "app/GameRun.h"
#include "app/GameRegistration.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Runtime.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/hud/HudMarker.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/timeline/CutscenePlayer.h"
#include "platform/ui/UiSystem.h"

namespace tidefang {

void RegisterAllComponents() {
    tf::ComponentRegistry& registry = tf::ComponentRegistry::Instance();
    tf::AudioSystem::RegisterComponents(registry);
    tf::RegisterPhysicsComponents(registry);
    tf::RegisterAnimComponents(registry);
    tf::RegisterFxComponents(registry);
    tf::RegisterTimelineComponents(registry);
    tf::RegisterNavComponents(registry);
    tf::RegisterRenderComponents(registry);
    tf::RegisterUiComponents(registry);
    tf::RegisterHudComponents(registry);
    RegisterGameComponents(registry);
}

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "tidefang: %s\n", message.c_str());
    return 2;
}

}  // namespace

int RunArguments(const std::vector<std::string>& args) {
    try {
        // Only the parser's UsageError gets as far as this catch; Run handles the plan's own, so a
        // caller that passes options directly gets the same message and code.
        return Run(ParseCommandLine(args));
    } catch (const UsageError& e) {
        return Fail(e.what());
    }
}

int Run(const RunOptions& options) {
    RunPlan plan;
    try {
        plan = MakeRunPlan(options);
    } catch (const UsageError& e) {
        return Fail(e.what());
    }
    // Must come before GameRun::Start: for help and version MakeRunPlan returns early, with the
    // data folder, screen and clock not decided.
    if (plan.showUsage) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (plan.showVersion) {
        std::printf("tidefang %s\n", tf::Application::ProjectVersion().c_str());
        return 0;
    }
    std::string error;
    // A null result means that the start failed and `error` holds the reason. PaceFrame runs only
    // after a step that leaves the run going, so the last step is not paced.
    const std::unique_ptr<GameRun> run = GameRun::Start(plan, error);
    if (!run) return Fail(error);
    while (run->Step()) run->Runtime().PaceFrame();
    return run->Finish();
}

}  // namespace tidefang
