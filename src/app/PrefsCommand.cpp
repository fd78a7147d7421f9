#include "app/PrefsCommand.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/ToolArgs.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace {

constexpr const char* Usage = "usage: tidefang prefs list [--data-dir DIR] | tidefang prefs get KEY [--data-dir DIR]";

constexpr ToolVerb Verbs[] = {{"list", ""}, {"get", "KEY"}};

// Strings are written as JSON so that any byte in a value stays on its one line.
std::string Show(const tf::PrefsStore::Value& value) {
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
    // throw. The quotes also keep types apart in a listing: the text 7 shows as "7" and the
    // integer as 7.
    if (const auto* text = std::get_if<std::string>(&value))
        return nlohmann::json(*text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return std::to_string(std::get<long long>(value));
}

}  // namespace

int PrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string problem;
    const std::optional<ToolCall> parsed = ParseToolCall(args, Verbs, problem);
    if (!parsed) {
        err << "prefs: " << problem << " (" << Usage << ")\n";
        return 2;
    }
    const std::filesystem::path file = parsed->dataDir / tf::PrefsStore::FileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        err << "prefs: no preferences in " << parsed->dataDir.string() << "\n";
        return 1;
    }
    {
        // The store reports an unusable file through the log; that is a failure of the command.
        tf::LogCapture capture;
        auto store = tf::PrefsStore::OpenReadOnly(parsed->dataDir);
        if (capture.Count(tf::LogLevel::Error, "prefs:") > 0) return 1;
        if (parsed->verb == "list") {
            for (const auto& [key, value] : store->Entries())
                out << nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << " = "
                    << Show(value) << "\n";
            return 0;
        }
        auto it = store->Entries().find(parsed->operand);
        if (it == store->Entries().end()) {
            err << "prefs: no entry " << parsed->operand << "\n";
            return 1;
        }
        // A single value is printed raw, as a script reading it wants it.
        if (const auto* text = std::get_if<std::string>(&it->second))
            out << *text << "\n";
        else
            out << std::get<long long>(it->second) << "\n";
    }
    return 0;
}
