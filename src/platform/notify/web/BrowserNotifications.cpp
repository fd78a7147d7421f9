// The desktop's notification service in a browser: the Web Notifications API. A reminder is shown
// only where the player granted the permission; otherwise it stays pending in the schedule (and
// the page asks for the permission on the player's next touch or click, as browsers require).
#include <emscripten.h>

#include "platform/notify/DesktopNotifications.h"

namespace tf {

namespace {

// 1 shown, 0 not permitted (yet), -1 no Notifications API in this browser.
EM_JS(int, tf_web_notify, (const char* title, const char* body, const char* tag), {
    if (typeof Notification === "undefined") return -1;
    if (Notification.permission !== "granted") {
        if (Notification.permission === "default") Module.tidefangWantsNotifications = true;
        return 0;
    }
    try {
        new Notification(UTF8ToString(title), {body: UTF8ToString(body), tag: UTF8ToString(tag)});
        return 1;
    } catch (e) {
        return 0;
    }
});

class BrowserService final : public NotificationService {
public:
    bool Show(const ScheduledReminder& r, std::string& why) override {
        const std::string tag = "tidefang-" + std::to_string(r.id);
        switch (tf_web_notify(r.title.c_str(), r.text.c_str(), tag.c_str())) {
        case 1:
            return true;
        case -1:
            why = "this browser has no notifications";
            return false;
        default:
            why = "notifications are not permitted on this page";
            return false;
        }
    }
};

}  // namespace

std::unique_ptr<NotificationService> MakeFreedesktopService(std::filesystem::path) {
    return std::make_unique<BrowserService>();
}

}  // namespace tf
