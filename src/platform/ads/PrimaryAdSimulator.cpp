/*
 * Simulates an ad network on a clock that moves when Update adds the frame's duration. Ad objects
 * forward their calls to the simulator, which changes their state under m_StateMutex and queues
 * results and events as tasks with a due time. The worker thread, or Update itself in a build
 * without threads, runs the due tasks, and these call the game's handlers with no lock held, so
 * handlers may call back in. Serial numbers let a late task see that its load or shown ad has been
 * replaced. Update must keep being called, or nothing completes.
 */
#include "platform/ads/PrimaryAdSimulator.h"

#include <algorithm>
#include <condition_variable>
#include <thread>

// Browsers run the web build on one thread: there the worker's tasks run inside Update.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TIDEFANG_ADS_ON_MAIN_THREAD 1
#else
#define TIDEFANG_ADS_ON_MAIN_THREAD 0
#endif

#include "platform/ads/AdsSystem.h"
#include "platform/core/Log.h"

namespace tf {

namespace {

// How a shown full-screen ad ends or, for EndEarn, that its reward is due while it stays on
// screen. The values travel as int because the header declares QueueEnd and EndShown without this
// enum.
enum End { EndClose, EndSkip, EndFinish, EndEarn };

const char* KindName(PrimaryAdSimulator::AdKind kind) {
    switch (kind) {
        case PrimaryAdSimulator::AdKind::Interstitial: return "interstitial";
        case PrimaryAdSimulator::AdKind::Rewarded: return "rewarded";
        case PrimaryAdSimulator::AdKind::Banner: return "banner";
    }
    return "?";
}

const char* StateName(PrimaryAdSimulator::AdState state) {
    switch (state) {
        case PrimaryAdSimulator::AdState::New: return "new";
        case PrimaryAdSimulator::AdState::Loading: return "loading";
        case PrimaryAdSimulator::AdState::Loaded: return "loaded";
        case PrimaryAdSimulator::AdState::Failed: return "failed";
        case PrimaryAdSimulator::AdState::Shown: return "shown";
        case PrimaryAdSimulator::AdState::Used: return "used";
        case PrimaryAdSimulator::AdState::Destroyed: return "destroyed";
    }
    return "?";
}

std::string ExtrasText(const std::map<std::string, std::string>& extras) {
    std::string text;
    for (const auto& [k, v] : extras) text += (text.empty() ? "" : " ") + k + "=" + v;
    return text.empty() ? "(no extras)" : text;
}

}  // namespace

// The worker ----------------------------------------------------------------------------------

// Kept apart from the simulator and shared with the thread, so that the simulator may be released
// on the worker itself (by a handler that held the last reference) without pulling the queue away
// from under the running loop.
struct PrimaryAdSimulator::Worker {
    struct Task {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };

    std::mutex mutex;
    std::condition_variable wake, idle;
    std::vector<Task> tasks;
    double clock = 0;
    std::uint64_t seq = 0;
    // True while a task runs with the mutex released: it has left the queue by then, so HasDue
    // alone would let Update return too early.
    bool busy = false;
    bool stop = false;
    std::thread thread;

    // Float frame durations add up unevenly: a task counts as due within a tenth of a millisecond.
    static constexpr double kSlack = 1e-4;
    // Three frames of 0.1f add up to about 0.3000000045, just short of the default initLatency
    // 0.3f, about 0.3000000119; without the slack that task would wait for a fourth frame. Call
    // with the mutex held.
    bool Due(const Task& t) const { return t.due <= clock + kSlack; }
    bool HasDue() const {
        return std::any_of(tasks.begin(), tasks.end(), [&](const Task& t) { return Due(t); });
    }

#if TIDEFANG_ADS_ON_MAIN_THREAD
    // Without threads, Update runs the due tasks itself, in the order the worker takes them, so
    // callbacks still arrive outside the game's own calls and at the same frames.
    static void RunDue(std::shared_ptr<Worker> self) {
        std::unique_lock lock(self->mutex);
        while (!self->stop && self->HasDue()) {
            auto next = std::min_element(self->tasks.begin(), self->tasks.end(), [&](const Task& a, const Task& b) {
                const bool aDue = self->Due(a), bDue = self->Due(b);
                if (aDue != bDue) return aDue;
                return a.due != b.due ? a.due < b.due : a.seq < b.seq;
            });
            std::function<void()> fn = std::move(next->fn);
            self->tasks.erase(next);
            lock.unlock();
            fn();
            fn = nullptr;
            lock.lock();
        }
    }
#endif

