/*
 * Translates SDL events into the runtime's input queue. Handle sorts each event to the helper for
 * its device, which converts coordinates, key codes and axis signs and then queues the result. The
 * left mouse button acts as touch 0 while the cursor is not locked, and real fingers take the ids
 * from 1 up. The object remembers what is held (mouse touch, left and right, pad keys, finger
 * slots) so that releases match their presses, and losing focus resets all of these but the finger
 * slots. ApplyCursor works the other way, bringing the runtime's cursor state to SDL.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace tf {

namespace {

// Scancodes name a key's physical place, not the letter printed on it, so bindings keep their
// position on other keyboard layouts. Keys without an entry give None.
Key FromScancode(SDL_Scancode sc) {
    // The range conversions rely on Key listing A to Z, Digit1 to Digit9 and F1 to F12 without
    // gaps and in SDL's order: C is 2 past A in both. Reordering those names in TF_KEYS would
    // silently remap the keyboard.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Digit1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        // SDL puts 0 after 9 while Key has Digit0 before Digit1, so 0 cannot join the range above.
        case SDL_SCANCODE_0: return Key::Digit0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        default: return Key::None;
    }
}

// Buttons without an entry give None, which PadKey drops.
Key FromPadButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
        case SDL_CONTROLLER_BUTTON_B: return Key::PadB;
        case SDL_CONTROLLER_BUTTON_X: return Key::PadX;
        case SDL_CONTROLLER_BUTTON_Y: return Key::PadY;
        case SDL_CONTROLLER_BUTTON_BACK: return Key::PadBack;
        case SDL_CONTROLLER_BUTTON_GUIDE: return Key::PadGuide;
        case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return Key::PadLeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return Key::PadRightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::PadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::PadRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadRight;
        default: return Key::None;
    }
}

Key FromMouseButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return Key::MouseLeft;
        case SDL_BUTTON_RIGHT: return Key::MouseRight;
        case SDL_BUTTON_MIDDLE: return Key::MouseMiddle;
        default: return Key::None;
    }
}

// Triggers press past half-way and let go below 0.3, so a trigger held near the line does not flicker.
constexpr float TriggerDown = 0.5f, TriggerUp = 0.3f;

}  // namespace

SdlInput::SdlInput(bool gamepads) {
    // Without gamepads the subsystem is not started and `m_Gamepads` is left alone, so the
    // destructor has nothing to shut down for them.
    if (!gamepads) return;
    // Already connected pads arrive as "added" events once the subsystem is up.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        m_Gamepads = true;
    else
        Log::Warning(std::string("input: no gamepads: ") + SDL_GetError());
}

SdlInput::~SdlInput() {
    // The pads must be closed while the controller subsystem is still up, so this comes before the
    // quit. The quit runs only if the constructor's start succeeded, which keeps SDL's count of
    // starts balanced.
    for (auto& [id, pad] : m_Controllers) SDL_GameControllerClose(pad);
    if (m_Gamepads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Maps SDL's long finger ids to small numbers that are used again. With slots 0, 1 and 2 taken,
// lifting the second finger frees slot 1, and the next new finger gets it while the others keep
// theirs. Returns -1 for an unknown finger when `allocate` is false.
int SdlInput::FingerSlot(long long sdlFinger, bool allocate) {
    // Known fingers are looked for first, so a second down with the same id keeps its slot instead
    // of taking another.
    for (size_t i = 0; i < m_Fingers.size(); ++i)
        if (m_Fingers[i] == sdlFinger) return static_cast<int>(i);
    if (!allocate) return -1;
    // -1 marks a free slot. Slots are marked and not erased, since erasing would shift the numbers
    // of the fingers still down.
    for (size_t i = 0; i < m_Fingers.size(); ++i)
        if (m_Fingers[i] == -1) {
            m_Fingers[i] = sdlFinger;
            return static_cast<int>(i);
        }
    m_Fingers.push_back(sdlFinger);
    return static_cast<int>(m_Fingers.size()) - 1;
}

// Queues a pad key only when its state changes. The set of keys down is shared by all pads and
// also absorbs the stream of axis events that a held trigger sends.
void SdlInput::PadKey(Key key, bool down) {
    if (key == Key::None) return;
    // `insert` reports whether the key was new and `erase` how many it removed, so this one test
    // both updates the set and detects a repeat.
    if (down ? !m_PadKeysDown.insert(key).second : m_PadKeysDown.erase(key) == 0) return;
    Input::QueueKey(key, down);
}

void SdlInput::ApplyCursor(SDL_Window* window) {
    const int lock = static_cast<int>(Cursor::LockState());
    // SDL is called only when the wanted state differs from the one applied last, so this can be
    // called repeatedly at little cost.
    if (lock != m_AppliedLock) {
        m_AppliedLock = lock;
        // Both modes are set on every change, so going from Locked to Confined ends relative
        // motion and starts the grab in one step.
        SDL_SetRelativeMouseMode(Cursor::LockState() == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowGrab(window, Cursor::LockState() == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
    }
    const int visible = Cursor::Visible() ? 1 : 0;
    if (visible != m_AppliedVisible) {
        m_AppliedVisible = visible;
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
}

// `scale` turns SDL's window points into pixels and `pixelSize` is the window's size in pixels.
// Only the mouse needs `scale`, as fingers arrive as fractions of the window.
void SdlInput::Handle(const SDL_Event& e, Vec2 scale, Vec2 pixelSize) {
    switch (e.type) {
        case SDL_WINDOWEVENT: HandleWindow(e); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP: HandleMouse(e, scale, pixelSize); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: HandleFinger(e, pixelSize); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: HandleKey(e); break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: HandlePad(e); break;
        default: break;
    }
}

void SdlInput::HandleWindow(const SDL_Event& e) {
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Input::QueueFocus(true);
    // With the pointer outside the window there is no hover position until the next motion.
    if (e.window.event == SDL_WINDOWEVENT_LEAVE) Input::SetHoverPosition(std::nullopt);
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        Input::QueueFocus(false);  // also lets go of the keys held
        if (m_MouseTouching) Input::QueueTouchUp(0, true);
        // Cleared so that a button release arriving later does not lift touch 0 a second time.
        m_MouseTouching = false;
        if (m_Left || m_Right) Input::QueueAxis("Horizontal", 0);
        m_Left = m_Right = false;
        // The releases are not queued one by one, as the focus event already covers them. With the
        // set empty, a late button release is ignored by PadKey, and a trigger still held counts
        // as a new press at its next motion past half-way.
        m_PadKeysDown.clear();
    }
}

// As an example of the conversion, the point (100, 50) at scale 2 in a window 1200 pixels high
// becomes (200, 1100).
void SdlInput::HandleMouse(const SDL_Event& e, Vec2 scale, Vec2 pixelSize) {
    // SDL counts from the top left in points; the runtime from the bottom left in pixels.
    auto mouse = [&](int x, int y) { return Vec2(static_cast<float>(x) * scale.x, pixelSize.y - static_cast<float>(y) * scale.y); };
    const bool locked = Cursor::LockState() == CursorLockMode::Locked;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events from this special device. HandleFinger
            // already queues those touches, so without this check each would count twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT && !locked) {
                Input::QueueTouchDown(0, mouse(e.button.x, e.button.y));
                m_MouseTouching = true;
            } else {
                // Reached by the other buttons, and by the left one while the cursor is locked,
                // when there is no pointer position to touch with.
                Input::QueueKey(FromMouseButton(e.button.button), true);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::SetHoverPosition(locked ? std::nullopt : std::optional<Vec2>(mouse(e.motion.x, e.motion.y)));
            // A locked cursor reports only relative motion. Its y is negated to point up: a motion
            // of (10, 5) at scale 2 is queued as (20, -10). When not locked, only a drag that
            // began as touch 0 and still has the left button down moves the touch.
            if (locked)
                Input::QueueMouseDelta({static_cast<float>(e.motion.xrel) * scale.x, -static_cast<float>(e.motion.yrel) * scale.y});
            else if (m_MouseTouching && (e.motion.state & SDL_BUTTON_LMASK))
                Input::QueueTouchMove(0, mouse(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // The click that captured the cursor went down as touch 0 and comes up as touch 0.
            if (e.button.button == SDL_BUTTON_LEFT && m_MouseTouching) {
                Input::QueueTouchUp(0);
                m_MouseTouching = false;
            }
            // The release does not ask whether the cursor is locked, because that may have changed
            // since the press. What was recorded at the press decides instead.
            Input::QueueKey(FromMouseButton(e.button.button), false);  // ignored unless it went down as a key
            break;
        default: break;
    }
}

// In a window of 1080 by 1920 pixels, a finger at (0.25, 0.25) lands at (270, 1440).
void SdlInput::HandleFinger(const SDL_Event& e, Vec2 pixelSize) {
    // SDL gives fingers in 0..1 of the window from the top left.
    const Vec2 at(e.tfinger.x * pixelSize.x, (1.0f - e.tfinger.y) * pixelSize.y);
    if (e.type == SDL_FINGERDOWN) {
        // The 1 added to the slot here and below keeps id 0 for the mouse.
        Input::QueueTouchDown(FingerSlot(e.tfinger.fingerId, true) + 1, at);
        return;
    }
    // Only a down may take a slot; a motion or lift of a finger that was never seen going down is
    // ignored.
    const int slot = FingerSlot(e.tfinger.fingerId, false);
    if (slot < 0) return;
    if (e.type == SDL_FINGERMOTION) {
        Input::QueueTouchMove(slot + 1, at);
    } else {
        Input::QueueTouchUp(slot + 1);
        // Freed only after the lift is queued, as the slot gives the id that the lift needs.
        m_Fingers[static_cast<size_t>(slot)] = -1;
    }
}

// Feeds two things from one event: the "Horizontal" axis, driven by the arrows and A/D, and the
// key itself.
void SdlInput::HandleKey(const SDL_Event& e) {
    const bool down = e.type == SDL_KEYDOWN;
    const SDL_Scancode sc = e.key.keysym.scancode;
    const bool wasLeft = m_Left, wasRight = m_Right;
    if (sc == SDL_SCANCODE_LEFT || sc == SDL_SCANCODE_A) m_Left = down;
    if (sc == SDL_SCANCODE_RIGHT || sc == SDL_SCANCODE_D) m_Right = down;
    // Queued only on a change. Both directions held cancel out (1 - 1 = 0), and letting go of left
    // then gives 1.
    if (m_Left != wasLeft || m_Right != wasRight) Input::QueueAxis("Horizontal", (m_Right ? 1.0f : 0.0f) - (m_Left ? 1.0f : 0.0f));
    // Repeats are dropped only after the axis step, so the repeat of a key held through a loss of
    // focus can set its direction again, while the key itself is not queued twice.
    if (e.key.repeat) return;
    // The system back button, as on Android, has no Key of its own and so is queued as a back
    // event.
    if (down && sc == SDL_SCANCODE_AC_BACK) Input::QueueBack();
    Input::QueueKey(FromScancode(sc), down);  // Escape is the back key too (Input)
}

void SdlInput::HandlePad(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // In an "added" event `which` is a device index, but in a "removed" event it is the
            // instance id. The map is therefore keyed by the instance id, read from the opened
            // pad.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                if (!m_Controllers.emplace(id, pad).second)
                    SDL_GameControllerClose(pad);  // already open: SDL counted it once more
                else
                    Log::Info(std::string("input: gamepad ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Only pads opened here are handled. The release loop below walks a copy of the set,
            // because PadKey erases from the original as it goes.
            if (auto it = m_Controllers.find(e.cdevice.which); it != m_Controllers.end()) {
                SDL_GameControllerClose(it->second);
                m_Controllers.erase(it);
                // Its buttons never report their release.
                for (Key k : std::set<Key>(m_PadKeysDown)) PadKey(k, false);
                // A removed pad sends no more motion, so a stick that was held over would
                // otherwise keep its last value.
                for (const char* axis : {"LeftStickX", "LeftStickY", "RightStickX", "RightStickY"}) Input::QueueAxis(axis, 0);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            PadKey(FromPadButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // SDL's range is -32768 to 32767, so full negative deflection comes out just below -1
            // and has to be clamped.
            const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: Input::QueueAxis("LeftStickX", v); break;
                // SDL's stick y grows downwards; the sign is turned so that up is positive, as it
                // is for positions.
                case SDL_CONTROLLER_AXIS_LEFTY: Input::QueueAxis("LeftStickY", -v); break;
                case SDL_CONTROLLER_AXIS_RIGHTX: Input::QueueAxis("RightStickX", v); break;
                case SDL_CONTROLLER_AXIS_RIGHTY: Input::QueueAxis("RightStickY", -v); break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
                    const Key key = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? Key::PadLeftTrigger : Key::PadRightTrigger;
                    // Between the two thresholds neither line acts and the state stays: a trigger
                    // pulled to 0.6 is pressed, still pressed at 0.4 and released at 0.2.
                    if (v > TriggerDown) PadKey(key, true);
                    if (v < TriggerUp) PadKey(key, false);
                    break;
                }
                default: break;
            }
            break;
        }
        default: break;
    }
}

}  // namespace tf
