/*
 * Sets up one ad test from the outside in: process-wide services first, then the runtime, then
 * simulators and components when the test asks for them. A test calls Simulate, then MakeFacade,
 * then runs frames and reads the results from the simulators, the desktop's toasts or the
 * components. The services are static, so both SetUp and TearDown put them back, and nothing leaks
 * from one test into the next.
 */
#pragma once
// A runtime with the ad façade, its two networks (over fresh simulators), an in-memory store,
// forced reachability and the desktop Android emulation, whose toasts the tests read.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "monetization/AdComponents.h"
#include "monetization/AdmobLogs.h"
#include "monetization/MonetizationConstants.h"
#include "monetization/MonetizationManager.h"
#include "platform/ads/PrimaryAdSimulator.h"
#include "platform/ads/SecondaryAdSimulator.h"
#include "platform/android/AndroidDesktop.h"
#include "platform/core/Application.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/ComponentRegistry.h"
#include "support/RuntimeFixture.h"

namespace tftest {

class AdsFixture : public RuntimeFixture {
public:
    void SetUp() override {
        tf::Settings::Reset();
        tf::Prefs::OpenInMemory();
        tf::Application::ResetForRun();
        // Forced, so that the result does not depend on the network of the machine running the
        // tests.
        tf::Application::ForceReachability("online");
        AdmobLogs::LogsEnabled = false;
        desktop = std::make_shared<tf::AndroidDesktop>();
        desktop->SetClock([] { return 0.0; });  // toasts never expire: the test reads them all
        tf::AndroidBridge::SetCurrent(desktop);
        // Registered before the base set-up, so the ad components are known by the time the
        // runtime exists.
        RegisterAdComponents(tf::ComponentRegistry::Instance());
        RuntimeFixture::SetUp();
    }
    void TearDown() override {
        // The base goes down first: whatever it destroys still finds the SDKs, the bridge and the
        // prefs in place.
        RuntimeFixture::TearDown();
        tf::PrimaryAdSdk::SetCurrent(nullptr);
        tf::SecondaryAdSdk::SetCurrent(nullptr);
        tf::AndroidBridge::SetCurrent(nullptr);
        tf::Application::ResetForRun();
        tf::Prefs::Close();
        tf::Settings::Reset();
        AdmobLogs::LogsEnabled = false;
    }

    /// Fresh simulators of this behaviour for both networks.
    void Simulate(const tf::AdNetworkConfig& primaryConfig, const tf::AdNetworkConfig& secondaryConfig) {
        // The fixture keeps its own references, so a test can go on reading the simulators after
        // the runtime has shut down.
        primary = std::make_shared<tf::PrimaryAdSimulator>(primaryConfig);
        secondary = std::make_shared<tf::SecondaryAdSimulator>(secondaryConfig);
        tf::PrimaryAdSdk::SetCurrent(primary);
        tf::SecondaryAdSdk::SetCurrent(secondary);
    }

    /// The façade with three tiers whose units are "<placement><tier>" (b0, m1, i2, r0, ...).
    MonetizationManager& MakeFacade(int tiers = 3) {
        data = std::make_shared<ServerData>();
        tf::SceneObject& root = tf::CreateObject("ads");
        admob = root.AddComponent<AdmobMonetization>();
        admob->TestAds = false;
        // Emptied first, so that a tier's index in the list equals the digit in its unit names:
        // entry 1 holds b1, m1, i1 and r1.
        admob->ecpmAdmob.clear();
        for (int i = 0; i < tiers; ++i) {
            auto* tier = tf::CreateObject("tier" + std::to_string(i), &root.GetTransform()).AddComponent<EcpmBasedAdmob>();
            const std::string n = std::to_string(i);
            tier->m_BannerID = "b" + n;
            tier->m_MrecID = "m" + n;
            tier->m_InterstitialID = "i" + n;
            tier->m_RewardedID = "r" + n;
            // The tiers and the façade share one ServerData, so a test that changes `data` changes
            // it for both.
            tier->SData = data;
            admob->ecpmAdmob.emplace_back(tier);
        }
        zevra = root.AddComponent<ZevraMonetization>();
        zevra->GameID = "game";
        check = root.AddComponent<CheckForAPI>();
        facade = root.AddComponent<MonetizationManager>();
        // Wired by hand, as no scene file is loaded to fill these references.
        facade->AdmobAds = admob;
        facade->ZevraAds = zevra;
        facade->APICheck = check;
        facade->SData = data;
        return *facade;
    }

    std::vector<std::string> Toasts() const {
        std::vector<std::string> texts;
        // Length is folded into the text, so one string comparison checks both.
        for (const auto& t : desktop->ActiveToasts()) texts.push_back(t.text + (t.isLong ? " (long)" : ""));
        return texts;
    }
    /// Loads made by the primary network for this unit.
    int LoadsOf(const std::string& unit) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise. Simulate must have run, or `primary`
        // is null.
        for (const auto& l : primary->Loads()) n += l.adUnitId == unit;
        return n;
    }

    std::shared_ptr<tf::AndroidDesktop> desktop;
    std::shared_ptr<tf::PrimaryAdSimulator> primary;
    std::shared_ptr<tf::SecondaryAdSimulator> secondary;
    std::shared_ptr<ServerData> data;
    // Not owned: these belong to the scene objects made in MakeFacade, are null before it and
    // dangle once the runtime has destroyed those objects.
    AdmobMonetization* admob = nullptr;
    ZevraMonetization* zevra = nullptr;
    CheckForAPI* check = nullptr;
    MonetizationManager* facade = nullptr;
};

}  // namespace tftest
