/*
 * Splits a URL query into parameters and turns them into command-line options, throwing UsageError
 * at the first one it cannot accept. Option values are handed on as text; only switches are
 * interpreted here. A parameter that names a URL yields both an option with a fixed local path and
 * a FetchedFile tying that path to the address. NameAddresses uses those records to put the
 * parameter and address back into messages.
 */
#include "web/WebArguments.h"

#include <set>

#include "app/CommandLine.h"

namespace tidefang::web {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A plus becomes a space, so a literal plus must arrive as %2B. Escapes yield single bytes: %2F
// gives 2 * 16 + 15 = 47, a slash.
std::string Decode(std::string_view text, std::string_view what) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // Both digits must exist: in "a%4" the escape starts at index 1, and 1 + 2 is not
            // below the size 3, so it is refused without reading past the end.
            const int hi = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
            const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) throw UsageError(std::string(what) + ": a broken %-escape");
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Parameters that are switches: present means on; "1"/"true"/"yes" too, "0"/"false"/"no" off.
bool Switch(const std::string& name, const std::string& value, bool given) {
    // A bare name means on, but "autoplay=" counts as given with an empty value and ends in the
    // error below.
    if (!given || value == "1" || value == "true" || value == "yes") return true;
    if (value == "0" || value == "false" || value == "no") return false;
    throw UsageError(name + ": must be 1, true or yes (on), 0, false or no (off), not \"" + value + "\"");
}

}  // namespace

WebArguments ParseQuery(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    WebArguments out;
    std::set<std::string> seen;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        // Splitting comes before decoding, so %26 and %3D inside a value stay data. Only the first
        // '=' divides: "input=a?x=1" has the value "a?x=1".
        const std::string name = Decode(pair.substr(0, eq), "a parameter's name");
        const bool given = eq != std::string_view::npos;
        const std::string value = given ? Decode(pair.substr(eq + 1), name) : std::string();
        // Names are compared after decoding, so "%73eed" counts as a repeat of "seed".
        if (!seen.insert(name).second) throw UsageError(name + ": given twice");
        auto needValue = [&] {
            if (value.empty()) throw UsageError(name + ": needs a value (" + name + "=...)");
        };
        auto option = [&](const char* flag) {
            needValue();
            out.args.insert(out.args.end(), {flag, value});
        };
        if (name == "scene") {
            option("--scene");
        } else if (name == "seed") {
            option("--seed");
        } else if (name == "dt") {
            option("--dt");
        } else if (name == "frames") {
            option("--frames");
        } else if (name == "window") {
            option("--window");
        } else if (name == "input" || name == "replay" || name == "ads") {
            needValue();
            const char* file = name == "input" ? kInputFile : name == "replay" ? kReplayFile : kAdsFile;
            out.args.insert(out.args.end(), {"--" + name, file});
            out.fetched.push_back({name, value, file});
        } else if (name == "record") {
            if (Switch(name, value, given)) out.args.insert(out.args.end(), {"--record", kRecordFile});
        } else if (name == "dump") {
            if (Switch(name, value, given)) out.args.insert(out.args.end(), {"--dump", kDumpFile});
        } else if (name == "digest") {
            option("--digest");
        } else if (name == "autoplay") {
            if (Switch(name, value, given)) out.args.push_back("--autoplay");
        } else if (name == "offline") {
            if (Switch(name, value, given)) out.args.push_back("--offline");
        } else if (name == "log") {
            out.logToConsole = Switch(name, value, given);
        } else {
            throw UsageError(name + ": unknown parameter (see docs/web.md)");
        }
    }
    return out;
}

std::string NameAddresses(std::string message, const std::vector<FetchedFile>& fetched) {
    for (const FetchedFile& f : fetched) {
        const std::string named = f.parameter + "=" + f.address;
        // The search resumes behind the inserted text; an address that itself contains the path
        // would otherwise be replaced again without end.
        for (size_t at = message.find(f.file); at != std::string::npos; at = message.find(f.file, at + named.size()))
            message.replace(at, f.file.size(), named);
    }
    return message;
}

}  // namespace tidefang::web
