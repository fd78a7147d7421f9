#pragma once
// Input: current touches, named axes, the back key, keys (keyboard, mouse and gamepad buttons),
// the mouse's motion while the cursor is locked, window focus, and the cursor.
//
// Backends (the window's events, an input script) queue events; the frame loop's input phase
// applies them, so everything read during a frame describes that frame. Positions are pixels
// with the origin at the bottom left and y up.
//
// Axes: "Horizontal" (-1..1 from the arrows, A/D or a script); the gamepad's sticks as
// "LeftStickX", "LeftStickY", "RightStickX", "RightStickY" (-1..1, up positive).

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Keys.h"

namespace tf {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};
    Vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

enum class CursorLockMode { None, Locked, Confined };

/// One event in the input queue, as a recording keeps it.
struct QueuedInput {
    enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, Axis, Back, KeyDown, KeyUp, MouseDelta, Focus };
    Kind kind = Kind::TouchDown;
    int code = 0;        ///< touches: the finger id; keys: the Key; focus: 1 when focused
    Vec2 position{0};    ///< touches: the position; mouse: the motion
    std::string axis;
    float value = 0;
};

class Input {
public:
    /// Touches a frame holds at most (a phone reports ten fingers). A finger that lands while
    /// this many are listed, ended ones of this frame included, is ignored with one warning, so
    /// every lookup by finger stays within a handful.
    static constexpr int MaximumTouches = 10;

    static int TouchCount();
    /// The touch at list position `index` (0..TouchCount()-1); not a finger id.
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& Touches();
    /// The touch with this finger id, or null.
    static const Touch* FindTouch(int fingerId);
    /// A named axis (see above); 0 when nothing set it.
    static float GetAxis(std::string_view name);
    /// True in the frame the Android back key (or Escape) went down.
    static bool BackPressed();

    /// The key is held down.
    static bool GetKey(Key key);
    /// The key went down in this frame (also when it came up again in the same frame).
    static bool GetKeyDown(Key key);
    /// The key came up in this frame.
    static bool GetKeyUp(Key key);
    /// The keys that went down in this frame, in key order.
    static const std::vector<Key>& KeysDown();
    /// This frame's mouse motion in pixels (y up); backends report it only while the cursor is locked.
    static Vec2 MouseDelta();
    /// Where the mouse rests over the window (pixels, y up); nothing without a mouse, off the
    /// window or while the cursor is locked. For looks only (a button's hover tint): it is not one
    /// of a run's inputs, so it is never queued, recorded or replayed, and nothing that changes
    /// the game's state may read it.
    static std::optional<Vec2> HoverPosition();
    static void SetHoverPosition(std::optional<Vec2> position);
    /// The window has the keyboard focus (without a window: true unless a script takes it away).
    static bool HasFocus();
    /// True in the frame the focus went away (or came back).
    static bool FocusLost();
    static bool FocusGained();

    // Backends ------------------------------------------------------------------------------
    static void QueueTouchDown(int fingerId, Vec2 position);
    static void QueueTouchMove(int fingerId, Vec2 position);
    static void QueueTouchUp(int fingerId, bool canceled = false);
    /// Sets a key axis; stays until changed.
    static void QueueAxis(std::string_view name, float value);
    static void QueueBack();
    /// A key going down or up. A down of a key already held and an up of a key not held are
    /// ignored (key repeat, a release whose press went elsewhere). Escape going down is also
    /// the back key.
    static void QueueKey(Key key, bool down);
    /// Adds to this frame's mouse motion.
    static void QueueMouseDelta(Vec2 delta);
    static void QueueFocus(bool focused);
    /// Every Queue* above ends here.
    static void Queue(QueuedInput event);

    /// Replays: while on, events from every live source (the window, scripts, the bot) are
    /// dropped and only QueueReplayed reaches the queue.
    static void SetReplaying(bool replaying);
    static void QueueReplayed(QueuedInput event);
    /// Receives, in each frame's input phase, the events that frame applies (before they apply);
    /// empty to stop. Recordings hear every source this way.
    static void SetRecorder(std::function<void(std::span<const QueuedInput>)> recorder);
    /// Applies the queued events (the frame loop's input phase).
    static void BeginFrame();
    /// Forgets every touch, axis, key and queued event; focus is back and the cursor free (tests, new runs).
    static void Reset();
};

class Cursor {
public:
    static CursorLockMode LockState();
    static void SetLockState(CursorLockMode mode);
    static bool Visible();
    static void SetVisible(bool visible);
};

}  // namespace tf
