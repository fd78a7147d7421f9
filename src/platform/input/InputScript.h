#pragma once
// Input scripts: recorded or authored input, played back frame by frame through the same queue a
// person's touches take. Format (docs/command-line.md):
//   {"events": [{"frame": 10, "touch": "down", "id": 0, "x": 100, "y": 200},
//               {"frame": 12, "touch": "move", "id": 0, "x": 150, "y": 200},
//               {"frame": 20, "touch": "up", "id": 0},
//               {"frame": 5, "axis": "Horizontal", "value": 1},
//               {"frame": 30, "key": "back"},
//               {"frame": 32, "key": "Space", "frames": 30},
//               {"frame": 33, "key": "PadA"},
//               {"frame": 34, "mouse": [200, -40], "frames": 10},
//               {"frame": 35, "axis": "RightStickX", "value": 0.5},
//               {"frame": 36, "focus": false},
//               {"frame": 40, "press": "attackButton"},
//               {"frame": 50, "hold": "boostButton", "frames": 30},
//               {"frame": 60, "drag": "touchPad", "to": [120, -40], "frames": 20}]}
// press, hold and drag name an object by id; its screen rectangle's centre is looked up in the
// event's frame and real touches are queued there (fingers 10, 11, ... unless "id" is given).
// A named key (keyboard, mouse or gamepad button) goes down in its frame and up `frames` later
// (1 by default); mouse motion is spread evenly over `frames` frames (1 by default). Finger ids,
// positions, offsets and axis values are read with the queued-input codec (InputCodec.h) and keep
// its limits, the same that recordings keep.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Subsystem.h"
#include "platform/input/Keys.h"

namespace tf {

class SceneObject;

/// Implemented by components that give their object a place on the screen (UiTransform), so
/// scripts can press, hold and drag objects by id.
class IScreenTarget {
public:
    virtual ~IScreenTarget() = default;
    /// Screen pixels, origin bottom left; nothing when the object has no place now.
    virtual std::optional<Vec2> ScreenCenter() const = 0;
};

/// Where a finger presses `object`: the centre of its screen rectangle (its first IScreenTarget);
/// nothing when the object is inactive or has no place on the screen now.
std::optional<Vec2> ScreenCenterOf(const SceneObject& object);

struct InputEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, Axis, Back, Press, Hold, Drag, Key, Mouse, Focus } kind = Kind::TouchDown;
    long frame = 0;
    int finger = -1;     ///< gestures: -1 picks the lowest free finger from 10
    Vec2 position{0};    ///< drag: the offset in pixels
    std::string axis;    ///< gestures: the object id
    float value = 0;     ///< focus: 1 focused, 0 not
    int frames = 1;      ///< hold, drag, key and mouse: how many frames
    Key key = Key::None;
};

class InputScript : public Subsystem {
public:
    /// Throws SceneError naming the file and the event ("events[3].x") for a bad script.
    static std::unique_ptr<InputScript> Load(const std::filesystem::path& file);
    static std::unique_ptr<InputScript> Parse(const std::string& text, const std::string& label);

    std::string_view Name() const override { return "input script"; }
    void OnInput() override;
    const std::vector<InputEvent>& Events() const { return m_Events; }

private:
    struct Gesture {
        int finger;
        Vec2 from, offset;
        long start, upFrame;  // touch down in `start`, up in `upFrame`
        bool drag;
    };
    struct HeldKey {
        Key key;
        long upFrame;
    };
    struct MouseMotion {
        Vec2 perFrame;
        long lastFrame;
    };
    void StartGesture(const InputEvent& e, long frame);
    void StepGestures(long frame);
    void StepKeysAndMouse(long frame);

    std::vector<InputEvent> m_Events;  // sorted by frame, stable
    size_t m_Next = 0;
    std::vector<Gesture> m_Gestures;   // touches of press, hold and drag under way
    std::vector<HeldKey> m_Keys;       // keys down, waiting for their up
    std::vector<MouseMotion> m_Mouse;  // motions spread over several frames
};

}  // namespace tf
