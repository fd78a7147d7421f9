/*
 * Turns a JSON input script into queued input. Loading parses the text, checks each event and its
 * keys strictly, and leaves a list sorted by frame that is then walked once by a single index. In
 * each input step the work that earlier events left open (gestures, held keys, spread mouse
 * motion) goes first, and then the events now due are queued. Gestures name a scene object, which
 * is looked up only when they start, so a bad script fails at load while a missing object only
 * logs an error during play.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <limits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputCodec.h"
#include "platform/scene/SceneFile.h"

namespace tf {

namespace {

using json = nlohmann::json;

// Frame numbers: a count from 1; unsigned values past the signed range must not wrap.
long Count(const json& v, long min, long max) {
    // Failure is reported as `min - 1`, a value no valid count can have. Both callers pass a `min`
    // of 1, so they get 0 and test for `< 1`. A fraction such as 2.5 is refused here too, not
    // rounded.
    if (!v.is_number_integer()) return min - 1;
    if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(max)) return min - 1;
    const long long n = v.get<long long>();
    return n < min || n > max ? min - 1 : static_cast<long>(n);
}

// An optional "frames" (1 when absent).
int Frames(const json& e, const std::string& at, const std::string& file) {
    // A key without "frames" therefore goes up in the next frame, and a mouse motion is queued
    // whole in its own frame.
    if (!e.contains("frames")) return 1;
    if (!e["frames"].is_number_integer() || e["frames"].get<long>() < 1 || e["frames"].get<long>() > 1000000)
        throw SceneError(file, at + ".frames", "must be a number of frames (1 or more)");
    return e["frames"].get<int>();
}

}  // namespace

std::unique_ptr<InputScript> InputScript::Load(const std::filesystem::path& file) {
    std::string text, error;
    if (!ReadWholeFile(file, text, error)) throw SceneError(file.string(), "", error);
    // The path goes along only as the label that error messages carry; Parse itself opens no file.
    return Parse(text, file.string());
}

std::unique_ptr<InputScript> InputScript::Parse(const std::string& text, const std::string& file) {
    std::string error;
    std::optional<json> parsed = ParseJsonText(text, error);
    if (!parsed) throw SceneError(file, "", error);
    // On a const json, `operator[]` cannot insert a missing key and must not be asked for one,
    // which is why each lookup below follows a `contains` check or goes through a reader.
    const json doc = std::move(*parsed);
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
        throw SceneError(file, "", "must be a JSON object {\"events\": [...]}");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "events") throw SceneError(file, it.key(), "unknown key");
    auto script = std::make_unique<InputScript>();
    const auto& events = doc["events"];
    for (size_t i = 0; i < events.size(); ++i) {
        // The path of this event for error messages, such as "events[3]"; the name of the bad
        // field is appended to it.
        const std::string at = "events[" + std::to_string(i) + "]";
        const json& e = events[i];
        if (!e.is_object()) throw SceneError(file, at, "must be an object");
        InputEvent ev;
        try {
            // A missing frame becomes 0, the same value Count gives for a bad one, so the next
            // line refuses both with one message.
            ev.frame = e.contains("frame") ? Count(e["frame"], 1, std::numeric_limits<long>::max()) : 0;
            if (ev.frame < 1) throw SceneError(file, at + ".frame", "must be a frame number (1 or more)");
            // Each branch adds the keys it understands, and the loop after the branches refuses
            // the rest. A new field must be added here as well as read, or scripts that use it
            // fail as having an unknown key.
            std::vector<std::string> allowed{"frame"};
            // The first matching branch decides the kind. An event with both "touch" and "axis" is
            // read as a touch, and its "axis" is then refused as an unknown key.
            if (e.contains("touch")) {
                // A value that is not a string becomes empty text, which matches no kind and ends
                // in the error below.
                const std::string kind = e["touch"].is_string() ? e["touch"].get<std::string>() : "";
                ev.finger = ReadFingerId(e);
                allowed.insert(allowed.end(), {"touch", "id"});
                if (kind == "down" || kind == "move") {
                    ev.kind = kind == "down" ? InputEvent::Kind::TouchDown : InputEvent::Kind::TouchMove;
                    ev.position = {ReadPixels(e, "x"), ReadPixels(e, "y")};
                    allowed.insert(allowed.end(), {"x", "y"});
                } else if (kind == "up") {
                    ev.kind = InputEvent::Kind::TouchUp;
                } else {
                    // "cancel", which recordings may hold, is refused here: a script can only lift
                    // a finger.
                    throw SceneError(file, at + ".touch", "must be \"down\", \"move\" or \"up\"");
                }
            } else if (e.contains("axis")) {
                if (!e["axis"].is_string()) throw SceneError(file, at + ".axis", "must be an axis name");
                ev.kind = InputEvent::Kind::Axis;
                ev.axis = e["axis"].get<std::string>();
                ev.value = ReadAxisValue(e);
                allowed.insert(allowed.end(), {"axis", "value"});
            } else if (e.contains("key")) {
                allowed.push_back("key");
                // "back" is not in the Key list, so it has to be tested before the name lookup. It
                // takes no "frames", as there is nothing to hold.
                if (e["key"] == "back") {
                    ev.kind = InputEvent::Kind::Back;
                } else {
                    // KeyByName gives nothing for "None" as well, so a script cannot queue the
                    // empty key.
                    const std::optional<Key> key = e["key"].is_string() ? KeyByName(e["key"].get<std::string>()) : std::nullopt;
                    if (!key)
                        throw SceneError(file, at + ".key", "must be \"back\" or a key name (\"Space\", \"F\", \"MouseLeft\", \"PadA\", ...)");
                    ev.kind = InputEvent::Kind::Key;
                    ev.key = *key;
                    ev.frames = Frames(e, at, file);
                    allowed.push_back("frames");
                }
            } else if (e.contains("mouse")) {
                ev.kind = InputEvent::Kind::Mouse;
                ev.position = ReadPixelPair(e, "mouse");
                ev.frames = Frames(e, at, file);
                allowed.insert(allowed.end(), {"mouse", "frames"});
            } else if (e.contains("focus")) {
                if (!e["focus"].is_boolean()) throw SceneError(file, at + ".focus", "must be true or false");
                ev.kind = InputEvent::Kind::Focus;
                ev.value = e["focus"].get<bool>() ? 1.0f : 0.0f;
                allowed.push_back("focus");
            } else if (e.contains("press") || e.contains("hold") || e.contains("drag")) {
                const char* key = e.contains("press") ? "press" : e.contains("hold") ? "hold" : "drag";
                if (!e[key].is_string() || e[key].get<std::string>().empty())
                    throw SceneError(file, at + "." + key, "must be an object id");
                ev.kind = e.contains("press") ? InputEvent::Kind::Press : e.contains("hold") ? InputEvent::Kind::Hold : InputEvent::Kind::Drag;
                // For gestures `axis` carries the object id; StartGesture looks it up when the
                // event is due.
                ev.axis = e[key].get<std::string>();
                allowed.insert(allowed.end(), {key, "id"});
                // Without "id" the finger stays -1, which tells StartGesture to pick a free one.
                if (e.contains("id")) ev.finger = ReadFingerId(e);
                if (ev.kind != InputEvent::Kind::Press) {
                    // Unlike keys and mouse motion, hold and drag must state their length: a
                    // missing "frames" becomes 0 and is refused like a bad one.
                    ev.frames = e.contains("frames") ? static_cast<int>(Count(e["frames"], 1, 1000000)) : 0;
                    if (ev.frames < 1) throw SceneError(file, at + ".frames", "must be a number of frames (1 to 1000000)");
                    allowed.push_back("frames");
                }
                if (ev.kind == InputEvent::Kind::Drag) {
                    // This is an offset from the object's centre, not a point on the screen.
                    ev.position = ReadPixelPair(e, "to");
                    allowed.push_back("to");
                }
                if (int(e.contains("press")) + int(e.contains("hold")) + int(e.contains("drag")) > 1)
                    throw SceneError(file, at, "must have only one of \"press\", \"hold\" and \"drag\"");
            } else {
                throw SceneError(file, at, "must have \"touch\", \"axis\", \"key\", \"mouse\", \"focus\", \"press\", \"hold\" or \"drag\"");
            }
            for (auto it = e.begin(); it != e.end(); ++it)
                if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
                    throw SceneError(file, at + "." + it.key(), "unknown key");
        } catch (const InputFieldError& bad) {
            // The codec's readers know only the field inside the event, so its place in the script
            // is added here: field "x" in the fourth event becomes "events[3].x".
            throw SceneError(file, bad.field.empty() ? at : at + "." + bad.field, bad.message);
        }
        script->m_Events.push_back(std::move(ev));
    }
    // OnInput stops at the first event that is not due, so the list must be in frame order. The
    // sort is stable so that events of one frame keep their order in the file, such as a touch
    // down before its move.
    std::stable_sort(script->m_Events.begin(), script->m_Events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return script;
}

// Components are asked in order and the first one that has a place wins; a target that answers
// with nothing does not end the search.
std::optional<Vec2> ScreenCenterOf(const SceneObject& object) {
    if (!object.ActiveInHierarchy()) return std::nullopt;
    for (const auto& c : object.Components())
        if (const auto* target = dynamic_cast<const IScreenTarget*>(c.get()))
            if (std::optional<Vec2> centre = target->ScreenCenter()) return centre;
    return std::nullopt;
}

// Finds the object in the running scene, queues the touch down at once and leaves the moves and
// the lift to StepGestures. With no runtime, no such object or no place on screen, the event is
// logged and dropped, and the script plays on.
void InputScript::StartGesture(const InputEvent& e, long frame) {
    SceneObject* object = Runtime::Exists() ? Runtime::Current().FindById(e.axis) : nullptr;
    const std::optional<Vec2> centre = object ? ScreenCenterOf(*object) : std::nullopt;
    if (!centre) {
        Log::Error("input: no active object \"" + e.axis + "\" with a screen rectangle at frame " + std::to_string(frame) +
                   "; event skipped");
        return;
    }
    int finger = e.finger;
    // Takes the lowest number from 10 that no gesture under way is using. With 10 and 11 busy the
    // new one gets 12; once 10 has been lifted, it is given out again.
    if (finger < 0) {
        finger = 10;
        while (std::any_of(m_Gestures.begin(), m_Gestures.end(), [&](const Gesture& g) { return g.finger == finger; })) ++finger;
    }
    // press: up the next frame; hold: up after `frames`; drag: moves over `frames`, up the frame after.
    const long up = e.kind == InputEvent::Kind::Press ? frame + 1 : e.kind == InputEvent::Kind::Hold ? frame + e.frames : frame + e.frames + 1;
    // By the rule above, a press at frame 40 lifts at 41, a hold of 30 frames from 50 lifts at 80,
    // and a drag of 20 frames from 60 lifts at 81.
    m_Gestures.push_back({finger, *centre, e.position, frame, up, e.kind == InputEvent::Kind::Drag});
    Input::QueueTouchDown(finger, *centre);
}

void InputScript::StepGestures(long frame) {
    for (const Gesture& g : m_Gestures) {
        if (frame <= g.start) continue;
        if (g.drag && frame < g.upFrame) {
            // The divisor equals the drag's frame count, which is at least 1. For a drag of 20
            // frames from 60, `t` is 1/20 at frame 61, 0.5 at 70 and 1 at 80, the last frame
            // before the lift. Each position is computed from the start point, so no rounding
            // error builds up.
            const float t = std::min(1.0f, static_cast<float>(frame - g.start) / static_cast<float>(g.upFrame - 1 - g.start));
            Input::QueueTouchMove(g.finger, g.from + g.offset * t);
        }
        // Testing with `>=` lifts the finger even if the exact frame was passed over.
        if (frame >= g.upFrame) Input::QueueTouchUp(g.finger);
    }
    // Uses the same condition as the lift, so each gesture is lifted once and its finger number
    // becomes free.
    std::erase_if(m_Gestures, [&](const Gesture& g) { return frame >= g.upFrame; });
}

void InputScript::StepKeysAndMouse(long frame) {
    // A key pressed at frame 32 for 30 frames goes up at 62.
    for (const HeldKey& k : m_Keys)
        if (frame >= k.upFrame) Input::QueueKey(k.key, false);
    std::erase_if(m_Keys, [&](const HeldKey& k) { return frame >= k.upFrame; });
    for (const MouseMotion& m : m_Mouse)
        if (frame <= m.lastFrame) Input::QueueMouseDelta(m.perFrame);
    // Runs after the queueing above, so the last frame's share is still sent before the motion is
    // dropped.
    std::erase_if(m_Mouse, [&](const MouseMotion& m) { return frame >= m.lastFrame; });
}

void InputScript::OnInput() {
    const long frame = Time::FrameCount();
    // Open work goes before new events: a key or finger that ends in this frame is released before
    // an event of the same frame presses it again, and its finger number is free for a new
    // gesture.
    StepGestures(frame);
    StepKeysAndMouse(frame);
    // Events of frames that were passed over are caught up here, and their lengths then count from
    // the current frame, not from the one in the script.
    while (m_Next < m_Events.size() && m_Events[m_Next].frame <= frame) {
        const InputEvent& e = m_Events[m_Next++];
        switch (e.kind) {
            case InputEvent::Kind::TouchDown: Input::QueueTouchDown(e.finger, e.position); break;
            case InputEvent::Kind::TouchMove: Input::QueueTouchMove(e.finger, e.position); break;
            case InputEvent::Kind::TouchUp: Input::QueueTouchUp(e.finger); break;
            case InputEvent::Kind::Axis: Input::QueueAxis(e.axis, e.value); break;
            case InputEvent::Kind::Back: Input::QueueBack(); break;
            case InputEvent::Kind::Key:
                Input::QueueKey(e.key, true);
                m_Keys.push_back({e.key, frame + e.frames});
                break;
            case InputEvent::Kind::Mouse: {
                // `frames` is at least 1 after parsing, so this cannot divide by zero. [200, -40]
                // over 10 frames gives (20, -4) a frame.
                const Vec2 perFrame = e.position / static_cast<float>(e.frames);
                Input::QueueMouseDelta(perFrame);
                // The first share was queued just now, so StepKeysAndMouse owes the other `frames
                // - 1`: a motion of 10 frames from 34 ends with frame 43.
                if (e.frames > 1) m_Mouse.push_back({perFrame, frame + e.frames - 1});
                break;
            }
            case InputEvent::Kind::Focus: Input::QueueFocus(e.value != 0); break;
            case InputEvent::Kind::Press:
            case InputEvent::Kind::Hold:
            case InputEvent::Kind::Drag: StartGesture(e, frame); break;
        }
    }
}

}  // namespace tf
