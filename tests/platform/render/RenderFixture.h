/*
 * Gives each test a runtime with a small offscreen renderer attached. The base SetUp has to run
 * before OpenRenderer, which hands the renderer to the runtime; a subclass wanting another size
 * overrides SetUp and keeps that order. The global render settings are reset before and after, so
 * one test's fog or colours do not reach the next.
 */
#pragma once
// A deterministic runtime with a headless renderer (SDL offscreen, Mesa's software renderer).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "support/RuntimeFixture.h"

namespace tftest {

class RenderFixture : public RuntimeFixture {
public:
    void OpenRenderer(int width, int height) {
        tf::RenderSettings::ResetGlobal();
        tf::RegisterRenderComponents(tf::ComponentRegistry::Instance());
        tf::RenderOptions options;
        options.width = width;
        options.height = height;
        options.headless = true;
        std::string error;
        auto system = tf::RenderSystem::Create(options, &error);
        ASSERT_TRUE(system) << error;
        render = &runtime->AddSubsystem(std::move(system));
    }
    void SetUp() override {
        RuntimeFixture::SetUp();
        OpenRenderer(160, 90);
    }
    void TearDown() override {
        RuntimeFixture::TearDown();
        tf::RenderSettings::ResetGlobal();
    }
    /// Where tests leave pictures for a person to look at.
    static std::filesystem::path OutputDir() {
        const char* dir = std::getenv("TIDEFANG_CAPTURE_DIR");
        return dir ? dir : std::filesystem::temp_directory_path() / "tidefang-captures";
    }

    // The runtime owns the system; this pointer is valid only as long as the runtime keeps it.
    tf::RenderSystem* render = nullptr;
};

}  // namespace tftest