    static void Loop(std::shared_ptr<Worker> self) {
        std::unique_lock lock(self->mutex);
        for (;;) {
            // Schedule and Update both wake the loop, but it goes on only once the clock has
            // reached a task or stop is set. Real time plays no part: a latency of 0.5 passes
            // after 0.5 seconds of Updates, however long those took.
            self->wake.wait(lock, [&] { return self->stop || self->HasDue(); });
            // Tasks still queued are dropped: they hold a raw pointer to the simulator that is
            // going away.
            if (self->stop) break;
            auto next = std::min_element(self->tasks.begin(), self->tasks.end(), [&](const Task& a, const Task& b) {
                const bool aDue = self->Due(a), bDue = self->Due(b);
                if (aDue != bDue) return aDue;
                return a.due != b.due ? a.due < b.due : a.seq < b.seq;
            });
            std::function<void()> fn = std::move(next->fn);
            self->tasks.erase(next);
            self->busy = true;
            lock.unlock();
            fn();
            // The closure is destroyed before the lock is taken again, since the simulator's
            // destructor, which this may trigger, locks the same mutex.
            fn = nullptr;  // may release the simulator; only the shared worker is touched after this
            lock.lock();
            self->busy = false;
            if (!self->HasDue()) self->idle.notify_all();
        }
        self->idle.notify_all();
    }
};

// Ad objects ----------------------------------------------------------------------------------

struct PrimaryAdSimulator::Entry {
    virtual ~Entry() = default;
    // From Track on, state, visible and loadSerial are used under the simulator's m_StateMutex;
    // kind, unit, size and position are set before Track and then stay as they are.
    AdKind kind = AdKind::Interstitial;
    std::string unit;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    AdState state = AdState::New;
    bool visible = true;
    std::uint64_t loadSerial = 0;
    // Weak, so ad objects the game still holds do not keep the simulator alive. Once it is gone
    // their calls do nothing and IsLoaded gives false.
    std::weak_ptr<PrimaryAdSimulator> sim;

    virtual void RaiseClosed() {}
    virtual void RaiseReward() {}
    virtual void RaiseFailed(const std::string&) {}
    virtual std::shared_ptr<Entry> Self() = 0;

