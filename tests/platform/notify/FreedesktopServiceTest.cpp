// Delivery over a real session bus: a private bus daemon, and a stand-in notification server
// that records what it is asked to show.

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/notify/DesktopNotifications.h"
#include "platform/prefs/TempDir.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// dbus-daemon on a socket of its own, stopped at scope end.
class PrivateBus {
public:
    // Writes the configuration, starts the daemon and waits for its socket. A daemon that cannot
    // start throws nothing: it leaves Running() false, which a test must ask before it uses
    // Address().
    explicit PrivateBus(const std::filesystem::path& dir) : m_Socket(dir / "bus") {
        const auto config = dir / "bus.conf";
        tftest::WriteFile(config, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                  "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig><type>session</type><listen>unix:path=" + m_Socket.string() +
                                  "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                  "<allow own=\"*\"/></policy></busconfig>\n");
        const std::string configArg = "--config-file=" + config.string();
        // --nofork keeps the daemon a direct child, so m_Pid is the process the destructor signals
        // and reaps. configArg is a named local because argv points into it during the spawn.
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(configArg.c_str()), const_cast<char*>("--nofork"),
                        const_cast<char*>("--nopidfile"), nullptr};
        if (posix_spawnp(&m_Pid, "dbus-daemon", nullptr, nullptr, argv, environ) != 0) {
            m_Pid = 0;
            return;
        }
        // Spawning returns before the daemon listens, so poll for the socket: 500 rounds of 10 ms,
        // five seconds at most. If the child exits early, the file never appears and Running()
        // reports false.
        for (int i = 0; i < 500 && !std::filesystem::exists(m_Socket); ++i) std::this_thread::sleep_for(10ms);
    }
    ~PrivateBus() {
        // The guard matters: kill(0, ...) would signal the test's whole process group. Waiting
        // reaps the child and keeps the temporary directory, destroyed after this object, from
        // vanishing under a live daemon.
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    bool Running() const { return m_Pid > 0 && std::filesystem::exists(m_Socket); }
    std::string Address() const { return "unix:path=" + m_Socket.string(); }

private:
    std::filesystem::path m_Socket;
    pid_t m_Pid = 0;
};

// Owns org.freedesktop.Notifications on the bus and records each Notify call.
class StandInServer {
public:
    // Owned copies, since the strings in a call belong to its GVariant. image and data stay empty
    // when their hint is absent.
    struct Shown {
        std::string app, appIcon, summary, body, image, data;
    };

    // Blocks until the name is owned, the setup has failed or five seconds have passed, so Ready()
    // is meaningful straight afterwards. The thread starts in the body because m_Thread is
    // declared before the mutex, condition variable and state that Run() uses.
    explicit StandInServer(std::string address) : m_Address(std::move(address)) {
        m_Thread = std::thread([this] { Run(); });
        std::unique_lock lock(m_Mutex);
        m_Changed.wait_for(lock, 5s, [this] { return m_State != State::Starting; });
    }
    ~StandInServer() {
        if (m_Loop) g_main_loop_quit(m_Loop);
        m_Thread.join();
    }
    bool Ready() {
        std::lock_guard lock(m_Mutex);
        return m_State == State::Owning;
    }
    std::vector<Shown> Calls() {
        std::lock_guard lock(m_Mutex);
        return m_Calls;
    }

private:
    enum class State { Starting, Owning, Failed };

