#include "platform/core/JsonText.h"

namespace tf {

namespace {

// The DOM builder, stopped at the first array or object that nests too deep and keeping where
// a syntax or range error happened (the library's range error carries no position otherwise).
template <class J>
class Builder : public nlohmann::detail::json_sax_dom_parser<J> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<J>;
    explicit Builder(J& root) : Base(root, false) {}

    // The depth is counted before the base adds a node, so the tree never grows past the limit;
    // returning false makes the library stop parsing.
    bool start_object(std::size_t n) { return Enter() && Base::start_object(n); }
    bool start_array(std::size_t n) { return Enter() && Base::start_array(n); }
    bool end_object() {
        --m_Depth;
        return Base::end_object();
    }
    bool end_array() {
        --m_Depth;
        return Base::end_array();
    }
    // Hides the base handler: sax_parse calls the handler by its static type, so no virtual
    // function is needed. The stored position counts from 1. For `[1e999]` six bytes are read when
    // the five-byte number fails, giving 6 - 5 + 1 = 2.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        m_OutOfRange = e.id == 406;
        // A number is reported where it starts; a syntax error where reading stopped.
        m_ErrorAt = m_OutOfRange && position >= token.size() ? position - token.size() + 1 : position;
        return false;
    }

    bool tooDeep = false;
    std::size_t m_ErrorAt = 0;
    bool m_OutOfRange = false;

private:
    bool Enter() {
        if (++m_Depth <= MaxJsonDepth) return true;
        tooDeep = true;
        return false;
    }
    int m_Depth = 0;
};

// Where the nesting first passes MaxJsonDepth (strings skipped).
size_t TooDeepAt(std::string_view text) {
    int depth = 0;
    return ScanJsonStructure(text, 0, [&](size_t, char c) {
        if (c == '[' || c == '{') return ++depth <= MaxJsonDepth;
        if (c == ']' || c == '}') --depth;
        return true;
    });
}

}  // namespace

std::string LineAndColumn(std::string_view text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

template <class J>
std::optional<J> Parse(std::string_view text, std::string& error) {
    // The library stops at a NUL as at the end of the text, which would accept what follows it.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error = "holds a NUL byte at " + LineAndColumn(text, nul);
        return std::nullopt;
    }
    J root;
    Builder<J> builder(root);
    bool ok = false;
    try {
        ok = J::sax_parse(text.begin(), text.end(), &builder);
    } catch (const typename J::exception& e) {
        error = std::string("not valid JSON (") + e.what() + ")";
        return std::nullopt;
    }
    if (ok && !builder.is_errored()) return root;
    if (builder.tooDeep) {
        error = "nests arrays and objects deeper than " + std::to_string(MaxJsonDepth) + " levels at " +
                LineAndColumn(text, TooDeepAt(text));
    } else {
        // Back to an offset from 0, with a guard against wrapping below zero.
        const size_t at = builder.m_ErrorAt > 0 ? builder.m_ErrorAt - 1 : 0;
        error = (builder.m_OutOfRange ? "a number out of range at " : "not valid JSON at ") + LineAndColumn(text, at);
    }
    return std::nullopt;
}

std::optional<Json> ParseJsonText(std::string_view text, std::string& error) { return Parse<Json>(text, error); }

std::optional<nlohmann::ordered_json> ParseOrderedJsonText(std::string_view text, std::string& error) {
    return Parse<nlohmann::ordered_json>(text, error);
}

std::string DumpJson(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

bool IsUtf8(std::string_view text) {
    size_t i = 0;
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < text.size()) {
        const unsigned char c = byte(i);
        // n is the number of continuation bytes and cp the code point built from them: E2 82 AC
        // starts with cp 2, then gives 0x82 and 0x20AC.
        size_t n;
        unsigned cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07;
        } else {
            return false;
        }
        for (size_t k = 1; k <= n; ++k) {
            // The bounds test must come first, as a sequence may be cut off by the end of the
            // text.
            if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

}  // namespace tf
