#pragma once
// Keys, mouse buttons and gamepad buttons by name, as input bindings in scene files and input
// scripts write them ("Space", "F", "MouseLeft", "PadA", "PadRightTrigger"). Gamepad triggers
// count as buttons once pressed past half-way.

#include <optional>
#include <span>
#include <string_view>

namespace tf {

#define TF_KEYS(X)                                                                                                       \
    X(None) X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P) X(Q) X(R) X(S) X(T) X(U)   \
    X(V) X(W) X(X) X(Y) X(Z) X(Digit0) X(Digit1) X(Digit2) X(Digit3) X(Digit4) X(Digit5) X(Digit6) X(Digit7) X(Digit8) \
    X(Digit9) X(Space) X(Enter) X(Escape) X(Tab) X(Backspace) X(LeftShift) X(RightShift) X(LeftCtrl) X(RightCtrl)      \
    X(LeftAlt) X(RightAlt) X(Up) X(Down) X(Left) X(Right) X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10)  \
    X(F11) X(F12) X(MouseLeft) X(MouseRight) X(MouseMiddle) X(PadA) X(PadB) X(PadX) X(PadY) X(PadBack) X(PadGuide)      \
    X(PadStart) X(PadLeftStick) X(PadRightStick) X(PadLeftShoulder) X(PadRightShoulder) X(PadUp) X(PadDown) X(PadLeft)  \
    X(PadRight) X(PadLeftTrigger) X(PadRightTrigger)

enum class Key {
#define TF_KEY_VALUE(name) name,
    TF_KEYS(TF_KEY_VALUE)
#undef TF_KEY_VALUE
};

/// Every key's name, in enum order (the scene-file codec of enums reads these).
inline std::span<const char* const> TfEnumNames(Key) {
#define TF_KEY_NAME(name) #name,
    static constexpr const char* names[] = {TF_KEYS(TF_KEY_NAME)};
#undef TF_KEY_NAME
    return names;
}

inline constexpr int KeyCount = static_cast<int>(Key::PadRightTrigger) + 1;

inline std::string_view KeyName(Key key) {
    const auto names = TfEnumNames(key);
    const auto i = static_cast<size_t>(key);
    return i < names.size() ? names[i] : "None";
}

/// The key of that name; nothing for an unknown name or "None".
inline std::optional<Key> KeyByName(std::string_view name) {
    const auto names = TfEnumNames(Key::None);
    for (size_t i = 1; i < names.size(); ++i)
        if (name == names[i]) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace tf
