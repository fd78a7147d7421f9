// The store across processes: a save survives SIGKILL at any moment as a whole, and processes
// sharing a data folder neither corrupt it nor miss each other's saves.

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"

namespace {

using tf::PrefsStore;
using tftest::TempDir;

constexpr int GroupSize = 8;

// Runs `body` in a child process; the child never returns into the test runner.
template <class Body>
pid_t Spawn(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        tf::Log::SetEnabled(false);
        int code = 1;
        try {
            code = body();
        } catch (...) {
        }
        _exit(code);
    }
    return pid;
}

int WaitExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every save writes one generation: a group of keys with the same number, a large text that
// spans several pages, and a key that exists only in odd generations.
void WriteGeneration(PrefsStore& store, long long n) {
    for (int k = 0; k < GroupSize; ++k) store.SetInt("GROUP_" + std::to_string(k), n);
    store.SetString("BULK", std::string(6000 + static_cast<std::size_t>(n % 5000), static_cast<char>('a' + n % 26)));
    if (n % 2 == 1)
        store.SetInt("ODD", n);
    else
        store.DeleteKey("ODD");
}

// The generation the file holds, after checking that it is whole; -1 for "nothing saved yet".
long long CheckWholeGeneration(const PrefsStore& store) {
    if (!store.HasKey("GROUP_0")) {
        EXPECT_TRUE(store.Entries().empty());
        return -1;
    }
    const long long n = store.GetInt("GROUP_0", -1);
    for (int k = 1; k < GroupSize; ++k) EXPECT_EQ(store.GetInt("GROUP_" + std::to_string(k), -1), n) << k;
    const std::string bulk = store.GetString("BULK");
    EXPECT_EQ(bulk, std::string(6000 + static_cast<std::size_t>(n % 5000), static_cast<char>('a' + n % 26)));
    EXPECT_EQ(store.HasKey("ODD"), n % 2 == 1);
    if (n % 2 == 1) {
        EXPECT_EQ(store.GetInt("ODD"), n);
    }
    return n;
}

TEST(PrefsProcess, KilledWhileSavingLeavesTheStateBeforeOrAfterASave) {
    TempDir dir;
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    long long lastSeen = -1;
    int killedMidRun = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const long long start = lastSeen + 1;
        const pid_t child = Spawn([&] {
            auto store = PrefsStore::Open(dir.Path());
            for (long long n = start;; ++n) {
                WriteGeneration(*store, n);
                if (!store->Save()) return 3;
            }
        });
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        killedMidRun += WIFSIGNALED(status);

        tf::LogCapture log;
        auto store = PrefsStore::Open(dir.Path());
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_EQ(log.Count(tf::LogLevel::Error, "prefs:"), 0);
        const long long seen = CheckWholeGeneration(*store);
        // A committed save is never taken back by a later kill.
        EXPECT_GE(seen, lastSeen);
        if (seen >= 0) lastSeen = seen;
    }
    EXPECT_EQ(killedMidRun, 30);
    EXPECT_GT(lastSeen, 0) << "the children never got a save through";
}

TEST(PrefsProcess, ConcurrentWritersOnOneFolderKeepEverySave) {
    TempDir dir;
    PrefsStore::Open(dir.Path());  // creates the file so that both children start on a database
    constexpr int Saves = 150;
    auto writer = [&](std::string prefix) {
        return [&dir, prefix] {
            auto store = PrefsStore::Open(dir.Path());
            for (int i = 1; i <= Saves; ++i) {
                store->SetInt(prefix + "_COUNT", i);
                store->SetString(prefix + "_TEXT", std::string(static_cast<std::size_t>(i) * 10, 'x'));
                if (!store->Save()) return 3;
            }
            return 0;
        };
    };
    const pid_t a = Spawn(writer("A"));
    const pid_t b = Spawn(writer("B"));
    EXPECT_EQ(WaitExit(a), 0);
    EXPECT_EQ(WaitExit(b), 0);

    tf::LogCapture log;
    auto store = PrefsStore::Open(dir.Path());
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "prefs:"), 0);
    EXPECT_EQ(store->GetInt("A_COUNT"), Saves);
    EXPECT_EQ(store->GetInt("B_COUNT"), Saves);
    EXPECT_EQ(store->GetString("B_TEXT").size(), static_cast<std::size_t>(Saves) * 10);
}

TEST(PrefsProcess, AStoreOpenedAfterAnotherProcessSavesSeesItsValues) {
    TempDir dir;
    auto early = PrefsStore::Open(dir.Path());  // open the whole time, as a running game is
    early->SetString("PARENT", "here");
    ASSERT_TRUE(early->Save());

    const pid_t child = Spawn([&] {
        auto store = PrefsStore::Open(dir.Path());
        if (store->GetString("PARENT") != "here") return 4;
        store->SetInt("CHILD", 42);
        return store->Save() ? 0 : 3;
    });
    EXPECT_EQ(WaitExit(child), 0);

    EXPECT_EQ(PrefsStore::Open(dir.Path())->GetInt("CHILD"), 42);
    // The early store's own later save keeps the child's key: saves write changed keys only.
    early->SetString("PARENT", "again");
    ASSERT_TRUE(early->Save());
    auto late = PrefsStore::Open(dir.Path());
    EXPECT_EQ(late->GetInt("CHILD"), 42);
    EXPECT_EQ(late->GetString("PARENT"), "again");
}

}  // namespace
