#pragma once
// The window's input: SDL's events translated into the runtime's input queue.
//
//   mouse       touch 0 (left button) while the cursor is free; while it is locked, relative
//               motion (Input::MouseDelta) and the buttons as keys MouseLeft/Right/Middle
//   fingers     touches 1, 2, ... (lowest free id)
//   keyboard    keys by name; arrows and A/D also the "Horizontal" axis; Escape and the
//               Android back key the back key
//   gamepads    SDL's game-controller interface: buttons as Pad* keys, triggers as keys past
//               half-way, sticks as the LeftStick*/RightStick* axes (up positive)
//   window      focus gained and lost
// The cursor's lock state and visibility are applied to the window each frame.
// Used by the render kind, which owns the window; only its .cpp includes SDL.

#include <map>
#include <set>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Keys.h"

union SDL_Event;
struct SDL_Window;
struct _SDL_GameController;

namespace tf {

class SdlInput {
public:
    /// `gamepads`: open SDL's game-controller subsystem (windows; headless runs skip it).
    explicit SdlInput(bool gamepads);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Applies the cursor's lock and visibility to `window` when they changed.
    void ApplyCursor(SDL_Window* window);
    /// Translates one event. `scale` turns SDL's points into pixels; `pixelSize` is the
    /// drawable size (SDL counts y from the top, the runtime from the bottom).
    void Handle(const SDL_Event& e, Vec2 scale, Vec2 pixelSize);

private:
    // Handle, by the kind of event. `scale` maps SDL's points to pixels.
    void HandleWindow(const SDL_Event& e);
    void HandleMouse(const SDL_Event& e, Vec2 scale, Vec2 pixelSize);
    void HandleFinger(const SDL_Event& e, Vec2 pixelSize);
    void HandleKey(const SDL_Event& e);
    void HandlePad(const SDL_Event& e);
    int FingerSlot(long long sdlFinger, bool allocate);
    void PadKey(Key key, bool down);

    bool m_Gamepads = false;
    std::vector<long long> m_Fingers;  // SDL finger id per touch slot (index + 1), -1 when free
    bool m_Left = false, m_Right = false;
    bool m_MouseTouching = false;      // touch 0 is down
    int m_AppliedLock = -1, m_AppliedVisible = -1;
    std::map<int, _SDL_GameController*> m_Controllers;  // by joystick instance id
    std::set<Key> m_PadKeysDown;
};

}  // namespace tf
