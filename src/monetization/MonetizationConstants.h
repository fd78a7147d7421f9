#pragma once
// The monetization subsystem's preference keys, its two web links and the stored flags.
//
// The flags keep no copy: every read goes to the preferences store and every write saves it at
// once, so a value set in one scene is seen by later scenes and by the next run. Only a stored 1
// reads as true. The key strings are part of the stored format and must never change.

#include <string>
#include <string_view>

class MonetizationConstants {
public:
    MonetizationConstants() = delete;

    static constexpr std::string_view URL_JSON_KEY = "URL_JSON_KEY";
    static constexpr std::string_view ADMOB_LOGS_ENABLED = "ADMOB_LOGS_ENABLED";
    static constexpr std::string_view ADS_REMOVED = "ADS_REMOVED";
    static constexpr std::string_view POLICY_ACCEPTED = "POLICY_ACCEPTED";
    static constexpr std::string_view PERSONALIZED_ADS = "PERSONALIZED_ADS";
    static constexpr std::string_view IS_NEWER_VERSION = "IS_NEWER_VERSION";

    /// The privacy-policy page (setting "monetization.privacyPolicyLink"); read once per process.
    static const std::string& PrivacyPolicyLink();
    /// The game's app-details page in the app store: "https://<monetization.storeHost>
    /// /store/apps/details?id=" followed by the running application's package identifier.
    /// Formed once per process.
    static const std::string& RateUsLink();

    static bool RemoveAds();
    static void SetRemoveAds(bool value);
    static bool PolicyAccepted();
    static void SetPolicyAccepted(bool value);
    static bool PersonalizedAds();
    static void SetPersonalizedAds(bool value);

    /// True the first time it is read under a new application version (and on the first run);
    /// it then stores that version and saves the store.
    static bool IsNewVersion();
};
