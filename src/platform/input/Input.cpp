/*
 * Collects input events from the Queue* calls and turns them, once per BeginFrame, into the state
 * the getters report. Live events enter through Queue, which drops them during a replay, and
 * replayed ones through QueueReplayed; both pass Enqueue, which applies the codec's limits.
 * BeginFrame clears what lasted one frame, shows the queue to the recorder, applies it in order
 * and empties it, so a queued event stays invisible until the next BeginFrame. Hover position and
 * cursor state bypass the queue and change at once. All of it lives in one shared state without
 * locking, so calls must not overlap between threads.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "platform/core/Log.h"

#include "platform/input/InputCodec.h"

namespace tf {

namespace {

using Event = QueuedInput;
using Kind = QueuedInput::Kind;

// Fields have two lifetimes: held, axes, focused, hover and the cursor settings persist until
// changed, while down, up, keysDown, back, mouse and the focus edges are cleared by each
// BeginFrame. A new field needs a line in Reset, and one in BeginFrame if it describes a single
// frame.
struct InputState {
    std::vector<Touch> touches;
    bool fingersRefused = false;  // warned since the list was last below its bound
    std::vector<Event> queue;
    bool replaying = false;
    std::function<void(std::span<const QueuedInput>)> recorder;
    // The transparent comparator lets GetAxis search with a string_view without building a string.
    std::map<std::string, float, std::less<>> axes;
    bool back = false;
    std::array<bool, KeyCount> held{}, down{}, up{};
    std::vector<Key> keysDown;
    Vec2 mouse{0};
    std::optional<Vec2> hover;
    bool focused = true, focusLost = false, focusGained = false;
    CursorLockMode lock = CursorLockMode::None;
    bool cursorVisible = true;
};

// Built on first use, so it is ready even when another file's static initializer calls Input.
InputState& S() {
    static InputState s;
    return s;
}

// Also finds touches that ended in this frame, since they stay listed until the next BeginFrame.
// Adding or erasing a touch can invalidate the pointer.
Touch* Find(int finger) {
    for (auto& t : S().touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

}  // namespace

int Input::TouchCount() { return static_cast<int>(S().touches.size()); }
// An index outside the list throws std::out_of_range; a negative one becomes a huge size_t and
// throws too.
const Touch& Input::GetTouch(int index) { return S().touches.at(static_cast<size_t>(index)); }
const std::vector<Touch>& Input::Touches() { return S().touches; }
const Touch* Input::FindTouch(int fingerId) { return Find(fingerId); }

float Input::GetAxis(std::string_view name) {
    auto it = S().axes.find(name);
    return it == S().axes.end() ? 0.0f : it->second;
}

bool Input::BackPressed() { return S().back; }

namespace {
// Keeps the getters inside the arrays: a key numbered past the end reads the last slot, KeyCount -
// 1.
size_t Slot(Key key) { return std::min(static_cast<size_t>(key), static_cast<size_t>(KeyCount - 1)); }
}  // namespace

bool Input::GetKey(Key key) { return key != Key::None && S().held[Slot(key)]; }
bool Input::GetKeyDown(Key key) { return key != Key::None && S().down[Slot(key)]; }
bool Input::GetKeyUp(Key key) { return key != Key::None && S().up[Slot(key)]; }
const std::vector<Key>& Input::KeysDown() { return S().keysDown; }
Vec2 Input::MouseDelta() { return S().mouse; }
bool Input::HasFocus() { return S().focused; }
bool Input::FocusLost() { return S().focusLost; }
bool Input::FocusGained() { return S().focusGained; }

void Input::QueueTouchDown(int fingerId, Vec2 position) { Queue({Kind::TouchDown, fingerId, position, {}, 0}); }
void Input::QueueTouchMove(int fingerId, Vec2 position) { Queue({Kind::TouchMove, fingerId, position, {}, 0}); }
// A release carries no position, so the ended touch keeps the last one it had.
void Input::QueueTouchUp(int fingerId, bool canceled) {
    Queue({canceled ? Kind::TouchCancel : Kind::TouchUp, fingerId, {}, {}, 0});
}
void Input::QueueAxis(std::string_view name, float value) { Queue({Kind::Axis, 0, {}, std::string(name), value}); }
void Input::QueueBack() { Queue({Kind::Back, 0, {}, {}, 0}); }
void Input::QueueKey(Key key, bool down) { Queue({down ? Kind::KeyDown : Kind::KeyUp, static_cast<int>(key), {}, {}, 0}); }
void Input::QueueMouseDelta(Vec2 delta) { Queue({Kind::MouseDelta, 0, delta, {}, 0}); }
void Input::QueueFocus(bool focused) { Queue({Kind::Focus, focused ? 1 : 0, {}, {}, 0}); }

namespace {
// The queue keeps the codec's limits, so that a recording holds only what its replay reads.
void Enqueue(Event e) {
    // The check may clamp the event in place, so it runs before the move. BeginFrame indexes the
    // key arrays with the event's code unchecked and relies on bad codes being dropped here.
    if (FitInputLimits(e)) S().queue.push_back(std::move(e));
}
}  // namespace

void Input::Queue(QueuedInput event) {
    if (S().replaying) return;
    Enqueue(std::move(event));
}
// Gates later Queue calls only; events already in the queue still apply at the next BeginFrame.
void Input::SetReplaying(bool replaying) { S().replaying = replaying; }
void Input::QueueReplayed(QueuedInput event) { Enqueue(std::move(event)); }
void Input::SetRecorder(std::function<void(std::span<const QueuedInput>)> recorder) { S().recorder = std::move(recorder); }

void Input::BeginFrame() {
    InputState& s = S();
    // Touches that ended last frame are gone; the rest start this frame as stationary.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // Counted after the ended touches are erased, so the warning can come again once a place is
    // free.
    if (s.touches.size() < static_cast<size_t>(MaximumTouches)) s.fingersRefused = false;
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0);
    }
    s.back = false;
    s.down.fill(false);
    s.up.fill(false);
    s.keysDown.clear();
    s.mouse = Vec2(0);
    s.focusLost = s.focusGained = false;
    // Called each frame, even with an empty queue, so a recorder can count frames by its calls.
    // The span views the queue itself: copy what must be kept, and queue nothing from inside the
    // recorder.
    if (s.recorder) s.recorder(s.queue);
    for (const Event& e : s.queue) {
        switch (e.kind) {
            case Kind::TouchDown:
                // A second down of a listed finger only moves it, which keeps finger ids unique in
                // the list.
                if (Touch* t = Find(e.code)) {
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                } else if (s.touches.size() < static_cast<size_t>(MaximumTouches)) {
                    s.touches.push_back({e.code, e.position, Vec2(0), TouchPhase::Began});
                } else if (!s.fingersRefused) {
                    s.fingersRefused = true;
                    Log::Warning("input: " + std::to_string(MaximumTouches) + " fingers are down; finger " +
                                 std::to_string(e.code) + " and any more are ignored");
                }
                break;
            case Kind::TouchMove:
                if (Touch* t = Find(e.code)) {
                    // Moves within a frame add up: from x 10 to 13 and then 18 gives 3 + 5 = 8.
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    // Only a stationary touch turns into Moved. A finger that lands and moves in
                    // the same frame stays Began, so its start is not hidden.
                    if (t->phase == TouchPhase::Stationary && t->deltaPosition != Vec2(0)) t->phase = TouchPhase::Moved;
                }
                break;
            case Kind::TouchUp:
            case Kind::TouchCancel:
                // The touch stays listed for the rest of this frame so that readers see how it
                // ended. A down and an up in one frame read as a single Ended touch.
                if (Touch* t = Find(e.code)) t->phase = e.kind == Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
                break;
            case Kind::Axis: s.axes[e.axis] = e.value; break;
            case Kind::Back: s.back = true; break;
            case Kind::KeyDown: {
                const auto k = static_cast<size_t>(e.code);
                // Leaving here on key repeat also keeps a held Escape from reporting back again.
                if (s.held[k]) break;
                s.held[k] = s.down[k] = true;
                if (static_cast<Key>(k) == Key::Escape) s.back = true;
                break;
            }
            case Kind::KeyUp: {
                const auto k = static_cast<size_t>(e.code);
                if (!s.held[k]) break;
                // The down flag stays set, so a press and release within one frame reports both
                // edges while held is already false.
                s.held[k] = false;
                s.up[k] = true;
                break;
            }
            case Kind::MouseDelta: s.mouse += e.position; break;
            case Kind::Focus: {
                const bool focused = e.code != 0;
                // Repeated reports of the same focus raise no edge. Losing and regaining it within
                // one frame raises both.
                if (focused == s.focused) break;
                s.focused = focused;
                (focused ? s.focusGained : s.focusLost) = true;
                // Keys held when the focus goes never report their release: let them go now.
                if (!focused)
                    for (size_t k = 0; k < s.held.size(); ++k)
                        if (s.held[k]) {
                            // Clearing held also means a release that does arrive later is ignored
                            // instead of being reported twice.
                            s.held[k] = false;
                            s.up[k] = true;
                        }
                break;
            }
        }
    }
    // Built from the flags after all events, which gives key order and lists a key once even if it
    // was pressed twice.
    for (int k = 0; k < KeyCount; ++k)
        if (s.down[static_cast<size_t>(k)]) s.keysDown.push_back(static_cast<Key>(k));
    s.queue.clear();
}

// Held keys are dropped without an up edge. The recorder and replay mode go too, so set them after
// this call.
void Input::Reset() {
    InputState& s = S();
    s.touches.clear();
    s.fingersRefused = false;
    s.queue.clear();
    s.axes.clear();
    s.back = false;
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.keysDown.clear();
    s.mouse = Vec2(0);
    s.hover.reset();
    s.focused = true;
    s.focusLost = s.focusGained = false;
    s.lock = CursorLockMode::None;
    s.cursorVisible = true;
    s.replaying = false;
    s.recorder = nullptr;
}

// Locking only hides the stored position; it shows again on unlock unless it was changed
// meanwhile.
std::optional<Vec2> Input::HoverPosition() { return S().lock == CursorLockMode::Locked ? std::nullopt : S().hover; }
void Input::SetHoverPosition(std::optional<Vec2> position) { S().hover = position; }

CursorLockMode Cursor::LockState() { return S().lock; }
void Cursor::SetLockState(CursorLockMode mode) { S().lock = mode; }
bool Cursor::Visible() { return S().cursorVisible; }
void Cursor::SetVisible(bool visible) { S().cursorVisible = visible; }

}  // namespace tf
