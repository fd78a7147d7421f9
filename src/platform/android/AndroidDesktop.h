#pragma once
// Desktop emulation of the framework classes the game reaches through the Android bridge:
//   android.widget.Toast     LENGTH_SHORT, LENGTH_LONG, makeText(Context, CharSequence, int), show()
//   android.content.Intent   ACTION_SEND, EXTRA_SUBJECT, EXTRA_TEXT, Intent(), setAction, putExtra,
//                            setType, createChooser(Intent, CharSequence)
//   android.os.Build         MODEL                  ("device.model" setting)
//   android.os.Build$VERSION SDK_INT                ("device.sdk" setting)
//   AndroidBridge::PlayerClass  currentActivity, whose startActivity(Intent) takes a plain-text
//                            share (directly or through a chooser) and whose
//                            getSystemService("vibrator") gives an android.os.Vibrator
//   android.os.Vibrator      vibrate(int milliseconds)
// A shown toast goes to the log and to the list of active toasts until it expires; a share goes
// to the log, to the list of shares and to the clipboard hook; a vibration to the log and to the
// list of vibrations. Anything else fails as it would on
// a device (unknown class, no such field or method, no activity for an intent).

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/android/AndroidBridge.h"

namespace tf {

class AndroidDesktop final : public AndroidBridge {
public:
    /// Seconds on some steady scale; toasts expire by it (the runtime installs real time).
    using Clock = std::function<double()>;

    struct Toast {
        std::string text;
        bool isLong = false;
        double expiresAt = 0.0;  ///< in the bridge clock's seconds
    };
    struct Share {
        std::string title;  ///< the chooser's title; empty when started without a chooser
        std::string subject;
        std::string text;
    };

    static constexpr double ShortToastSeconds = 2.0;
    static constexpr double LongToastSeconds = 3.5;

    AndroidDesktop();
    ~AndroidDesktop() override;

    std::string_view Name() const override { return "desktop"; }
    AndroidHandle GetClass(std::string_view className) override;
    int GetStaticInt(AndroidHandle cls, std::string_view field) override;
    std::string GetStaticString(AndroidHandle cls, std::string_view field) override;
    AndroidHandle GetStaticObject(AndroidHandle cls, std::string_view field) override;
    AndroidHandle NewObject(std::string_view className, const AndroidArgs& args) override;
    void Call(AndroidHandle object, std::string_view method, const AndroidArgs& args) override;
    AndroidHandle CallObject(AndroidHandle object, std::string_view method, const AndroidArgs& args) override;
    void CallStatic(AndroidHandle cls, std::string_view method, const AndroidArgs& args) override;
    AndroidHandle CallStaticObject(AndroidHandle cls, std::string_view method, const AndroidArgs& args) override;
    void Release(AndroidHandle handle) noexcept override;

    /// Toasts shown and not yet expired at the clock's current time, oldest first.
    std::vector<Toast> ActiveToasts() const;
    /// Every share started since this bridge was made, oldest first.
    std::vector<Share> Shares() const;
    /// The length of every vibration asked for since this bridge was made, oldest first.
    std::vector<int> Vibrations() const;
    /// Handles issued and not yet released (leak checks).
    std::size_t LiveHandles() const;

    /// Replaces the clock toasts expire by; the default counts wall-clock seconds from construction.
    void SetClock(Clock clock);

    /// Receives the text of every share (the window puts it on the system clipboard). Process-wide,
    /// kept across bridges; an empty function removes it. Called on the sharing thread.
    static void SetClipboardHook(std::function<void(const std::string&)> hook);

    /// The current bridge if it is a desktop one, else nullptr (for the state dump and the UI).
    static std::shared_ptr<AndroidDesktop> FromCurrent();

    struct Emulated;  // an emulated class or object

private:
    using ObjectPtr = std::shared_ptr<Emulated>;

    AndroidHandle Issue(ObjectPtr object);
    ObjectPtr Resolve(AndroidHandle handle, std::string_view what) const;
    ObjectPtr Invoke(const ObjectPtr& target, bool isStatic, std::string_view method, const AndroidArgs& args,
                     std::optional<std::string>* clipboardText);
    ObjectPtr Field(AndroidHandle cls, std::string_view field) const;
    void Clipboard(const std::optional<std::string>& text);

    mutable std::mutex m_Mutex;
    Clock m_Clock;
    std::map<std::uint64_t, ObjectPtr> m_Handles;
    std::uint64_t m_NextId = 1;
    ObjectPtr m_Activity;
    std::vector<Toast> m_Toasts;
    std::vector<Share> m_Shares;
    std::vector<int> m_Vibrations;
};

}  // namespace tf
