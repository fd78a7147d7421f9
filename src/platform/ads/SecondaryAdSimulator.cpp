/*
 * Simulates an ad network on a clock that moves only in Update. Calls such as Initialize, Show and
 * CloseShownAd queue tasks, and Update runs the due ones, which settle loads, end the shown ad and
 * tell the listeners. A placement goes from Idle through Loading to Ready or NoFill; Show turns a
 * Ready one to Shown, and End puts it back to Idle and loads it again. Show and ShowBanner are
 * refused until the initialisation task has run. Tasks capture serial numbers, so a late one can
 * tell that its load or its shown ad is already over.
 */
#include "platform/ads/SecondaryAdSimulator.h"

#include <algorithm>
#include <cctype>

#include "platform/ads/AdsSystem.h"
#include "platform/core/Log.h"

namespace tf {

namespace {

const char* StateName(SecondaryAdSimulator::PlacementState state) {
    switch (state) {
        case SecondaryAdSimulator::PlacementState::Idle: return "idle";
        case SecondaryAdSimulator::PlacementState::Loading: return "loading";
        case SecondaryAdSimulator::PlacementState::Ready: return "ready";
        case SecondaryAdSimulator::PlacementState::NoFill: return "nofill";
        case SecondaryAdSimulator::PlacementState::Shown: return "shown";
    }
    return "?";
}

}  // namespace

// Indexing alone creates an Idle entry for each configured placement, which the end of
// initialisation then finds and loads.
SecondaryAdSimulator::SecondaryAdSimulator(AdNetworkConfig config) : m_Config(std::move(config)) {
    for (const auto& [id, behaviour] : m_Config.entries) m_Placements[id];
}

void SecondaryAdSimulator::Schedule(double delay, std::function<void()> fn) {
    AdsSystem::EnsurePump();
    // Never due inside the call that scheduled it; due within a tenth of a millisecond, since
    // float frame durations add up unevenly.
    m_Tasks.push_back({m_Clock + std::max(delay, 1e-3), ++m_Seq, std::move(fn)});
}

template <class F>
void SecondaryAdSimulator::Notify(F&& call) {
    // Walking a copy keeps the loop valid when a callback adds or removes listeners. The lookup in
    // the live list then skips one removed by an earlier callback, whose pointer may already
    // dangle; one added meanwhile hears the next event.
    const auto listeners = m_Listeners;  // a listener may remove itself
    for (SecondaryAdListener* l : listeners)
        if (std::find(m_Listeners.begin(), m_Listeners.end(), l) != m_Listeners.end()) call(*l);
}

// Null and repeated registrations are ignored, so a listener hears an event once. The pointer is
// not owned.
void SecondaryAdSimulator::AddListener(SecondaryAdListener* listener) {
    if (listener && std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
        m_Listeners.push_back(listener);
}

void SecondaryAdSimulator::RemoveListener(SecondaryAdListener* listener) { std::erase(m_Listeners, listener); }

void SecondaryAdSimulator::SetMetaData(const SecondaryMetaData& metaData) {
    std::string text;
    for (const auto& [k, v] : metaData.Values()) {
        // Merges key by key: a later value replaces the same key, while the category's other keys
        // stay.
        m_MetaData[metaData.Category()][k] = v;
        text += " " + k + "=" + v;
    }
    Log::Info("ads: secondary: metadata " + metaData.Category() + text);
}

std::map<std::string, std::string> SecondaryAdSimulator::MetaDataAtInit(const std::string& category) const {
    auto it = m_MetaDataAtInit.find(category);
    return it == m_MetaDataAtInit.end() ? std::map<std::string, std::string>{} : it->second;
}

void SecondaryAdSimulator::Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad) {
    Log::Info("ads: secondary: initialise game " + gameId + (testMode ? " (test mode)" : ""));
    // A repeated call is logged but changes nothing; the first game id, mode and metadata snapshot
    // stay.
    if (m_Initializing || m_Initialized) return;
    m_GameId = gameId;
    m_TestMode = testMode;
    m_PerPlacementLoad = enablePerPlacementLoad;
    // Taken before the latency starts, so metadata set while initialisation is running shows up in
    // MetaData but not in MetaDataAtInit.
    m_MetaDataAtInit = m_MetaData;
    m_Initializing = true;
    Schedule(m_Config.initLatency, [this] {
        m_Initializing = false;
        m_Initialized = true;
        // Covers the configured placements and those first named to IsReady or Show before this
        // point, since both create Idle entries.
        for (auto& [id, p] : m_Placements)
            if (p.state == PlacementState::Idle) StartLoad(id);
    });
}

void SecondaryAdSimulator::StartLoad(const std::string& placementId) {
    const AdBehaviour& behaviour = m_Config.For(placementId);
    Placement& p = m_Placements[placementId];
    // Counts load attempts from zero. With the sequence {false, true} and fill false, the first
    // load fails, the second fills, and the third is past the end and takes fill, so it fails.
    const size_t n = m_LoadCounts[placementId]++;
    const bool fill = n < behaviour.sequence.size() ? behaviour.sequence[n] : behaviour.fill;
    p.state = PlacementState::Loading;
    // A newer load of the same placement raises the serial, and the task of the older one then
    // returns without touching the state or telling anyone.
    const std::uint64_t serial = ++p.serial;
    Log::Info("ads: secondary: load " + placementId);
    Schedule(behaviour.latency, [this, placementId, serial, fill] {
        Placement& q = m_Placements[placementId];
        if (q.serial != serial || q.state != PlacementState::Loading) return;
        q.state = fill ? PlacementState::Ready : PlacementState::NoFill;
        if (fill) {
            if (m_BannerPlacement == placementId && m_BannerVisible) Log::Info("ads: secondary: banner shown");
            Notify([&](SecondaryAdListener& l) { l.OnAdsReady(placementId); });
        } else {
            Notify([&](SecondaryAdListener& l) { l.OnAdsError("No fill for placement " + placementId); });
        }
    });
}

bool SecondaryAdSimulator::IsReady(const std::string& placementId) {
    Placement& p = m_Placements[placementId];
    // The query itself starts a load when the placement is idle or had no fill, and still answers
    // false for now. The reference p stays valid because map entries do not move.
    if (m_Initialized && (p.state == PlacementState::Idle || p.state == PlacementState::NoFill)) StartLoad(placementId);
    return p.state == PlacementState::Ready;
}

void SecondaryAdSimulator::Show(const std::string& placementId) {
    // Refused attempts are recorded too.
    m_Shows.push_back(placementId);
    Placement& p = m_Placements[placementId];
    if (!m_Initialized || p.state != PlacementState::Ready || m_Shown) {
        Log::Warning("ads: secondary: show " + placementId + " failed: " +
                     (!m_Initialized ? "not initialised" : m_Shown ? "another ad is on screen" : "not ready"));
        // The refusal is reported from a later Update, first as an error and then as a Failed
        // finish, so code waiting for OnAdsFinish still gets one.
        Schedule(0, [this, placementId] {
            Notify([&](SecondaryAdListener& l) { l.OnAdsError("Placement " + placementId + " is not ready"); });
            Notify([&](SecondaryAdListener& l) { l.OnAdsFinish(placementId, ShowResult::Failed); });
        });
        return;
    }
    Log::Info("ads: secondary: show " + placementId);
    const AdBehaviour& behaviour = m_Config.For(placementId);
    p.state = PlacementState::Shown;
    m_Shown = placementId;
    const std::uint64_t serial = ++m_ShownSerial;
    m_ShownCountdown = behaviour.duration;
    // Queued ahead of a scripted ending: with `after` at 0 both are due at the same time, and the
    // lower sequence number makes OnAdsStart come first.
    Schedule(0, [this, placementId] { Notify([&](SecondaryAdListener& l) { l.OnAdsStart(placementId); }); });
    if (behaviour.then) {
        const AdScriptAction action = *behaviour.then;
        Schedule(behaviour.after, [this, action, serial] {
            if (action == AdScriptAction::Finish) m_ShownCountdown = 0;
            // An ad of 15 seconds closed by script after 5 has about 10 left and counts as
            // skipped; closed after 20 it has 0 left and counts as finished. Skip counts as
            // skipped either way.
            End(action != AdScriptAction::Skip && m_ShownCountdown <= 0, serial);
        });
    }
}

void SecondaryAdSimulator::End(bool finished, std::uint64_t serial) {
    // Two close requests in one frame carry the same serial; the first clears m_Shown and the
    // second stops here, so the ad finishes once.
    if (!m_Shown || serial != m_ShownSerial) return;
    const std::string placementId = *m_Shown;
    // Cleared before the listeners are told, so that a callback can show another ready placement
    // straight away. The id was copied first because this destroys the stored string.
    m_Shown.reset();
    m_Placements[placementId].state = PlacementState::Idle;
    Notify([&](SecondaryAdListener& l) {
        l.OnAdsFinish(placementId, finished ? ShowResult::Finished : ShowResult::Skipped);
    });
    StartLoad(placementId);
}

bool SecondaryAdSimulator::CloseShownAd() {
    if (!m_Shown) return false;
    const std::uint64_t serial = m_ShownSerial;
    // The countdown is read when the task runs, so an ad whose time runs out in that same Update
    // still counts as finished.
    Schedule(0, [this, serial] { End(m_ShownCountdown <= 0, serial); });
    return true;
}

bool SecondaryAdSimulator::SkipShownAd() {
    if (!m_Shown) return false;
    const std::uint64_t serial = m_ShownSerial;
    Schedule(0, [this, serial] { End(false, serial); });
    return true;
}

bool SecondaryAdSimulator::FinishShownAd() {
    if (!m_Shown) return false;
    const std::uint64_t serial = m_ShownSerial;
    Schedule(0, [this, serial] {
        // End checks the serial for itself, but the countdown needs its own check, or an ad shown
        // since then would lose its remaining time.
        if (serial == m_ShownSerial) m_ShownCountdown = 0;
        End(true, serial);
    });
    return true;
}

void SecondaryAdSimulator::SetBannerPosition(SecondaryBannerPosition position) { m_BannerPosition = position; }

void SecondaryAdSimulator::ShowBanner(const std::string& placementId) {
    Log::Info("ads: secondary: show banner " + placementId);
    if (!m_Initialized) {
        Log::Warning("ads: secondary: banner " + placementId + " refused: not initialised");
        return;
    }
    // There is one banner, so a new placement replaces the previous one.
    m_BannerPlacement = placementId;
    m_BannerVisible = true;
    Placement& p = m_Placements[placementId];
    if (p.state == PlacementState::Idle || p.state == PlacementState::NoFill) StartLoad(placementId);
}

void SecondaryAdSimulator::HideBanner() { m_BannerVisible = false; }

void SecondaryAdSimulator::Update(float unscaledSeconds) {
    m_Clock += unscaledSeconds;
    // Reduced before the tasks run, so a close handled in this pass sees the time that has really
    // passed.
    if (m_Shown && m_ShownCountdown > 0) m_ShownCountdown = std::max(0.0f, m_ShownCountdown - unscaledSeconds);
    // Tasks in due order; those that tasks add and that are already due run in this pass too.
    for (;;) {
        auto next = std::min_element(m_Tasks.begin(), m_Tasks.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        if (next == m_Tasks.end() || next->due > m_Clock + 1e-4) break;
        // Moved out and erased before the call, because the task may schedule others, and growing
        // m_Tasks would invalidate `next`.
        std::function<void()> fn = std::move(next->fn);
        m_Tasks.erase(next);
        fn();
    }
}

std::optional<SecondaryAdSimulator::ShownAd> SecondaryAdSimulator::Shown() const {
    if (!m_Shown) return std::nullopt;
    return ShownAd{*m_Shown, m_ShownCountdown, FormatOf(*m_Shown)};
}

AdFormat SecondaryAdSimulator::FormatOf(const std::string& placementId) const {
    if (const auto& format = m_Config.For(placementId).format) return *format;
    std::string lower = placementId;
    // The cast to unsigned char matters: std::tower is undefined for negative values other than
    // EOF, which non-ASCII bytes can be. An id such as "Main_Rewarded" becomes "main_rewarded" and
    // is taken as rewarded.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("rewarded") != std::string::npos ? AdFormat::Rewarded : AdFormat::Interstitial;
}

std::optional<SecondaryAdSimulator::BannerState> SecondaryAdSimulator::Banner() const {
    if (!m_BannerPlacement) return std::nullopt;
    auto it = m_Placements.find(*m_BannerPlacement);
    const PlacementState state = it == m_Placements.end() ? PlacementState::Idle : it->second.state;
    return BannerState{*m_BannerPlacement, m_BannerPosition, state, m_BannerVisible};
}

Json SecondaryAdSimulator::State() const {
    Json placements = Json::object();
    for (const auto& [id, p] : m_Placements) placements[id] = StateName(p.state);
    Json banner = nullptr;
    // "shown" needs both visibility and a Ready placement, so a banner that is still loading
    // reports false although ShowBanner was called.
    if (auto b = Banner())
        banner = {{"placement", b->placementId},
                  {"position", Codec<SecondaryBannerPosition>::Write(b->position)},
                  {"state", StateName(b->state)},
                  {"shown", b->visible && b->state == PlacementState::Ready}};
    Json shown = nullptr;
    if (m_Shown)
        shown = {{"placement", *m_Shown},
                 {"countdown", m_ShownCountdown},
                 {"format", FormatOf(*m_Shown) == AdFormat::Rewarded ? "rewarded" : "interstitial"}};
    return {{"initialized", m_Initialized}, {"gameId", m_GameId}, {"testMode", m_TestMode},
            {"metadata", m_MetaData},       {"placements", placements}, {"banner", banner},
            {"shown", shown}};
}

}  // namespace tf