    void DoLoad(const AdRequest& request) {
        if (auto s = sim.lock()) s->Load(Self(), request);
    }
    bool DoIsLoaded() const {
        auto s = sim.lock();
        if (!s) return false;
        std::lock_guard lock(s->m_StateMutex);
        return state == AdState::Loaded;
    }
    void DoShow() {
        if (auto s = sim.lock()) s->ShowFullScreen(Self());
    }
    void DoDestroy() {
        if (auto s = sim.lock()) {
            std::lock_guard lock(s->m_StateMutex);
            state = AdState::Destroyed;
        }
    }
    void DoSetVisible(bool show) {
        if (auto s = sim.lock()) {
            std::lock_guard lock(s->m_StateMutex);
            visible = show;
        }
    }
};

namespace {

class SimInterstitial final : public InterstitialAd, public PrimaryAdSimulator::Entry,
                              public std::enable_shared_from_this<SimInterstitial> {
public:
    const std::string& AdUnitId() const override { return unit; }
    void Load(const AdRequest& request) override { DoLoad(request); }
    bool IsLoaded() const override { return DoIsLoaded(); }
    void Show() override { DoShow(); }
    void Destroy() override { DoDestroy(); }
    void RaiseClosed() override { OnAdClosed.Raise(); }
    std::shared_ptr<Entry> Self() override { return shared_from_this(); }
};

class SimRewarded final : public RewardedAd, public PrimaryAdSimulator::Entry,
                          public std::enable_shared_from_this<SimRewarded> {
public:
    const std::string& AdUnitId() const override { return unit; }
    void Load(const AdRequest& request) override { DoLoad(request); }
    bool IsLoaded() const override { return DoIsLoaded(); }
    void Show() override { DoShow(); }
    void RaiseClosed() override { OnAdClosed.Raise(); }
    void RaiseReward() override { OnUserEarnedReward.Raise(); }
    std::shared_ptr<Entry> Self() override { return shared_from_this(); }
};

class SimBanner final : public BannerView, public PrimaryAdSimulator::Entry,
                        public std::enable_shared_from_this<SimBanner> {
public:
    const std::string& AdUnitId() const override { return unit; }
    void Load(const AdRequest& request) override { DoLoad(request); }
    void Show() override { DoSetVisible(true); }
    void Hide() override { DoSetVisible(false); }
    void Destroy() override { DoDestroy(); }
    void RaiseFailed(const std::string& message) override { OnAdFailedToLoad.Raise(message); }
    std::shared_ptr<Entry> Self() override { return shared_from_this(); }
};

}  // namespace

// The simulator -------------------------------------------------------------------------------

PrimaryAdSimulator::PrimaryAdSimulator(AdNetworkConfig config)
    : m_Config(std::move(config)), m_Worker(std::make_shared<Worker>()) {
#if !TIDEFANG_ADS_ON_MAIN_THREAD
    m_Worker->thread = std::thread(&Worker::Loop, m_Worker);
#endif
}

PrimaryAdSimulator::~PrimaryAdSimulator() {
    {
        std::lock_guard lock(m_Worker->mutex);
        m_Worker->stop = true;
    }
    m_Worker->wake.notify_all();
    if (!m_Worker->thread.joinable()) return;  // no thread (the web build)
    // A thread cannot join itself. From any other thread the join waits for a running task to
    // finish, so no task uses the simulator after its members are destroyed.
    if (m_Worker->thread.get_id() == std::this_thread::get_id())
        m_Worker->thread.detach();  // released by a handler on the worker: the loop ends by itself
    else
        m_Worker->thread.join();
}

// The least wait of 0.001 is larger than kSlack, so a task scheduled with delay 0 is not due at
// the current clock: it runs after Updates have added about a millisecond. This also stops a
// handler that keeps loading from holding one Update forever.
void PrimaryAdSimulator::Schedule(double delay, std::function<void()> fn, bool now) {
    {
        std::lock_guard lock(m_Worker->mutex);
        // From the main thread a task waits for the next Update, so results never race the frame.
        const double wait = now ? delay : std::max(delay, 1e-3);
        m_Worker->tasks.push_back({m_Worker->clock + wait, ++m_Worker->seq, std::move(fn)});
    }
    m_Worker->wake.notify_one();
}

void PrimaryAdSimulator::Initialize(std::function<void()> onComplete) {
    AdsSystem::EnsurePump();
    Log::Info("ads: primary: initialise");
    Schedule(m_Config.initLatency, [this, onComplete = std::move(onComplete)] {
        {
            // Set before the completion so that Initialized() is already true inside it; the lock
            // ends first because the completion may call back into the simulator.
            std::lock_guard lock(m_StateMutex);
            m_Initialized = true;
        }
        if (onComplete) onComplete();
    });
}

void PrimaryAdSimulator::PostToMainThread(std::function<void()> action) {
    std::lock_guard lock(m_PostMutex);
    m_Posted.push_back(std::move(action));
}

std::shared_ptr<PrimaryAdSimulator::Entry> PrimaryAdSimulator::Track(std::shared_ptr<Entry> entry) {
    AdsSystem::EnsurePump();
    entry->sim = weak_from_this();
    std::lock_guard lock(m_StateMutex);
    // The list does not own the ads. Those the game has let go are cleared out here, so it does
    // not grow with each ad created.
    std::erase_if(m_Entries, [](const std::weak_ptr<Entry>& e) { return e.expired(); });
    m_Entries.push_back(entry);
    return entry;
}

std::shared_ptr<InterstitialAd> PrimaryAdSimulator::CreateInterstitial(std::string adUnitId) {
    auto ad = std::make_shared<SimInterstitial>();
    ad->kind = AdKind::Interstitial;
    ad->unit = std::move(adUnitId);
    Track(ad);
    return ad;
}

std::shared_ptr<RewardedAd> PrimaryAdSimulator::CreateRewarded(std::string adUnitId) {
    auto ad = std::make_shared<SimRewarded>();
    ad->kind = AdKind::Rewarded;
    ad->unit = std::move(adUnitId);
    Track(ad);
    return ad;
}

std::shared_ptr<BannerView> PrimaryAdSimulator::CreateBanner(std::string adUnitId, AdSize size, AdPosition position) {
    auto view = std::make_shared<SimBanner>();
    view->kind = AdKind::Banner;
    view->unit = std::move(adUnitId);
    view->size = size;
    view->position = position;
    Track(view);
    return view;
}

void PrimaryAdSimulator::Load(const std::shared_ptr<Entry>& entry, const AdRequest& request) {
    const AdBehaviour& behaviour = m_Config.For(entry->unit);
    bool fill = behaviour.fill;
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(m_StateMutex);
        if (entry->state == AdState::Destroyed || entry->state == AdState::Shown) {
            Log::Warning("ads: primary: load of a " + std::string(StateName(entry->state)) + " " + KindName(entry->kind) +
                         " ignored");
            return;
        }
        // Counts accepted loads per ad unit, across all ad objects with that id. With sequence
        // {false, true} and fill true, the first load fails, the second fills and later ones fill;
        // ignored loads use up no place.
        const size_t n = m_LoadCounts[entry->unit]++;
        if (n < behaviour.sequence.size()) fill = behaviour.sequence[n];
        entry->state = AdState::Loading;
        // Loading again while a load is pending is allowed: the first task finds serial 2 where it
        // holds 1 and leaves, and the second decides the state.
        serial = ++entry->loadSerial;
        m_Loads.push_back({entry->kind, entry->unit, request.Extras()});
    }
    Log::Info("ads: primary: load " + std::string(KindName(entry->kind)) + " " + entry->unit + " " +
              ExtrasText(request.Extras()));
    Schedule(behaviour.latency, [this, entry, serial, fill] {
        {
            std::lock_guard lock(m_StateMutex);
            if (entry->state != AdState::Loading || entry->loadSerial != serial) return;  // destroyed or reloaded
            entry->state = fill ? AdState::Loaded : AdState::Failed;
        }
        if (!fill) entry->RaiseFailed("No fill");
    });
}

