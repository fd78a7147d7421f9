#pragma once
// The front-end screens as the game runs them: every component registered, the shipped assets,
// an in-memory store, fresh ad simulators, the desktop Android emulation (whose toasts and shares
// the tests read), silent audio and forced reachability. Buttons are pressed with real touches
// at their centres.

#include <memory>
#include <string>

#include "app/Runner.h"
#include "audio/AudioManager.h"
#include "foundation/GameData.h"
#include "monetization/AdmobLogs.h"
#include "monetization/MonetizationManager.h"
#include "platform/ads/AdsSystem.h"
#include "platform/ads/PrimaryAdSimulator.h"
#include "platform/ads/SecondaryAdSimulator.h"
#include "platform/android/AndroidDesktop.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTransform.h"
#include "support/RuntimeFixture.h"

namespace tftest {

using Progress = DataManagementX::DataBase<GameData>;

class ScreensFixture : public RuntimeFixture {
public:
    void SetUp() override {
        tf::Settings::Reset();
        tf::Settings::SetAssetsDir(TIDEFANG_ASSETS_DIR);
        tf::Prefs::OpenInMemory();
        tf::Application::ResetForRun();
        tf::Application::SetHeadless(true);
        tf::Screen::SetSize(1280, 720);
        tf::Screen::SetDpi(96);
        tf::Application::ForceReachability("online");
        Progress::Unload();
        AudioManager::IsSfxOn = true;
        AudioManager::IsMusicOn = true;
        AdmobLogs::LogsEnabled = false;
        desktop = std::make_shared<tf::AndroidDesktop>();
        desktop->SetClock([] { return 0.0; });  // toasts never expire: the test reads them all
        tf::AndroidBridge::SetCurrent(desktop);
        primary = std::make_shared<tf::PrimaryAdSimulator>();
        secondary = std::make_shared<tf::SecondaryAdSimulator>();
        tf::PrimaryAdSdk::SetCurrent(primary);
        tf::SecondaryAdSdk::SetCurrent(secondary);
        tidefang::RegisterAllComponents();
        RuntimeFixture::SetUp();
        tf::AudioEngineSettings audio;
        audio.device = tf::AudioDevice::Null;
        runtime->AddSubsystem(std::make_unique<tf::AudioSystem>(audio));
        tf::AdsSystem::Of(*runtime);
    }
    void TearDown() override {
        RuntimeFixture::TearDown();
        tf::PrimaryAdSdk::SetCurrent(nullptr);
        tf::SecondaryAdSdk::SetCurrent(nullptr);
        tf::AndroidBridge::SetCurrent(nullptr);
        Progress::Unload();
        tf::Application::ResetForRun();
        tf::Prefs::Close();
        tf::Settings::Reset();
        AudioManager::IsSfxOn = true;
        AudioManager::IsMusicOn = true;
    }

    /// A new run of the game: fresh runtime, store, simulators and bridge.
    void Restart() {
        TearDown();
        SetUp();
    }

    /// Starts the game in a shipped scene, as `--scene name` does.
    void Open(const std::string& name) { runtime->LoadSceneNow(tf::SceneFileFor(name), name, tf::Scenes::IndexOf(name)); }
    std::string Scene() const { return tf::Scenes::Active().name; }

    tf::SceneObject& Object(const std::string& id) const {
        tf::SceneObject* o = runtime->FindById(id);
        if (!o) throw std::runtime_error("no object \"" + id + "\"");
        return *o;
    }
    template <class T>
    T& Get(const std::string& id) const {
        T* c = Object(id).GetComponent<T>();
        if (!c) throw std::runtime_error("\"" + id + "\" has no " + std::string(T::StaticTypeName));
        return *c;
    }
    bool Active(const std::string& id) const { return Object(id).ActiveInHierarchy(); }

    /// A finger down at the object's centre for one frame, then up (two frames in all).
    void Press(const std::string& id) {
        const auto rect = tf::ScreenRectOf(Object(id), static_cast<float>(tf::Screen::Width()),
                                           static_cast<float>(tf::Screen::Height()));
        if (!rect) throw std::runtime_error("\"" + id + "\" has no screen rectangle");
        tf::Input::QueueTouchDown(7, {rect->x + rect->width / 2, rect->y + rect->height / 2});
        Frames(1);
        tf::Input::QueueTouchUp(7);
        Frames(1);
    }
    /// The back key (Escape) in the next frame.
    void Back() {
        tf::Input::QueueBack();
        Frames(1);
    }
    /// Frames until `done` holds, at most `limit`; returns how many ran.
    template <class Done>
    int FramesUntil(Done done, int limit = 2000) {
        int n = 0;
        while (!done() && n < limit) {
            runtime->Frame();
            ++n;
        }
        return n;
    }

    std::shared_ptr<tf::AndroidDesktop> desktop;
    std::shared_ptr<tf::PrimaryAdSimulator> primary;
    std::shared_ptr<tf::SecondaryAdSimulator> secondary;
};

}  // namespace tftest
