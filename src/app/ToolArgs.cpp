#include "app/ToolArgs.h"

#include "platform/prefs/Prefs.h"

std::optional<ToolArgs> ParseToolArgs(const std::vector<std::string>& args, std::string& problem) {
    ToolArgs parsed;
    bool dirGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data-dir") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                problem = "--data-dir needs a folder";
                return std::nullopt;
            }
            if (dirGiven) {
                problem = "--data-dir given twice";
                return std::nullopt;
            }
            parsed.dataDir = args[++i];
            dirGiven = true;
        } else if (args[i].starts_with("--")) {
            problem = "unknown option " + args[i];
            return std::nullopt;
        } else {
            parsed.words.push_back(args[i]);
        }
    }
    if (!dirGiven) parsed.dataDir = tf::Prefs::DefaultDataDir();
    if (parsed.words.empty()) {
        problem = "missing command";
        return std::nullopt;
    }
    return parsed;
}

std::optional<ToolCall> ParseToolCall(const std::vector<std::string>& args, std::span<const ToolVerb> verbs,
                                      std::string& problem) {
    const std::optional<ToolArgs> tool = ParseToolArgs(args, problem);
    if (!tool) return std::nullopt;
    const std::vector<std::string>& words = tool->words;
    for (const ToolVerb& verb : verbs) {
        if (words[0] != verb.name) continue;
        const std::size_t wanted = verb.operand.empty() ? 1 : 2;
        if (words.size() != wanted) {
            problem = verb.operand.empty() ? words[0] + " takes no arguments"
                                           : words[0] + " needs exactly one " + std::string(verb.operand);
            return std::nullopt;
        }
        return ToolCall{words[0], wanted == 2 ? words[1] : std::string(), tool->dataDir};
    }
    problem = "unknown command " + words[0];
    return std::nullopt;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) return std::filesystem::equivalent(a, b, ec);
    const auto ca = std::filesystem::weakly_canonical(a, ec);
    if (ec) return false;
    const auto cb = std::filesystem::weakly_canonical(b, ec);
    return !ec && ca == cb;
}
