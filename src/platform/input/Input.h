#pragma once
// Input: current touches, the horizontal axis, the back key, and the cursor.
//
// Backends (the window's events, an input script) queue events; the frame loop's input phase
// applies them, so everything read during a frame describes that frame. Positions are pixels
// with the origin at the bottom left and y up.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tf {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};
    Vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

enum class CursorLockMode { None, Locked, Confined };

class Input {
public:
    static int TouchCount();
    /// The touch at list position `index` (0..TouchCount()-1); not a finger id.
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& Touches();
    /// The touch with this finger id, or null.
    static const Touch* FindTouch(int fingerId);
    /// "Horizontal": -1..1 from the arrows, A/D or a script.
    static float GetAxis(std::string_view name);
    /// True in the frame the Android back key (Escape on desktop) went down.
    static bool BackPressed();

    // Backends ------------------------------------------------------------------------------
    static void QueueTouchDown(int fingerId, Vec2 position);
    static void QueueTouchMove(int fingerId, Vec2 position);
    static void QueueTouchUp(int fingerId, bool canceled = false);
    /// Sets a key axis; stays until changed.
    static void QueueAxis(std::string_view name, float value);
    static void QueueBack();
    /// Applies the queued events (the frame loop's input phase).
    static void BeginFrame();
    /// Forgets every touch, axis and queued event (tests, new runs).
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