    void Run() {
        GMainContext* context = g_main_context_new();
        // GDBus dispatches method calls and name callbacks to the context that is the thread's
        // default when they are registered. Without this push they would go to the global context,
        // which nothing here runs.
        g_main_context_push_thread_default(context);
        m_Loop = g_main_loop_new(context, FALSE);
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            m_Address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        // GDBus checks arguments against this signature before it calls OnCall, which can
        // therefore unpack them unchecked; the types must stay in step with the format string
        // there.
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.freedesktop.Notifications'><method name='Notify'>"
            "<arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>"
            "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/>"
            "</method></interface></node>",
            nullptr);
        static const GDBusInterfaceVTable vtable{&StandInServer::OnCall, nullptr, nullptr, {}};
        guint owner = 0;
        // The object is registered before the name is requested, so a client that finds the name
        // owned also finds the object.
        if (bus && node && g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", node->interfaces[0], &vtable, this, nullptr, nullptr)) {
            owner = g_bus_own_name_on_connection(bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE, &StandInServer::OnOwned,
                                                 &StandInServer::OnLost, this, nullptr);
            g_main_loop_run(m_Loop);
        } else {
            SetState(State::Failed);
        }
        if (owner) g_bus_unown_name(owner);
        if (node) g_dbus_node_info_unref(node);
        if (bus) {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_main_loop_unref(m_Loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }
    // The first outcome stands: losing the name after owning it does not turn Owning into Failed,
    // and Ready() keeps answering for the start.
    void SetState(State s) {
        std::lock_guard lock(m_Mutex);
        if (m_State == State::Starting) m_State = s;
        m_Changed.notify_all();
    }
    static void OnOwned(GDBusConnection*, const gchar*, gpointer self) { static_cast<StandInServer*>(self)->SetState(State::Owning); }
    static void OnLost(GDBusConnection*, const gchar*, gpointer self) { static_cast<StandInServer*>(self)->SetState(State::Failed); }
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params,
                       GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<StandInServer*>(data);
        const gchar *app, *icon, *summary, *body;
        guint32 replaces;
        gint32 timeout;
        GVariant *actions, *hints;
        // & borrows strings from params, valid during this call; @ hands out new references for
        // actions and hints, which are released below once the strings borrowed from hints have
        // been copied.
        g_variant_get(params, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints, &timeout);
        Shown shown{app, icon, summary, body, {}, {}};
        const gchar* text = nullptr;
        if (g_variant_lookup(hints, "image-path", "&s", &text)) shown.image = text;
        if (g_variant_lookup(hints, "x-tidefang-data", "&s", &text)) shown.data = text;
        g_variant_unref(actions);
        g_variant_unref(hints);
        {
            std::lock_guard lock(self->m_Mutex);
            self->m_Calls.push_back(shown);
        }
        // Replying after the record is stored means that a caller who waits for the answer can
        // read Calls() without polling.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1u));
    }

    std::string m_Address;
    std::thread m_Thread;
    GMainLoop* m_Loop = nullptr;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    State m_State = State::Starting;
    std::vector<Shown> m_Calls;
};

std::string FileUri(const std::filesystem::path& p) { return "file://" + std::filesystem::absolute(p).string(); }

TEST(FreedesktopService, ShowsDueRemindersOnTheSessionBusOnceAServerOwnsTheName) {
    tftest::TempDir dir;
    PrivateBus bus(dir.Path());
    if (!bus.Running()) GTEST_SKIP() << "dbus-daemon is not installed";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);

    const std::filesystem::path icons = std::filesystem::path(TIDEFANG_ASSETS_DIR) / "icons";
    tf::DesktopNotifications schedule(dir.Path() / "data");
    // A delay of 0s makes the reminder due at once; the markup and the ampersand in its text are
    // there for the escaping check below.
    schedule.Send({"Hungry?", "<b>Fish</b> & chips", 0s, "icon_0", "icon_1", "level=3"});

    // A bus on which nobody serves notifications: the reminder waits.
    auto d = schedule.DeliverDue(*tf::MakeFreedesktopService(icons));
    EXPECT_EQ(d.stillDue, 1);
    EXPECT_NE(d.serviceProblem.find("notification service"), std::string::npos) << d.serviceProblem;

    StandInServer server(bus.Address());
    ASSERT_TRUE(server.Ready());
    // The same schedule with a new service: the reminder kept by the failed attempt goes out now,
    // without being sent again.
    d = schedule.DeliverDue(*tf::MakeFreedesktopService(icons));
    EXPECT_EQ(d.delivered, 1) << d.serviceProblem;
    EXPECT_TRUE(schedule.Pending().reminders.empty());
    const auto calls = server.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].app, "Tidefang");
    EXPECT_EQ(calls[0].summary, "Hungry?");
    EXPECT_EQ(calls[0].body, "&lt;b&gt;Fish&lt;/b&gt; &amp; chips") << "shown as written, not as markup";
    EXPECT_EQ(calls[0].appIcon, FileUri(icons / "icon_0.png"));
    EXPECT_EQ(calls[0].image, FileUri(icons / "icon_1.png"));
    EXPECT_EQ(calls[0].data, "level=3");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
