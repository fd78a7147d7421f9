// Due reminders to the desktop's notification service, over GIO's D-Bus client.

#include <gio/gio.h>

#include <cstdlib>

#include "platform/notify/DesktopNotifications.h"

namespace tf {

namespace {

constexpr const char* ServiceName = "org.freedesktop.Notifications";
constexpr const char* ServicePath = "/org/freedesktop/Notifications";
// Milliseconds for one Notify call. The call is synchronous, so a server that does not answer
// holds the caller for up to ten seconds.
constexpr int CallTimeoutMs = 10000;

// GVariant strings must be UTF-8; anything else would abort the call.
std::string Utf8(const std::string& text) {
    // GLib returns a newly allocated string even when the input was already valid, so it is freed
    // on every path. Invalid bytes are replaced by U+FFFD instead of being dropped.
    gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
    std::string out(valid);
    g_free(valid);
    return out;
}

// Takes ownership: the message is copied before the error is freed, so the caller must not use the
// pointer afterwards.
std::string TakeError(GError* error) {
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return message;
}

class FreedesktopService final : public NotificationService {
public:
    explicit FreedesktopService(std::filesystem::path iconDir) : m_IconDir(std::move(iconDir)) {}
    ~FreedesktopService() override {
        if (m_Bus) g_object_unref(m_Bus);
    }
    FreedesktopService(const FreedesktopService&) = delete;
    FreedesktopService& operator=(const FreedesktopService&) = delete;

    bool Show(const ScheduledReminder& r, std::string& why) override {
        // Connecting comes before the builders are initialised, so this early return leaves no
        // builder to clear.
        if (!Connect(why)) return false;
        GVariantBuilder actions, hints;
        g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        const std::string appIcon = IconUri(r.smallIcon);
        // A large icon without a PNG leaves the hint out altogether, while a missing small icon is
        // sent as an empty string.
        if (const std::string image = IconUri(r.largeIcon); !image.empty())
            g_variant_builder_add(&hints, "{sv}", "image-path", g_variant_new_string(image.c_str()));
        g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("tidefang"));
        if (!r.data.empty()) g_variant_builder_add(&hints, "{sv}", "x-tidefang-data", g_variant_new_string(Utf8(r.data).c_str()));
        // Servers may read the body as markup: the text is shown as written.
        const std::string body = Utf8(r.text);
        // Escaping follows the UTF-8 repair because GLib expects valid text here; "a < b" goes out
        // as "a &lt; b".
        gchar* escaped = g_markup_escape_text(body.c_str(), -1);
        GError* error = nullptr;
        // g_variant_new consumes both builders and the call takes the floating parameter tuple, so
        // only the reply and the escaped text are released here. An id of 0 replaces no earlier
        // notification, and -1 leaves the display time to the server.
        GVariant* reply = g_dbus_connection_call_sync(
            m_Bus, ServiceName, ServicePath, ServiceName, "Notify",
            g_variant_new("(susssasa{sv}i)", "Tidefang", 0u, appIcon.c_str(), Utf8(r.title).c_str(), escaped, &actions, &hints, -1),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, CallTimeoutMs, nullptr, &error);
        g_free(escaped);
        if (!reply) {
            why = "notification service: " + TakeError(error);
            return false;
        }
        g_variant_unref(reply);
        return true;
    }

private:
    bool Connect(std::string& why) {
        if (m_Bus) return true;
        // A failed attempt is remembered: later calls return the same reason at once and do not
        // try the bus again for the life of this object.
        if (!m_ConnectProblem.empty()) {
            why = m_ConnectProblem;
            return false;
        }
        // The session's own bus only: GIO would otherwise try to launch one.
        std::string address;
        if (const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS"); env && *env) {
            address = env;
        } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
            // Without the address variable the bus is looked for at the socket "bus" in the
            // runtime folder; a missing socket leaves the address empty and ends in the error
            // below.
            const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
            std::error_code ec;
            if (std::filesystem::exists(socket, ec)) {
                // D-Bus addresses give characters such as ',' and ';' a meaning, so the path is
                // escaped before it becomes a value.
                gchar* value = g_dbus_address_escape_value(socket.c_str());
                address = std::string("unix:path=") + value;
                g_free(value);
            }
        }
        if (address.empty()) {
            why = m_ConnectProblem = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
            return false;
        }
        GError* error = nullptr;
        m_Bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!m_Bus) {
            why = m_ConnectProblem = "session bus: " + TakeError(error);
            return false;
        }
        return true;
    }

    // A shipped icon as a file URI; empty when it has no PNG (the service then shows its own).
    std::string IconUri(const std::string& name) const {
        // A name that passes holds no dot or slash, so the file is looked up directly in
        // m_IconDir.
        if (name.empty() || !IsIconName(name)) return {};
        std::error_code ec;
        // g_filename_to_uri accepts absolute paths only, and the icon folder may be given relative
        // to the working directory.
        const std::filesystem::path file = std::filesystem::absolute(m_IconDir / (name + ".png"), ec);
        if (ec || !std::filesystem::is_regular_file(file, ec)) return {};
        gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
        if (!uri) return {};
        std::string out(uri);
        g_free(uri);
        return out;
    }

    std::filesystem::path m_IconDir;
    // An owned reference, set by the first successful Connect, reused by later calls and released
    // in the destructor.
    GDBusConnection* m_Bus = nullptr;
    std::string m_ConnectProblem;
};

}  // namespace

std::unique_ptr<NotificationService> MakeFreedesktopService(std::filesystem::path iconDir) {
    return std::make_unique<FreedesktopService>(std::move(iconDir));
}

}  // namespace tf
