#pragma once
// JSON text from outside (scene files, scripts, settings, records, HTTP bodies) and JSON text
// written out (logs, dumps). Every way a document can be bad comes back as a message, never as
// an exception, and output never fails on bytes that are not UTF-8.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tf {

using Json = nlohmann::json;

/// Arrays and objects nest at most this deep in a document from outside: deeper ones are refused
/// before anything walks them recursively.
inline constexpr int MaxJsonDepth = 256;

/// Parses `text` as exactly one JSON document. On failure returns nothing and sets `error` to what
/// was wrong and where ("not valid JSON at line 2, column 7"); a NUL byte, a number beyond a
/// double and nesting deeper than MaxJsonDepth are failures too.
std::optional<Json> ParseJsonText(std::string_view text, std::string& error);

/// The same, keeping the members of objects in the order of the text.
std::optional<nlohmann::ordered_json> ParseOrderedJsonText(std::string_view text, std::string& error);

/// "line L, column C" of a byte offset in `text`.
std::string LineAndColumn(std::string_view text, size_t byte);

/// Serialises `value`; bytes that are not UTF-8 are written as U+FFFD instead of failing.
std::string DumpJson(const Json& value, int indent = -1);

/// True when `text` is valid UTF-8.
bool IsUtf8(std::string_view text);

/// Walks `text` from `from` without parsing it: calls `visit(offset, c)` for each bracket
/// ('[', ']', '{', '}') and comma outside strings (escapes stepped over) until `visit` returns
/// false. Returns where it stopped, or the text's size. For reading damaged text a piece at a time.
template <class Visit>
size_t ScanJsonStructure(std::string_view text, size_t from, Visit visit) {
    bool inString = false;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == ']' || c == '{' || c == '}' || c == ',') {
            if (!visit(i, c)) return i;
        }
    }
    return text.size();
}

}  // namespace tf
