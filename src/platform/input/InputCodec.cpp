/*
 * Translates queued input events to and from JSON objects and fits live events to limits before
 * they are queued. WriteQueuedInput and ReadQueuedInput share one set of member names per kind, so
 * a new kind or member must be added to both, and to FitInputLimits. The reader is strict: a
 * missing, mistyped, out-of-range or unknown member throws InputFieldError with the field and the
 * reason. FitInputLimits does not throw; it clamps what it can and returns false for an event to
 * drop.
 */
#include "platform/input/InputCodec.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/core/JsonText.h"
#include "platform/input/Keys.h"

namespace tf {

namespace {

using Json = nlohmann::json;
using Kind = QueuedInput::Kind;

// The result refers into `event`, so it is valid only as long as that object is.
const Json& Member(const Json& event, const char* key) {
    const auto it = event.find(key);
    if (it == event.end()) throw InputFieldError{key, "is missing"};
    return *it;
}

// `field` serves the error text only, so an array element can be reported as "mouse[1]".
float Pixels(const Json& v, const std::string& field) {
    if (!v.is_number()) throw InputFieldError{field, "must be a number of pixels"};
    const double d = v.get<double>();
    // Checked as a double, before the cast, because converting a double beyond float's range is
    // undefined. 1e39 fails here; a value that fits a float but passes kMaxInputPixels gets the
    // next message.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        throw InputFieldError{field, "is out of range for a float"};
    if (std::fabs(d) > static_cast<double>(kMaxInputPixels)) throw InputFieldError{field, "must be at most 1e9 pixels from 0"};
    return static_cast<float>(d);
}

// Refuses extra members, so a misspelled name is reported instead of ignored. It does not notice
// absent ones; Member does that.
void OnlyMembers(const Json& event, std::initializer_list<std::string_view> allowed) {
    for (auto it = event.begin(); it != event.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) throw InputFieldError{it.key(), "unknown key"};
}

bool Boolean(const Json& event, const char* key) {
    const Json& v = Member(event, key);
    if (!v.is_boolean()) throw InputFieldError{key, "must be true or false"};
    return v.get<bool>();
}

}  // namespace

int ReadFingerId(const Json& event) {
    const Json& id = Member(event, "id");
    // The JSON library stores integers as signed or unsigned, and each is compared in its own
    // type. A huge unsigned id would otherwise turn negative or wrap before the test. 3.0 is
    // stored as floating point and is refused.
    const bool ok = id.is_number_integer() &&
                    (id.is_number_unsigned() ? id.get<unsigned long long>() <= static_cast<unsigned long long>(kMaxFingerId)
                                             : id.get<long long>() >= 0 && id.get<long long>() <= kMaxFingerId);
    if (!ok) throw InputFieldError{"id", "must be a finger id (0 to " + std::to_string(kMaxFingerId) + ")"};
    return static_cast<int>(id.get<long long>());
}

float ReadPixels(const Json& event, const char* key) { return Pixels(Member(event, key), key); }

Vec2 ReadPixelPair(const Json& event, const char* key) {
    const Json& v = Member(event, key);
    if (!v.is_array() || v.size() != 2) throw InputFieldError{key, "must be [dx, dy] in pixels"};
    return {Pixels(v[0], std::string(key) + "[0]"), Pixels(v[1], std::string(key) + "[1]")};
}

float ReadAxisValue(const Json& event) {
    const Json& v = Member(event, "value");
    if (!v.is_number()) throw InputFieldError{"value", "must be a number"};
    const double d = v.get<double>();
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(d >= -1 && d <= 1)) throw InputFieldError{"value", "must be between -1 and 1"};
    return static_cast<float>(d);
}

// Expects events that passed FitInputLimits, since a key event's code is cast to Key unchecked.
Json WriteQueuedInput(const QueuedInput& e) {
    switch (e.kind) {
        case Kind::TouchDown:
        case Kind::TouchMove: {
            const char* phase = e.kind == Kind::TouchDown ? "down" : "move";
            return {{"touch", phase}, {"id", e.code}, {"x", e.position.x}, {"y", e.position.y}};
        }
        case Kind::TouchUp: return {{"touch", "up"}, {"id", e.code}};
        case Kind::TouchCancel: return {{"touch", "cancel"}, {"id", e.code}};
        case Kind::Axis: return {{"axis", e.axis}, {"value", e.value}};
        case Kind::Back: return {{"back", true}};
        case Kind::KeyDown:
        case Kind::KeyUp:
            // Keys are stored by name, so a recording does not depend on the numbers of the Key
            // enum.
            return {{"key", std::string(KeyName(static_cast<Key>(e.code)))}, {"down", e.kind == Kind::KeyDown}};
        // The inner pair starts with a number, so the library builds an array from it, the [dx,
        // dy] that ReadPixelPair expects.
        case Kind::MouseDelta: return {{"mouse", {e.position.x, e.position.y}}};
        case Kind::Focus: return {{"focus", e.code != 0}};
    }
    // Reached only with a kind outside the enum; the result is a JSON null, which ReadQueuedInput
    // refuses.
    return {};
}

