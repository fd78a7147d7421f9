#pragma once
// A runtime in deterministic mode, stepped by the test, with helpers to load scene text.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneFile.h"

namespace tftest {

class RuntimeFixture : public ::testing::Test {
public:
    static constexpr float kDt = 0.02f;  // one physics step per frame at the default step

    void SetUp() override {
        tf::Input::Reset();
        tf::RuntimeOptions options;
        options.fixedFrameDuration = kDt;
        options.physicsStep = 0.02f;
        runtime = std::make_unique<tf::Runtime>(options);
    }
    void TearDown() override { runtime.reset(); }

    /// Replaces the loaded scenes with this scene text (throws SceneError).
    void LoadScene(const std::string& json, const std::string& name = "Test") {
        runtime->ActivateDocument(*tf::ParseSceneText(json, name + ".json"), name, -1, {});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Frame();
    }

    std::unique_ptr<tf::Runtime> runtime;
};

}  // namespace tftest