void PrimaryAdSimulator::ShowFullScreen(const std::shared_ptr<Entry>& entry) {
    const AdBehaviour& behaviour = m_Config.For(entry->unit);
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(m_StateMutex);
        if (entry->state != AdState::Loaded) {
            Log::Warning("ads: primary: show of a " + std::string(StateName(entry->state)) + " " + KindName(entry->kind) +
                         " ignored");
            return;
        }
        if (!m_Shown.expired()) {
            Log::Warning("ads: primary: show ignored: another ad is on screen");
            return;
        }
        entry->state = AdState::Shown;
        m_Shown = entry;
        // The first ad shown gets 1, which leaves 0 free to mean no ad in Update.
        serial = ++m_ShownSerial;
        m_ShownCountdown = behaviour.duration;
        m_ShownRewardEarned = false;
    }
    Log::Info("ads: primary: show " + std::string(KindName(entry->kind)) + " " + entry->unit);
    if (behaviour.then) {
        const int how = *behaviour.then == AdScriptAction::Close ? EndClose
                        : *behaviour.then == AdScriptAction::Skip ? EndSkip
                                                                   : EndFinish;
        // The script names the ad by its serial: if the player closed ad 1 and ad 2 is up when the
        // delay ends, the task does nothing.
        Schedule(behaviour.after, [this, how, serial] { EndShown(how, serial); });
    }
}

void PrimaryAdSimulator::EndShown(int how, std::uint64_t serial) {
    std::shared_ptr<Entry> entry;
    bool reward = false;
    {
        std::lock_guard lock(m_StateMutex);
        entry = m_Shown.lock();
        if (!entry || serial != m_ShownSerial) return;
        // The reward is given at most once per showing. For a rewarded ad with 3 seconds left,
        // EndFinish gives the reward and closes it, EndSkip and EndClose close it without one, and
        // EndEarn gives it and leaves the ad up; a later EndClose then just closes.
        if (entry->kind == AdKind::Rewarded && !m_ShownRewardEarned && (how == EndFinish || how == EndEarn)) {
            m_ShownRewardEarned = true;
            m_ShownCountdown = 0;
            reward = true;
        }
        if (how != EndEarn) {
            m_Shown.reset();
            entry->state = AdState::Used;
        }
    }
    // Reward before close, so that a game deciding in its close handler already knows of the
    // reward. From here on just local values are used, since a handler may release the simulator.
    if (reward) entry->RaiseReward();
    if (how != EndEarn) entry->RaiseClosed();
}

// True means that an end was queued, not that the ad has gone. Closing twice before the next
// Update gives true twice, but the second task finds no shown ad, or a newer serial, and does
// nothing.
bool PrimaryAdSimulator::QueueEnd(int how) {
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(m_StateMutex);
        if (m_Shown.expired()) return false;
        serial = m_ShownSerial;
    }
    Schedule(0, [this, how, serial] { EndShown(how, serial); });
    return true;
}

bool PrimaryAdSimulator::CloseShownAd() { return QueueEnd(EndClose); }
bool PrimaryAdSimulator::SkipShownAd() { return QueueEnd(EndSkip); }
bool PrimaryAdSimulator::FinishShownAd() { return QueueEnd(EndFinish); }

