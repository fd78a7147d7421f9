/*
 * Keeps the best completion time of each level in one JSON preference, and turns times into stars
 * and display text. Best and Record both go through ReadStored, which parses the key again only
 * when its content has changed; Record then edits a copy of the table and writes the whole key
 * back. The stored text is cut into elements here rather than taken from one JSON parse, so that
 * sound entries survive in a damaged text. Star limits come from a separate data file, read on
 * first use.
 */
#include "foundation/BestTimes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/prefs/Prefs.h"

namespace BestTimes {

namespace {

using Table = std::array<std::array<std::optional<float>, GameData::LevelCount>, ModeCount>;

// Must pass before mode and level are cast to std::size_t: a negative index would become a huge
// one.
bool InRange(int mode, int level) { return mode >= 0 && mode < ModeCount && level >= 0 && level < GameData::LevelCount; }

// Seconds as they will be held (a float), when inside the times a level can take: 1e-50 would be
// held as 0 and 1e300 as infinity.
std::optional<float> Held(double seconds) {
    // The double first: a float cannot be made of what lies beyond its range.
    if (!(seconds >= MinSeconds && seconds <= MaxSeconds)) return std::nullopt;  // NaN fails too
    const float held = static_cast<float>(seconds);
    if (!(held >= MinSeconds && held <= MaxSeconds)) return std::nullopt;
    return held;
}
// Only a JSON number counts: a string such as "12.5" is refused, not converted.
std::optional<float> Held(const tf::Json& v) { return v.is_number() ? Held(v.get<double>()) : std::nullopt; }

// "from 0.05 to 360000": the times Held allows, for the warnings.
std::string HeldRange() {
    char text[64];
    std::snprintf(text, sizeof text, "from %g to %g", static_cast<double>(MinSeconds), static_cast<double>(MaxSeconds));
    return text;
}

// A half-open range of offsets into the whole stored text, kept as offsets so that a warning can
// give the line and column.
struct Span {
    std::size_t begin = 0, end = 0;
};

// The span without its outer white space. The result is a view into `text` itself, which Read
// relies on to turn a row back into an offset.
std::string_view Text(std::string_view text, Span s) {
    while (s.begin < s.end && std::isspace(static_cast<unsigned char>(text[s.begin]))) ++s.begin;
    while (s.end > s.begin && std::isspace(static_cast<unsigned char>(text[s.end - 1]))) --s.end;
    return text.substr(s.begin, s.end - s.begin);
}

// The elements of the array whose '[' is at `open`. Strings and nested arrays and objects are
// stepped over however deep, so one damaged element never costs the others; an array the text
// ends inside gives what it holds.
std::vector<Span> Elements(std::string_view text, std::size_t open) {
    std::vector<Span> out;
    std::size_t start = open + 1;
    int depth = 0;
    bool closed = false;
    // Only commas and closers at depth 0 belong to this array. For "[1, 2]" the comma pushes {1,2}
    // and moves `start` to 3, then the ']' pushes {3,5}.
    tf::ScanJsonStructure(text, start, [&](std::size_t i, char c) {
        if (c == '[' || c == '{') {
            ++depth;
        } else if (depth > 0) {
            if (c == ']' || c == '}') --depth;
        } else {
            // A blank piece counts as an element except in an empty array: "[]" gives none, while
            // "[1,]" gives a blank second one. Positions are levels, so a blank must not shift
            // those after it.
            if (c == ',' || !out.empty() || !Text(text, {start, i}).empty()) out.push_back({start, i});
            if (c != ',') {
                closed = true;  // the array's end
                return false;
            }
            start = i + 1;
        }
        return true;
    });
    // The text ended inside the array: "[1, 2" still gives the 2, while "[1," gives only the 1.
    if (!closed && !Text(text, {start, text.size()}).empty()) out.push_back({start, text.size()});
    return out;
}

// Where the "modes" array opens, or npos.
std::size_t ModesArray(std::string_view text) {
    // Searched as plain text because the document may not parse. A "modes" with no colon after it
    // is a value rather than a key, so the search goes on; the first one with a colon decides,
    // array or not.
    for (std::size_t at = text.find("\"modes\""); at != std::string_view::npos; at = text.find("\"modes\"", at + 1)) {
        std::size_t i = at + 7;
        const auto skip = [&] {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        };
        skip();
        if (i >= text.size() || text[i] != ':') continue;
        ++i;
        skip();
        return i < text.size() && text[i] == '[' ? i : std::string_view::npos;
    }
    return std::string_view::npos;
}

// The parser's reason without its place, which would be counted from the entry, not the key.
std::string Reason(std::string error) {
    if (const std::size_t at = error.rfind(" at line "); at != std::string::npos) error.resize(at);
    return error;
}

struct Reading {
    Table table;
    bool damaged = false;  // something stored was not kept: the text is set aside before a rewrite
};

// The parse of the whole text only tells whether it is valid; the values come from the spans in
// either case. In {"modes": [[12.5, 1x, 30]]} level 1 is dropped with a warning, and levels 0 and
// 2 keep 12.5 and 30.
Reading Read(const std::string& text) {
    Reading r;
    const std::string where = std::string("best times: stored ") + Key;
    std::string docError, error;
    const bool valid = tf::ParseJsonText(text, docError).has_value();
    const std::size_t open = ModesArray(text);
    if (open == std::string::npos) {
        tf::Log::Warning(where + (valid ? " has no \"modes\" array" : ": " + docError) + "; starting with none");
        r.damaged = true;
        return r;
    }
    // Text that is not valid JSON counts as damaged even if each entry reads well, for instance
    // when only the last brace is missing.
    r.damaged = !valid;
    bool unreadableEntry = false;  // which tells why the text is not JSON
    const std::vector<Span> modes = Elements(text, open);
    for (std::size_t m = 0; m < modes.size() && m < ModeCount; ++m) {
        const std::string_view row = Text(text, modes[m]);
        // A null mode has no times yet, which is not damage.
        if (row == "null") continue;
        if (!row.starts_with('[')) {
            tf::Log::Warning(where + ": mode " + std::to_string(m) + " is not an array; dropped");
            r.damaged = true;
            continue;
        }
        // `row` points into `text`, so the difference of the two pointers is the offset of its
        // '['.
        const std::vector<Span> levels = Elements(text, static_cast<std::size_t>(row.data() - text.data()));
        for (std::size_t l = 0; l < levels.size() && l < GameData::LevelCount; ++l) {
            const std::string entry = where + ": mode " + std::to_string(m) + " level " + std::to_string(l);
            const auto v = tf::ParseJsonText(Text(text, levels[l]), error);
            if (!v) {
                tf::Log::Warning(entry + " cannot be read (" + Reason(error) + ", " +
                                 tf::LineAndColumn(text, levels[l].begin) + "); dropped");
                r.damaged = unreadableEntry = true;
            } else if (!v->is_null()) {
                r.table[m][l] = Held(*v);
                if (r.table[m][l]) continue;
                tf::Log::Warning(entry + " is " + v->dump() + ", not a number of seconds " + HeldRange() + "; dropped");
                r.damaged = true;
            }
        }
    }
    // Given only when no entry was reported as unreadable, since such a warning already explains
    // why the text is not JSON.
    if (!valid && !unreadableEntry) {
        tf::Log::Warning(where + ": " + docError + "; every entry that can still be read is kept");
    }
    return r;
}

// The key as last read, so that its warnings are given once however often it is looked at.
struct Stored : tf::RunState {
    bool read = false, present = false;
    std::string text;
    Reading reading;
};

// A store that is not open reads as an absent key: no times and no damage. The reference is to the
// per-run cache, and a later call replaces its content if the key has changed.
const Reading& ReadStored() {
    Stored& stored = tf::PerRun<Stored>();
    const bool present = tf::Prefs::IsOpen() && tf::Prefs::HasKey(Key);
    std::string text = present ? tf::Prefs::GetString(Key) : std::string();
    // Compares the text itself, so a change to the key from anywhere is noticed, the rewrite by
    // Store included.
    if (!stored.read || stored.present != present || stored.text != text) {
        stored.reading = present ? Read(text) : Reading{};
        stored.read = true;
        stored.present = present;
        stored.text = std::move(text);
    }
    return stored.reading;
}

// The key as it was, whatever its type, under SetAsideKey().
void SetAside() {
    // Asked for once: after the copy is written this key is taken, and another call would name the
    // next one.
    const std::string aside = SetAsideKey();
    const auto& entries = tf::Prefs::Store().Entries();
    const auto it = entries.find(Key);
    if (it == entries.end()) return;
    std::visit(
        [&](const auto& value) {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
                tf::Prefs::SetString(aside, value);
            else
                tf::Prefs::SetInt(aside, value);
        },
        it->second);
    tf::Log::Warning(std::string("best times: ") + Key + " is written anew without the entries it could not keep; the text as it was is kept under " + aside);
}

void Store(const Table& table) {
    tf::Json modes = tf::Json::array();
    for (const auto& levels : table) {
        tf::Json row = tf::Json::array();
        // Rounded again as a double so the text stays short: 65.3 held as a float is about
        // 65.300003, and is written as 65.3.
        for (const auto& s : levels) row.push_back(s ? tf::Json(std::round(*s * 100.0) / 100.0) : tf::Json(nullptr));
        modes.push_back(row);
    }
    tf::Prefs::SetString(Key, tf::Json{{"modes", modes}}.dump());
    // Also commits the copy that SetAside may have made just before, so the old text and the new
    // one are saved together.
    tf::Prefs::Save();
}

struct Goals : tf::RunState {
    bool read = false;
    std::array<std::array<std::optional<StarTimes>, GameData::LevelCount>, ModeCount> table;
};

void ReadGoals(Goals& goals) {
    // Set before anything can fail: each early return below then counts as read, and a broken file
    // is not read and reported again on every call.
    goals.read = true;
    const std::string shown = "assets/data/LevelTimes.json";
    std::string text, error;
    if (!tf::ReadWholeFile(tf::Settings::AssetsDir() / "data" / "LevelTimes.json", text, error)) {
        tf::Log::Error("level data: " + shown + ": " + error + "; no stars");
        return;
    }
    const auto doc = tf::ParseJsonText(text, error);
    if (!doc || !doc->is_object() || !doc->contains("modes") || !(*doc)["modes"].is_array()) {
        tf::Log::Error("level data: " + shown + (doc ? ": needs a \"modes\" array" : ": " + error) + "; no stars");
        return;
    }
    const tf::Json& modes = (*doc)["modes"];
    for (std::size_t m = 0; m < modes.size() && m < ModeCount; ++m) {
        const std::string row = shown + ": modes[" + std::to_string(m) + "]";
        if (modes[m].is_null()) continue;
        if (!modes[m].is_array()) {
            tf::Log::Error("level data: " + row + " is " + modes[m].dump() + ", not an array of levels; that mode has no stars");
            continue;
        }
        for (std::size_t l = 0; l < modes[m].size() && l < GameData::LevelCount; ++l) {
            const tf::Json& e = modes[m][l];
            if (e.is_null()) continue;
            const std::string entry = row + "[" + std::to_string(l) + "]";
            if (!e.is_object()) {
                tf::Log::Error("level data: " + entry + " needs \"twoStars\" and \"threeStars\" in seconds (it is " + e.dump() + ")");
                continue;
            }
            std::optional<float> seconds[2];
            const char* names[2] = {"twoStars", "threeStars"};
            // Both fields are looked at before the entry is given up, so one run reports both
            // mistakes.
            for (int k = 0; k < 2; ++k) {
                const auto field = e.find(names[k]);
                if (field == e.end())
                    tf::Log::Error("level data: " + entry + " needs \"" + names[k] + "\" in seconds");
                else if (!(seconds[k] = Held(*field)))
                    tf::Log::Error("level data: " + entry + ": \"" + names[k] + "\" is " + field->dump() + ", not seconds " +
                                   HeldRange());
            }
            if (!seconds[0] || !seconds[1]) continue;
            const StarTimes t{*seconds[0], *seconds[1]};
            // Stars tests the three-star limit first, so with limits of 50 and 60 no time could
            // earn exactly two. Equal limits are accepted.
            if (t.threeStars > t.twoStars) {
                tf::Log::Error("level data: " + entry + ": \"threeStars\" must not be above \"twoStars\"");
                continue;
            }
            goals.table[m][l] = t;
        }
    }
}

}  // namespace

std::optional<float> Best(int mode, int level) {
    if (!InRange(mode, level)) return std::nullopt;
    return ReadStored().table[static_cast<std::size_t>(mode)][static_cast<std::size_t>(level)];
}

std::string SetAsideKey() {
    const std::string base = std::string(Key) + "_UNREADABLE";
    std::string key = base;
    for (int n = 2; tf::Prefs::HasKey(key); ++n) key = base + "_" + std::to_string(n);
    return key;
}

bool Record(int mode, int level, float seconds) {
    if (!InRange(mode, level) || !tf::Prefs::IsOpen()) return false;
    // Compared at the stored precision, so an equal time is not a new best.
    const auto rounded = Held(std::round(static_cast<double>(seconds) * 100.0) / 100.0);
    if (!rounded) return false;
    // Everything needed is taken from this reference before Store changes the key.
    const Reading& stored = ReadStored();
    Table table = stored.table;
    auto& slot = table[static_cast<std::size_t>(mode)][static_cast<std::size_t>(level)];
    // With a best of 65.3, a run of 65.304 rounds to 65.3 and is no record; 65.29 is. A slot whose
    // entry was dropped is empty, so any allowed time fills it.
    if (slot && *slot <= *rounded) return false;
    slot = rounded;
    // Must come before Store, which overwrites the damaged text. A run that is no new best returns
    // earlier and leaves that text in place.
    if (stored.damaged) SetAside();
    Store(table);
    return true;
}

std::optional<StarTimes> Thresholds(int mode, int level) {
    if (!InRange(mode, level)) return std::nullopt;
    Goals& goals = tf::PerRun<Goals>();
    if (!goals.read) ReadGoals(goals);
    return goals.table[static_cast<std::size_t>(mode)][static_cast<std::size_t>(level)];
}

int Stars(int mode, int level, float seconds) {
    const auto t = Thresholds(mode, level);
    if (!t) return 0;
    // Both limits are inclusive: with 50 and 25 seconds, 25 earns three stars, 25.01 two and 50.5
    // one.
    return seconds <= t->threeStars ? 3 : seconds <= t->twoStars ? 2 : 1;
}

std::string Format(float seconds) {
    // Rounded to tenths before the split, so that the carry reaches the minutes: 59.96 becomes 600
    // tenths and shows "1:00.0", not "0:60.0". Infinity and NaN show as zero, and minutes run past
    // 59 because there are no hours.
    const long tenths = std::lround(std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, MaxSeconds) * 10.0f);
    char out[32];
    std::snprintf(out, sizeof out, "%ld:%02ld.%ld", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return out;
}

std::string NextStar(int mode, int level, const std::optional<float>& best) {
    const auto t = Thresholds(mode, level);
    if (!t) return "";
    if (!best) return "1 star for a clear";
    // Thresholds exist here, so this is at least 1, and below the next check it is 1 or 2.
    const int earned = Stars(mode, level, *best);
    if (earned >= 3) return "";
    const float limit = earned == 2 ? t->threeStars : t->twoStars;
    // A limit of whole seconds reads as one ("0:25"); only an odd one keeps its tenths.
    std::string text = Format(limit);
    // Cuts the ".0". The limit is rounded as in Format, so 24.96 is 250 tenths, "0:25.0", and
    // becomes "0:25".
    if (std::lround(limit * 10.0f) % 10 == 0) text.resize(text.size() - 2);
    return std::to_string(earned + 1) + " stars under " + text;
}

}  // namespace BestTimes
