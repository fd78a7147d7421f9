// Every front-end component placed alone with its default settings runs without a crash; those
// that need references name the object and the settings once and stay inert.

#include "frontend/LoadingHandler.h"
#include "frontend/MainMenuHandler.h"
#include "frontend/MenuBackKey.h"
#include "frontend/MenuPanel.h"
#include "frontend/MenuSettings.h"
#include "frontend/PrivacyPolicyBase.h"
#include "platform/core/Log.h"
#include "frontend/screens/ScreensFixture.h"

namespace tftest {
namespace {

using Alone = ScreensFixture;

// Adds each component by itself to an empty scene in a fresh run, keeps the frames going through a
// press of the back key, then checks the logged errors and the scene name.
TEST_F(Alone, EachComponentRunsWithItsDefaultsAndNamesWhatIsMissing) {
    const struct {
        const char* type;
        std::function<void(tf::SceneObject&)> add;
        const char* error;  ///< the one error line expected, or empty
    } cases[] = {
        {"PrivacyPolicyBase", [](tf::SceneObject& o) { o.AddComponent<PrivacyPolicyBase>(); },
         "PrivacyPolicyBase on \"alone\": setting not set: PolicyPanel"},
        {"LoadingHandler", [](tf::SceneObject& o) { o.AddComponent<LoadingHandler>(); },
         "LoadingHandler on \"alone\": setting not set: loadingImg"},
        {"MainMenuHandler", [](tf::SceneObject& o) { o.AddComponent<MainMenuHandler>(); }, ""},
        {"MenuPanel", [](tf::SceneObject& o) { o.AddComponent<MenuPanel>()->Close(); }, ""},
        {"MenuBackKey", [](tf::SceneObject& o) { o.AddComponent<MenuBackKey>(); }, ""},
        {"MenuSettings",
         [](tf::SceneObject& o) {
             // Both toggles are called before the component's first frame. The audio switches are
             // static, and the fixture's TearDown puts them back to true.
             auto* s = o.AddComponent<MenuSettings>();
             s->ToggleMusic();
             s->ToggleSfx();
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Restart();
        LoadScene(R"({"objects": []})");
        // Opened after the scene load, so lines logged by the load itself are not counted.
        tf::LogCapture log;
        c.add(tf::CreateObject("alone"));
        Frames(2);
        tf::Input::QueueBack();
        // 400 frames of 0.02 s are 8 s of game time, which gives a delayed scene load time to show
        // itself.
        Frames(400);
        int errors = 0;
        for (const auto& r : log.Records()) errors += r.level == tf::LogLevel::Error;
        // An empty string begins with its terminator and so means no error at all. Otherwise the
        // total of one and the text match below together rule out a second, different error.
        EXPECT_EQ(errors, *c.error ? 1 : 0);
        if (*c.error) {
            EXPECT_EQ(log.Count(tf::LogLevel::Error, c.error), 1);
        }
        EXPECT_EQ(Scene(), "Test") << "nothing loads another scene";
    }
}

}  // namespace
}  // namespace tftest