// The first identifying member found, in the order tested below, picks the kind; OnlyMembers then
// rejects what belongs to another. {"touch": "up", "id": 3} gives TouchUp with code 3, while
// adding "x" to it throws for "x".
QueuedInput ReadQueuedInput(const Json& j) {
    if (!j.is_object()) throw InputFieldError{"", "an event must be an object"};
    QueuedInput e;
    // Each branch tests contains first because operator[] on a const object requires the key to
    // exist.
    if (j.contains("touch")) {
        const std::string phase = j["touch"].is_string() ? j["touch"].get<std::string>() : "";
        if (phase == "down" || phase == "move") {
            e.kind = phase == "down" ? Kind::TouchDown : Kind::TouchMove;
            e.position = {ReadPixels(j, "x"), ReadPixels(j, "y")};
            OnlyMembers(j, {"touch", "id", "x", "y"});
        } else if (phase == "up" || phase == "cancel") {
            e.kind = phase == "up" ? Kind::TouchUp : Kind::TouchCancel;
            OnlyMembers(j, {"touch", "id"});
        } else {
            throw InputFieldError{"touch", "must be \"down\", \"move\", \"up\" or \"cancel\""};
        }
        // Shared by all four phases; an absent id passes OnlyMembers and is caught here.
        e.code = ReadFingerId(j);
    } else if (j.contains("axis")) {
        if (!j["axis"].is_string()) throw InputFieldError{"axis", "must be an axis name"};
        e.kind = Kind::Axis;
        e.axis = j["axis"].get<std::string>();
        e.value = ReadAxisValue(j);
        OnlyMembers(j, {"axis", "value"});
    } else if (j.contains("back")) {
        // Back is a single press without a release, so false describes no event.
        if (!Boolean(j, "back")) throw InputFieldError{"back", "must be true"};
        e.kind = Kind::Back;
        OnlyMembers(j, {"back"});
    } else if (j.contains("key")) {
        // A value that is not a string and a name KeyByName does not know end in the same error.
        const auto key = j["key"].is_string() ? KeyByName(j["key"].get<std::string>()) : std::nullopt;
        if (!key) throw InputFieldError{"key", "unknown key " + DumpJson(j["key"])};
        e.kind = Boolean(j, "down") ? Kind::KeyDown : Kind::KeyUp;
        e.code = static_cast<int>(*key);
        OnlyMembers(j, {"key", "down"});
    } else if (j.contains("mouse")) {
        e.kind = Kind::MouseDelta;
        e.position = ReadPixelPair(j, "mouse");
        OnlyMembers(j, {"mouse"});
    } else if (j.contains("focus")) {
        e.kind = Kind::Focus;
        e.code = Boolean(j, "focus") ? 1 : 0;
        OnlyMembers(j, {"focus"});
    } else {
        throw InputFieldError{"", "unknown event " + DumpJson(j)};
    }
    return e;
}

// Changes `e` in place; on false the caller must discard it.
bool FitInputLimits(QueuedInput& e) {
    const auto fit = [](Vec2& p) {
        // Infinity is dropped here rather than clamped, unlike an axis value. Finite positions are
        // clamped per component.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        p = glm::clamp(p, Vec2(-kMaxInputPixels), Vec2(kMaxInputPixels));
        return true;
    };
    switch (e.kind) {
        case Kind::TouchDown:
        case Kind::TouchMove: return e.code >= 0 && fit(e.position);
        case Kind::TouchUp:
        case Kind::TouchCancel: return e.code >= 0;
        case Kind::Axis:
            // NaN has no place in an order, so clamp could not bring it into range. Other values
            // are clamped: 1.5 and infinity both become 1.
            if (std::isnan(e.value)) return false;
            e.value = std::clamp(e.value, -1.0f, 1.0f);
            return true;
        case Kind::KeyDown:
        // Input::BeginFrame uses this code as an array index, so both bounds are needed; 0 is
        // refused as well.
        case Kind::KeyUp: return e.code > 0 && e.code < KeyCount;
        case Kind::MouseDelta: return fit(e.position);
        case Kind::Back: return true;
        // Any nonzero code becomes 1, the same value ReadQueuedInput produces for true.
        case Kind::Focus: e.code = e.code != 0 ? 1 : 0; return true;
    }
    return false;
}

}  // namespace tf