void PrimaryAdSimulator::Update(float unscaledSeconds) {
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(m_PostMutex);
        // Taken out in one swap and run without the lock, so an action may post another: that one
        // waits for the next Update.
        actions.swap(m_Posted);
    }
    // Actions run before the clock moves, so a load with latency 0 started by one can finish
    // within this Update if the frame lasts a millisecond or more.
    for (auto& action : actions) action();

    std::uint64_t earned = 0;
    {
        std::lock_guard lock(m_StateMutex);
        auto shown = m_Shown.lock();
        if (shown && shown->kind == AdKind::Rewarded && !m_ShownRewardEarned && m_ShownCountdown > 0) {
            // Clamped to exactly 0, which makes the test below reliable: 0.01 left and a frame of
            // 0.016 give 0, not -0.006. At 0 the outer condition fails, so the reward is queued
            // once.
            m_ShownCountdown = std::max(0.0f, m_ShownCountdown - unscaledSeconds);
            if (m_ShownCountdown == 0) earned = m_ShownSerial;
        }
    }
    // The clock has not moved yet, so a delay of one frame makes the task due as soon as this
    // Update adds that same frame, and the reward comes in the frame in which the countdown ends.
    if (earned) Schedule(unscaledSeconds, [this, earned] { EndShown(EndEarn, earned); }, true);

#if TIDEFANG_ADS_ON_MAIN_THREAD
    {
        std::lock_guard lock(m_Worker->mutex);
        m_Worker->clock += unscaledSeconds;
    }
    // The worker's loop keeps `self` alive while a task may release the simulator.
    Worker::RunDue(std::shared_ptr<Worker>(m_Worker));
#else
    std::unique_lock lock(m_Worker->mutex);
    m_Worker->clock += unscaledSeconds;
    m_Worker->wake.notify_one();
    // Blocks until due work is done, which keeps the results of a frame in that frame. A handler
    // must therefore not wait for the main thread; it can post to it, since m_PostMutex is not
    // held here.
    m_Worker->idle.wait(lock, [&] { return m_Worker->stop || (!m_Worker->busy && !m_Worker->HasDue()); });
#endif
}

std::optional<PrimaryAdSimulator::ShownAd> PrimaryAdSimulator::Shown() const {
    std::lock_guard lock(m_StateMutex);
    auto e = m_Shown.lock();
    if (!e) return std::nullopt;
    return ShownAd{e->kind, e->unit, m_ShownCountdown, m_ShownRewardEarned};
}

std::vector<PrimaryAdSimulator::BannerState> PrimaryAdSimulator::Banners() const {
    std::lock_guard lock(m_StateMutex);
    std::vector<BannerState> out;
    for (const auto& weak : m_Entries)
        if (auto e = weak.lock(); e && e->kind == AdKind::Banner && e->state != AdState::Destroyed)
            out.push_back({e->unit, e->size, e->position, e->state, e->visible});
    return out;
}

std::vector<PrimaryAdSimulator::LoadRecord> PrimaryAdSimulator::Loads() const {
    std::lock_guard lock(m_StateMutex);
    // A copy, since the list can grow once the lock is released.
    return m_Loads;
}

bool PrimaryAdSimulator::Initialized() const {
    std::lock_guard lock(m_StateMutex);
    return m_Initialized;
}

size_t PrimaryAdSimulator::PendingMainThreadActions() const {
    std::lock_guard lock(m_PostMutex);
    return m_Posted.size();
}

double PrimaryAdSimulator::Now() const {
    std::lock_guard lock(m_Worker->mutex);
    return m_Worker->clock;
}

Json PrimaryAdSimulator::State() const {
    // One lock for the whole dump, so that the listed states and the shown ad fit together.
    std::lock_guard lock(m_StateMutex);
    Json fullScreen = Json::array(), banners = Json::array();
    for (const auto& weak : m_Entries) {
        auto e = weak.lock();
        if (!e || e->state == AdState::Destroyed) continue;
        if (e->kind == AdKind::Banner) {
            const bool onScreen = e->state == AdState::Loaded && e->visible;
            banners.push_back({{"adUnit", e->unit},
                               {"size", {e->size.width, e->size.height}},
                               {"position", Codec<AdPosition>::Write(e->position)},
                               {"state", StateName(e->state)},
                               {"shown", onScreen}});
        } else {
            fullScreen.push_back({{"kind", KindName(e->kind)}, {"adUnit", e->unit}, {"state", StateName(e->state)}});
        }
    }
    Json shown = nullptr;
    if (auto e = m_Shown.lock())
        shown = {{"kind", KindName(e->kind)},
                 {"adUnit", e->unit},
                 {"countdown", m_ShownCountdown},
                 {"rewardEarned", m_ShownRewardEarned}};
    return {{"initialized", m_Initialized}, {"fullScreen", fullScreen}, {"banners", banners}, {"shown", shown}};
}

}  // namespace tf
