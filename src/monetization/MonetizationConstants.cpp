/*
 * Stores each flag as an integer preference and builds each link once in a function-local static.
 * The flag getters and setters all go through one read helper and one write helper, so the 1-or-0
 * encoding is decided in one place. The version check stores text instead and compares it with the
 * running version.
 */
#include "monetization/MonetizationConstants.h"

#include "platform/core/Application.h"
#include "platform/core/Settings.h"
#include "platform/prefs/Prefs.h"

namespace {

// A key that was never written yields 0, so every flag starts out false.
bool ReadFlag(std::string_view key) { return tf::Prefs::GetInt(key, 0) == 1; }

void WriteFlag(std::string_view key, bool value) {
    tf::Prefs::SetInt(key, value ? 1 : 0);
    tf::Prefs::Save();
}

}  // namespace

const std::string& MonetizationConstants::PrivacyPolicyLink() {
    static const std::string link =
        tf::Settings::GetString("monetization", "privacyPolicyLink", "https://korvo.example.com/privacy-policy");
    return link;
}

const std::string& MonetizationConstants::RateUsLink() {
    static const std::string link = "https://" +
                                    tf::Settings::GetString("monetization", "storeHost", "apps.example.com") +
                                    "/store/apps/details?id=" + tf::Application::PackageIdentifier();
    return link;
}

bool MonetizationConstants::RemoveAds() { return ReadFlag(ADS_REMOVED); }
void MonetizationConstants::SetRemoveAds(bool value) { WriteFlag(ADS_REMOVED, value); }
bool MonetizationConstants::PolicyAccepted() { return ReadFlag(POLICY_ACCEPTED); }
void MonetizationConstants::SetPolicyAccepted(bool value) { WriteFlag(POLICY_ACCEPTED, value); }
bool MonetizationConstants::PersonalizedAds() { return ReadFlag(PERSONALIZED_ADS); }
void MonetizationConstants::SetPersonalizedAds(bool value) { WriteFlag(PERSONALIZED_ADS, value); }

bool MonetizationConstants::IsNewVersion() {
    const std::string version = tf::Application::Version();
    // The test is inequality, not order: with "1.2" stored, running "1.3" returns true once and
    // stores it, and going back to "1.2" returns true again.
    if (tf::Prefs::GetString(IS_NEWER_VERSION, "Null") == version) return false;
    tf::Prefs::SetString(IS_NEWER_VERSION, version);
    tf::Prefs::Save();
    return true;
}
