/*
 * Turns the JSON text of the --ads option into the settings of both simulated ad networks, and can
 * install simulators that use them. Loading reads the file and hands its text to the parser, where
 * a Reader walks the document and fills an AdSimConfig that starts from the struct defaults, so
 * members left out keep those values. An unknown member or a value of the wrong type or range ends
 * the parse with a SceneError that names its path, so no half-read configuration is returned.
 * Installing is a separate step that takes the finished configuration.
 */
#include "platform/ads/AdSimConfig.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/ads/PrimaryAdSimulator.h"
#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/ads/SecondaryAdSimulator.h"
#include "platform/scene/SceneFile.h"

namespace tf {

namespace {

using nlohmann::json;

// Holds the file name by reference for its error messages, so a Reader must not outlive the string
// it was made from.
struct Reader {
    const std::string& file;

    [[noreturn]] void Fail(const std::string& path, const std::string& message) const {
        throw SceneError(file, path, message);
    }
    // Hands back the same object it checked, so a caller can take begin() from the result and
    // compare it with end() of its own argument.
    const json& Object(const json& j, const std::string& path) const {
        if (!j.is_object()) Fail(path, "must be an object");
        return j;
    }
    float Seconds(const json& j, const std::string& path) const {
        if (!j.is_number()) Fail(path, "must be a number of seconds");
        const double v = j.get<double>();
        if (!(v >= 0 && v <= 86400)) Fail(path, "must be between 0 and 86400 seconds");
        return static_cast<float>(v);
    }
    // Changes only the fields whose members appear, so the behaviour passed in supplies the rest:
    // over a default with latency 2, {"fill": false} keeps the 2. With formats false, "format"
    // falls through to the unknown member error.
    void Behaviour(const json& j, const std::string& path, AdBehaviour& b, bool formats) const {
        for (auto it = Object(j, path).begin(); it != j.end(); ++it) {
            const std::string at = path + "." + it.key();
            const json& v = it.value();
            if (it.key() == "fill") {
                if (!v.is_boolean()) Fail(at, "must be true or false");
                b.fill = v.get<bool>();
            } else if (it.key() == "latency") {
                b.latency = Seconds(v, at);
            } else if (it.key() == "duration") {
                b.duration = Seconds(v, at);
            } else if (it.key() == "sequence") {
                if (!v.is_array()) Fail(at, "must be an array of \"fill\" and \"nofill\"");
                // An entry's list replaces the one copied from the default: ["nofill"] there and
                // ["fill"] here leave one outcome, not two.
                b.sequence.clear();
                for (size_t i = 0; i < v.size(); ++i) {
                    const std::string s = v[i].is_string() ? v[i].get<std::string>() : "";
                    if (s != "fill" && s != "nofill") Fail(at + "[" + std::to_string(i) + "]", "must be \"fill\" or \"nofill\"");
                    b.sequence.push_back(s == "fill");
                }
            } else if (it.key() == "format" && formats) {
                const std::string f = v.is_string() ? v.get<std::string>() : "";
                if (f == "interstitial") b.format = AdFormat::Interstitial;
                else if (f == "rewarded") b.format = AdFormat::Rewarded;
                else Fail(at, "must be \"interstitial\" or \"rewarded\"");
            } else if (it.key() == "show") {
                // hasThen looks at this object alone, so an entry that gives just "after" is
                // refused even if the default already has a "then". An entry that gives just
                // "then" keeps the default's delay.
                bool hasThen = false;
                for (auto s = Object(v, at).begin(); s != v.end(); ++s) {
                    const std::string sat = at + "." + s.key();
                    if (s.key() == "after") {
                        b.after = Seconds(s.value(), sat);
                    } else if (s.key() == "then") {
                        const std::string a = s.value().is_string() ? s.value().get<std::string>() : "";
                        if (a == "close") b.then = AdScriptAction::Close;
                        else if (a == "skip") b.then = AdScriptAction::Skip;
                        else if (a == "finish") b.then = AdScriptAction::Finish;
                        else Fail(sat, "must be \"close\", \"skip\" or \"finish\"");
                        hasThen = true;
                    } else {
                        Fail(sat, "unknown member");
                    }
                }
                if (!hasThen) Fail(at, "needs \"then\"");
            } else {
                Fail(at, "unknown member");
            }
        }
    }
    void Network(const json& j, const std::string& path, const char* entriesName, AdNetworkConfig& n, bool formats) const {
        Object(j, path);
        // The default first, so that entries start from it whatever the member order.
        if (auto d = j.find("default"); d != j.end()) Behaviour(*d, path + ".default", n.defaults, formats);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string at = path + "." + it.key();
            if (it.key() == "default") continue;
            if (it.key() == "initLatency") {
                n.initLatency = Seconds(it.value(), at);
            } else if (it.key() == entriesName) {
                for (auto e = Object(it.value(), at).begin(); e != it.value().end(); ++e) {
                    // A copy for each entry, so that what one unit or placement changes does not
                    // reach the defaults or its neighbours.
                    AdBehaviour b = n.defaults;
                    Behaviour(e.value(), at + "." + e.key(), b, formats);
                    n.entries[e.key()] = std::move(b);
                }
            } else {
                Fail(at, "unknown member");
            }
        }
    }
};

}  // namespace

AdSimConfig ParseAdSimConfig(std::string_view text, const std::string& fileName) {
    Reader r{fileName};
    std::string error;
    const std::optional<json> parsed = ParseJsonText(text, error);
    if (!parsed) r.Fail("", error);
    const json& doc = *parsed;
    AdSimConfig config;
    for (auto it = r.Object(doc, "").begin(); it != doc.end(); ++it) {
        if (it.key() == "primary") r.Network(it.value(), "primary", "units", config.primary, false);
        else if (it.key() == "secondary") r.Network(it.value(), "secondary", "placements", config.secondary, true);
        else r.Fail(it.key(), "unknown member");
    }
    return config;
}

AdSimConfig LoadAdSimConfig(const std::filesystem::path& file) {
    std::string text, error;
    if (!ReadWholeFile(file, text, error)) throw SceneError(file.string(), "", error);
    return ParseAdSimConfig(text, file.string());
}

void InstallAdSimulators(const AdSimConfig& config) {
    // The primary simulator is held by a shared_ptr from the start because it links its ads to
    // itself through weak_from_this(). A new one also starts with its clock and load counts at
    // zero.
    PrimaryAdSdk::SetCurrent(std::make_shared<PrimaryAdSimulator>(config.primary));
    SecondaryAdSdk::SetCurrent(std::make_shared<SecondaryAdSimulator>(config.secondary));
}

}  // namespace tf
