/*
 * Plays the game through synthetic touches that steer the view, hold boost, bite and press panel
 * buttons. On each input pass OnInput lifts finished taps, makes sure a gameplay scene is known,
 * and lets a full-screen ad and then a panel claim the frame before Play gets it. Play either
 * hunts the objective's creatures or practises for the tutorial; both produce a wanted yaw and
 * pitch, which Steer turns into a pad drag in pixels. Target, timers and panel state persist
 * between frames and are reset by NewScene. A separate clock gives up when no level is cleared or
 * no gameplay scene appears in time.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "creatures/BigBossAI.h"
#include "creatures/BoatAI.h"
#include "creatures/FishAI.h"
#include "creatures/HumanAI.h"
#include "gameplay/GamePlayHandler.h"
#include "gameplay/Level1Handler.h"
#include "gameplay/LevelModes.h"
#include "gameplay/LevelReferences.h"
#include "gameplay/SharkStats.h"
#include "gameplay/UIManager.h"
#include "hunt/IDamageable.h"
#include "platform/ads/AdOverlay.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiTransform.h"
#include "player/PlayerMovement.h"
#include "player/ThirdPersonOrbitCamBasic.h"
#include "player/TouchButton.h"
#include "player/TouchPad.h"

namespace tidefang {

namespace {

// Fingers of the bot's hand. The mouse is pointer 0 and scripts start at 10, so these stay clear.
constexpr int kPadFingers[2] = {20, 21};
// Each control has its own finger, so a boost hold, a bite and a pad drag can overlap without one
// lift ending another.
constexpr int kBoostFinger = 22;
constexpr int kAttackFinger = 23;
constexpr int kButtonFinger = 24;

constexpr float kTurnGain = 10;      // share of the aim error closed per second
constexpr float kMaxTurnRate = 420;  // degrees per second a quick finger turns the view
constexpr float kLookAhead = 10;     // metres of the way checked for rocks
constexpr float kBodyRadius = 0.6f;  // the shark's girth for that check
// Radius of the sphere swept along the lunge when the bite is tested against a creature's
// collider.
constexpr float kMouthRadius = 0.75f;
constexpr float kBiteReach = 1.2f;   // mouth to a small creature's centre when the bite lands

float Degrees(float radians) { return radians * 57.29578f; }
float Radians(float degrees) { return degrees * 0.017453293f; }

// Yaw 0 looks along +z and yaw 90 along +x; positive pitch looks up. YawOf and PitchOf undo this
// for unit vectors.
tf::Vec3 Direction(float yaw, float pitch) {
    const float y = Radians(yaw), p = Radians(pitch);
    return {std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y)};
}

float YawOf(const tf::Vec3& d) { return Degrees(std::atan2(d.x, d.z)); }
// Expects a unit vector. The clamp absorbs rounding: a y of 1.0000001 would make asin return NaN.
float PitchOf(const tf::Vec3& d) { return Degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f))); }

bool Finite(const tf::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// An unset reference counts as hidden, so a scene without that panel simply passes the test.
bool Shows(const tf::Ref<tf::SceneObject>& object) { return object && object->ActiveInHierarchy(); }

// Turtles have no component to match here, so a turtle objective yields no candidates and Hunt
// only cruises.
bool IsKind(tf::Component* c, Species kind) {
    switch (kind) {
        case Species::Fish: return dynamic_cast<FishAI*>(c) != nullptr;
        case Species::Human: return dynamic_cast<HumanAI*>(c) != nullptr;
        case Species::BoatWithEnemy: return dynamic_cast<BoatAI*>(c) != nullptr;
        case Species::MainBoss: return dynamic_cast<BigBossAI*>(c) != nullptr;
        case Species::Turtle: return false;
    }
    return false;
}

// A component that is inactive, disabled or not damageable counts as not living, as does a
// reference that has become empty.
bool Living(const tf::Ref<tf::Component>& ref) {
    tf::Component* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled()) return false;
    const auto* creature = dynamic_cast<const IDamageable*>(c);
    return creature && !creature->isDamaged();
}

bool PartOf(const tf::Transform* hit, const tf::Transform& object) {
    return hit && (hit == &object || hit->IsChildOf(object));
}

// Prefers the stats the level itself refers to and falls back to the first found in the scene; the
// result can be null.
SharkStats* Tally() {
    if (auto* refs = tf::FindFirst<LevelReferences>(); refs && refs->Common.SharkStats) return refs->Common.SharkStats.Get();
    return tf::FindFirst<SharkStats>();
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
}

}  // namespace

Autoplay::Autoplay(AutoplaySettings settings) : m_Settings(settings) {}

// Touches ------------------------------------------------------------------------------------

void Autoplay::TapAt(int finger, tf::Vec2 position, long frame) {
    tf::Input::QueueTouchDown(finger, position);
    // The lift is due one frame later, so the game sees the finger down for a frame: a tap at
    // frame 100 is lifted by OnInput at frame 101.
    m_Taps.push_back({finger, frame + 1});
}

bool Autoplay::TapPending(int finger) const {
    return std::any_of(m_Taps.begin(), m_Taps.end(), [&](const Tap& t) { return t.finger == finger; });
}

// Returns true only if a tap was really queued. Callers advance their own state on that answer and
// otherwise try again on a later frame.
bool Autoplay::Press(const tf::Button* button, long frame) {
    if (!button || !button->Enabled() || !button->IsInteractable()) return false;
    // One finger serves all panel and ad buttons, so a second press must wait for the first one's
    // lift and for the pause set below.
    if (frame < m_NextPressFrame || TapPending(kButtonFinger)) return false;
    const std::optional<tf::Vec2> centre = tf::ScreenCenterOf(button->GetSceneObject());
    if (!centre) return false;
    TapAt(kButtonFinger, *centre, frame);
    m_NextPressFrame = frame + 4;
    return true;
}

// Moves the pad finger by delta pixels, putting it down first if none is on the pad.
void Autoplay::PadDrag(const tf::SceneObject& pad, tf::Vec2 delta) {
    const std::optional<tf::Rect> area =
        tf::ScreenRectOf(pad, static_cast<float>(tf::Screen::Width()), static_cast<float>(tf::Screen::Height()));
    if (!area || area->width <= 0 || area->height <= 0) return;
    // A patch left of the middle: clear of the hold buttons (bottom right), the pause button and
    // the objective (top corners).
    const tf::Rect box{area->x + 0.2f * area->width, area->y + 0.3f * area->height, 0.35f * area->width,
                       0.4f * area->height};
    // On a 1000 by 500 pad at the origin the patch spans x 200 to 550 and y 150 to 350, with its
    // centre at (375, 250). A move that would leave it is not applied; Steer measures the
    // remaining error afresh next frame.
    const tf::Vec2 next = m_PadPosition + delta;
    if (m_PadFinger >= 0 && box.Contains(next)) {
        m_PadPosition = next;
        tf::Input::QueueTouchMove(m_PadFinger, next);
        return;
    }
    // At the patch's edge the finger lifts and another comes down at its centre in the same frame;
    // the pad sees the lift first (the older touch), so the new finger starts a fresh drag.
    if (m_PadFinger >= 0) tf::Input::QueueTouchUp(m_PadFinger);
    m_PadFinger = kPadFingers[m_NextPadFinger];
    // Alternates between the two ids, so the lift and the new touch of the same frame belong to
    // different fingers.
    m_NextPadFinger ^= 1;
    m_PadPosition = box.Center();
    tf::Input::QueueTouchDown(m_PadFinger, m_PadPosition);
}

// Harmless to repeat: -1 marks that no finger is on the pad.
void Autoplay::PadRelease() {
    if (m_PadFinger < 0) return;
    tf::Input::QueueTouchUp(m_PadFinger);
    m_PadFinger = -1;
}

// Queues touches only when the state changes. Without a button or a screen position m_BoostHeld
// stays false, so the hold is tried again next frame; letting go needs no button.
void Autoplay::HoldBoost(const tf::SceneObject* button, bool hold) {
    if (hold && !m_BoostHeld && button) {
        if (const std::optional<tf::Vec2> centre = tf::ScreenCenterOf(*button)) {
            tf::Input::QueueTouchDown(kBoostFinger, *centre);
            m_BoostHeld = true;
        }
    } else if (!hold && m_BoostHeld) {
        tf::Input::QueueTouchUp(kBoostFinger);
        m_BoostHeld = false;
    }
}

// Covers only the held fingers; taps are lifted by their own schedule in OnInput.
void Autoplay::ReleaseAll() {
    PadRelease();
    HoldBoost(nullptr, false);
}

// The frame ----------------------------------------------------------------------------------

void Autoplay::OnInput() {
    if (!tf::Runtime::Exists()) return;
    const long frame = tf::Time::FrameCount();
    // Runs before every other early return, so a tap also ends when the scene goes away or a panel
    // takes over the frame.
    for (const Tap& t : m_Taps)
        if (frame >= t.upFrame) tf::Input::QueueTouchUp(t.finger);
    // Uses the same condition as the loop above, so each lifted tap is forgotten and not lifted
    // twice.
    std::erase_if(m_Taps, [&](const Tap& t) { return frame >= t.upFrame; });

    if (!m_Driver) {
        if (GamePlayHandler* driver = tf::FindFirst<GamePlayHandler>()) {
            // The first frame with a new handler only resets state; play begins on a later one.
            NewScene(*driver);
            return;
        }
        ReleaseAll();
        CheckGiveUp(tf::Time::UnscaledNow());
        return;
    }
    GamePlayHandler& driver = *m_Driver;
    // Repeats until the current level is found in its mode's list. Until then the index is -1,
    // which is also what a clear or a give-up message would show.
    if (m_Level < 0 && driver.m_CurrentMode && driver.m_CurrentLevel) {
        for (size_t m = 0; m < driver.m_LevelModes.size(); ++m)
            if (driver.m_LevelModes[m] == driver.m_CurrentMode) m_Mode = static_cast<int>(m);
        const auto& levels = driver.m_CurrentMode->m_LevelData;
        for (size_t l = 0; l < levels.size(); ++l)
            if (levels[l] == driver.m_CurrentLevel) m_Level = static_cast<int>(l);
    }
    // Checked ahead of the ad and panel returns, so a screen that never goes away still runs into
    // the time limit.
    CheckGiveUp(tf::Time::UnscaledNow());
    if (HandleAdOverlay(frame)) return;
    if (HandlePanels(frame, tf::FindFirst<UIManager>())) return;
    // Reached only when neither an ad nor a panel claimed the frame. An ad covering a panel
    // therefore does not restart the panel's waiting time.
    m_PanelSince = -1;

    PlayerMovement* shark = driver.PlayerObj ? driver.PlayerObj->GetComponent<PlayerMovement>() : nullptr;
    // The positive frame time matters beyond pausing: Hunt divides by it to get velocities and
    // detour lengths.
    if (driver.PlayStarted() && shark && shark->GetSceneObject().ActiveInHierarchy() && !shark->IsInert() &&
        tf::Time::TimeScale() > 0 && tf::Time::DeltaTime() > 0)
        Play(frame, *shark);
    else
        ReleaseAll();
}

void Autoplay::NewScene(GamePlayHandler& driver) {
    m_Driver = tf::Ref<GamePlayHandler>(&driver);
    // The run counts as finished only when a gameplay scene has opened after Next was pressed on
    // the last level, not at the press itself.
    if (m_PressedLastNext) m_Finished = true;
    m_PressedLastNext = false;
    m_Mode = m_Level = -1;
    m_SceneTime = tf::Time::Now();
    m_ProgressUnscaled = tf::Time::UnscaledNow();
    m_SceneFrame = tf::Time::FrameCount();
    m_Cleared = false;
    m_PanelSince = -1;
    m_NextPressFrame = m_NextAttackFrame = 0;
    // -1 matches no species, so the first Hunt in this scene scans for its creatures.
    m_ScannedKind = -1;
    m_Candidates.clear();
    m_Target.Reset();
    m_DetourUntil = -1;
    m_Boosting = false;
    m_Practice = Practice::None;
    // Fingers of the last scene lift: the new scene's pad and buttons never saw them go down.
    ReleaseAll();
}

// Reports once and then stays given up; a limit of zero or less turns the check off. It runs on
// unscaled time, so a paused game counts as waiting too.
void Autoplay::CheckGiveUp(double now) {
    if (m_Settings.giveUpSeconds <= 0 || m_GaveUp) return;
    if (!m_Driver) {
        if (now - m_WaitSince > m_Settings.giveUpSeconds) {
            tf::Log::Error("autoplay: no gameplay scene after " + Seconds(m_Settings.giveUpSeconds) + " s");
            m_GaveUp = true;
        }
        return;
    }
    // While a gameplay scene exists the waiting clock is kept current, so time spent in a level
    // does not count toward finding the next one.
    m_WaitSince = now;
    // Whatever the state: a cleared level whose next scene never opens (its file gone at Next)
    // is no progress either.
    if (now - m_ProgressUnscaled > m_Settings.giveUpSeconds) {
        tf::Log::Error("autoplay: mode " + std::to_string(m_Mode) + ", level " + std::to_string(m_Level) +
                       (m_Cleared ? " cleared, but no next scene after " : " not cleared after ") +
                       Seconds(m_Settings.giveUpSeconds) + " s");
        m_GaveUp = true;
    }
}

// Returns true while a full-screen ad is up, even on frames without a tap, so nothing underneath
// is played.
bool Autoplay::HandleAdOverlay(long frame) {
    bool covering = false;
    for (const tf::IUiOverlay* overlay : tf::UiOverlays()) covering |= overlay->AboveCanvases();
    if (!covering) return false;
    const tf::AdOverlay::Buttons buttons = tf::AdOverlay::FullScreenButtons(tf::Screen::Width(), tf::Screen::Height());
    // Close wins over skip when both are offered; a width of zero marks a button that is not
    // there.
    const tf::Rect& target = buttons.close.width > 0 ? buttons.close : buttons.skip;
    if (target.width <= 0) return false;  // no full-screen ad up
    ReleaseAll();
    if (frame >= m_NextPressFrame && !TapPending(kButtonFinger)) {
        TapAt(kButtonFinger, target.Center(), frame);
        m_NextPressFrame = frame + 4;
    }
    return true;
}

// Returns true when a panel, a pause or an intro owns the frame. The completed level is tested
// first, ahead of every other screen.
bool Autoplay::HandlePanels(long frame, UIManager* ui) {
    if (!ui) return false;
    // The first call starts the count and later calls compare with it: with panelFrames at 25, a
    // panel first seen at frame 100 may be pressed from frame 125.
    const auto waited = [&] {
        if (m_PanelSince < 0) m_PanelSince = frame;
        return frame - m_PanelSince >= m_Settings.panelFrames;
    };
    if (Shows(ui->LevelCompletePanel)) {
        ReleaseAll();
        // The panel stays up for many frames, but the clear is recorded once per scene. It also
        // restarts the give-up clock, so the next scene gets the full limit.
        if (!m_Cleared) {
            m_Cleared = true;
            m_ProgressUnscaled = tf::Time::UnscaledNow();
            const Clear c{m_Mode, m_Level, tf::Time::Now() - m_SceneTime, tf::Time::FrameCount() - m_SceneFrame};
            m_Clears.push_back(c);
            tf::Log::Info("autoplay: mode " + std::to_string(c.mode) + ", level " + std::to_string(c.level) + " cleared in " +
                          Seconds(c.seconds) + " s of game time (" + std::to_string(c.frames) + " frames)");
        }
        if (waited() && Press(ui->NextLevelBtn.Get(), frame)) {
            m_NextPressFrame = frame + 30;  // the reload comes after this frame; a lost press is retried
            // Set only after a queued press; NewScene turns it into m_Finished.
            if (m_Level == LevelModes::LevelCount - 1) m_PressedLastNext = true;
        }
        return true;
    }
    // Someone paused (a person at the window): wait for them.
    if (Shows(ui->PausePanel) || Shows(ui->LevelFailPanel)) {
        ReleaseAll();
        return true;
    }
    if (ui->SkipBtn && ui->SkipBtn->GetSceneObject().ActiveInHierarchy()) {
        ReleaseAll();
        // With skipping turned off the bot still keeps its hands off the controls until the button
        // disappears.
        if (m_Settings.skipIntros && waited()) Press(ui->SkipBtn.Get(), frame);
        return true;
    }
    if (m_Driver && m_Driver->m_CurrentLevel)
        if (auto* tutorial = dynamic_cast<Level1Handler*>(m_Driver->m_CurrentLevel.Get()))
            for (const auto& panel : tutorial->TutorPanels)
                if (Shows(panel)) {
                    ReleaseAll();
                    if (waited()) PressTutorial(frame, *tutorial);
                    return true;
                }
    return false;
}

bool Autoplay::PressTutorial(long frame, LevelData& level) {
    // The cast relies on HandlePanels having proved the type with a dynamic_cast.
    auto& tutorial = static_cast<Level1Handler&>(level);
    const struct {
        const tf::Ref<tf::Button>& button;
        Practice practice;
    } buttons[] = {{tutorial.okBtn, Practice::None},          {tutorial.touchCtrlsBtn, Practice::None},
                   {tutorial.horizontalPadBtn, Practice::Turning}, {tutorial.letsDoItBtn, Practice::None},
                   {tutorial.verticalPadBtn, Practice::Diving},    {tutorial.tutorCompleted, Practice::None}};
    // The first active button in this order decides. If it cannot be pressed yet the search ends,
    // so no later button is tapped in its place.
    for (const auto& b : buttons) {
        if (!b.button || !b.button->GetSceneObject().ActiveInHierarchy()) continue;
        if (!Press(b.button.Get(), frame)) return false;
        // The button just pressed selects what Practise does next, and the practice clock starts
        // from that press.
        m_Practice = b.practice;
        m_PracticeStart = tf::Time::Now();
        m_PracticeBit = false;
        return true;
    }
    return false;
}

// Playing ------------------------------------------------------------------------------------

void Autoplay::Play(long frame, PlayerMovement& shark) {
    ThirdPersonOrbitCamBasic* cam = shark.OrbitCamera();
    // Until the camera is initialised its angles are no basis for steering.
    if (!cam || !cam->isInitialized) return ReleaseAll();
    // Both branches start from the current view, so an angle they leave alone asks for no turn.
    float yaw = cam->angleH, pitch = cam->angleV;
    bool boost = false, attack = false;
    SharkStats* tally = Tally();
    if (tally && tally->ObjectiveExists)
        Hunt(frame, shark, yaw, pitch, boost);
    else
        Practise(shark, yaw, pitch, boost, attack);
    // Only Practise sets attack; Hunt queues its own bites after testing whether they would land.
    if (attack && !shark.IsAttacking && frame >= m_NextAttackFrame && shark.attackBtn) {
        if (const std::optional<tf::Vec2> centre = tf::ScreenCenterOf(shark.attackBtn->GetSceneObject())) {
            TapAt(kAttackFinger, *centre, frame);
            m_NextAttackFrame = frame + 3;
        }
    }
    Steer(shark, yaw, pitch);
    HoldBoost(shark.boostBtn ? &shark.boostBtn->GetSceneObject() : nullptr, boost);
    // Remembered for the next frame, where Hunt uses it to keep boost steady between its
    // thresholds.
    m_Boosting = boost;
}

void Autoplay::Practise(PlayerMovement& shark, float& yaw, float& pitch, bool& boost, bool& attack) {
    const float t = static_cast<float>(tf::Time::Now() - m_PracticeStart);
    const float dt = tf::Time::DeltaTime();
    switch (m_Practice) {
        case Practice::Turning:
            // A circle one way, then the other.
            yaw += (t < 3.5f ? 70.0f : -70.0f) * dt;
            pitch = 0;
            break;
        case Practice::Diving:
            // Down steeply enough to leave the surface, back up on boost, one bite on the way.
            yaw += 30.0f * dt;
            // With a dive angle of 20 the view aims 35 degrees down for 3 s, then 20 up on boost
            // until 7 s, then level.
            pitch = t < 3 ? -(shark.diveAngle + 15) : t < 7 ? 20.0f : 0.0f;
            boost = t >= 3 && t < 7;
            if (t >= 5 && !m_PracticeBit) {
                attack = true;
                m_PracticeBit = true;
            }
            break;
        case Practice::None:
            yaw += 25.0f * dt;
            pitch = 0;
            break;
    }
}

// Rebuilds the list from nothing, which also discards the measured velocities and the chosen
// target.
void Autoplay::ScanTargets(int kind) {
    m_ScannedKind = kind;
    m_Candidates.clear();
    m_Target.Reset();
    for (tf::SceneObject* o : tf::Runtime::Current().AllObjects(false))
        for (const auto& c : o->Components())
            if (IsKind(c.get(), static_cast<Species>(kind))) m_Candidates.push_back({tf::Ref<tf::Component>(c.get())});
}

// The pointer leads into m_Candidates and is valid only until the next scan; null means nobody is
// alive.
Autoplay::Candidate* Autoplay::ChooseTarget(const tf::Vec3& from) {
    // The current target is kept within 1.4 times the nearest distance plus 2 m: with another
    // creature at 10 m it is held up to 16 m away.
    Candidate *nearest = nullptr, *current = nullptr;
    float nearestDistance = 0, currentDistance = 0;
    for (Candidate& c : m_Candidates) {
        if (!Living(c.creature)) continue;
        const float d = tf::Math::Distance(from, c.creature->GetTransform().Position());
        if (!nearest || d < nearestDistance) {
            nearest = &c;
            nearestDistance = d;
        }
        if (c.creature == m_Target) {
            current = &c;
            currentDistance = d;
        }
    }
    // Stay on the chosen one unless another is clearly nearer: no dithering between two.
    Candidate* chosen = current && currentDistance <= nearestDistance * 1.4f + 2.0f ? current : nearest;
    // A change of target restarts the progress measure, so time lost on the old one does not
    // trigger a detour at once.
    if (chosen && !(chosen->creature == m_Target)) {
        m_Target = chosen->creature;
        m_BestDistance = tf::Math::Distance(from, chosen->creature->GetTransform().Position());
        m_BestSince = tf::Time::Now();
    }
    return chosen;
}

void Autoplay::Hunt(long frame, PlayerMovement& shark, float& yaw, float& pitch, bool& boost) {
    // Not tested for null here: Play calls this only after finding stats with an objective.
    SharkStats* tally = Tally();
    const int kind = static_cast<int>(tally->Objective.SpeciesType);
    if (kind != m_ScannedKind) ScanTargets(kind);
    const float dt = tf::Time::DeltaTime();
    bool anyLiving = false;
    for (Candidate& c : m_Candidates) {
        if (!Living(c.creature)) continue;
        anyLiving = true;
        const tf::Vec3 p = c.creature->GetTransform().Position();
        // Each frame takes 30% of the newest measurement to smooth jitter: from rest, a creature
        // moving 0.1 m in 0.02 s (5 m/s) reads 1.5 m/s at first. A first sighting has no earlier
        // position to compare with.
        if (c.seen) c.velocity = tf::Math::Lerp(c.velocity, (p - c.lastPosition) / dt, 0.3f);
        c.lastPosition = p;
        c.seen = true;
    }
    // Creatures that join later (content activated during play) are picked up by a new look.
    if (!anyLiving && (frame - m_SceneFrame) % 50 == 0) ScanTargets(kind);

    const tf::Transform& self = shark.GetTransform();
    const tf::Vec3 from = self.Position();
    Candidate* target = ChooseTarget(from);
    if (!target) {
        yaw += 25.0f * dt;  // nothing left to hunt: cruise while the panel comes
        pitch = 0;
        return;
    }
    const tf::Vec3 p = target->creature->GetTransform().Position();
    // Step distance over step length gives a speed: 0.1 m in 0.02 s is 5 m/s. The floor of 0.5
    // below keeps later divisions away from zero.
    const float step = tf::Time::FixedDeltaTime() > 0 ? tf::Time::FixedDeltaTime() : 0.02f;
    // The shark moves a distance per physics step, whatever the step's length.
    const float idle = std::max(0.5f, shark.StepDistance(false) / step);
    const float sprint = std::max(idle, shark.StepDistance(true) / step);
    // Close in, the mouth (ahead of the body) is what has to reach the creature.
    const tf::Vec3 mouth = shark.sharkMouthDmg ? shark.sharkMouthDmg->GetTransform().Position() : from;
    const tf::Vec3 origin = tf::Math::Distance(from, p) < 8 ? mouth : from;
    const tf::Vec3 v = target->velocity;
    // Lead the target: the earliest time t at which |r + v t| = speed t; none when it outruns us.
    const auto intercept = [&](float speed) {
        // Squaring the condition gives a t² + b t + c = 0. For r = (10, 0, 0), v = (3, 0, 0) and
        // speed 5 that is a = -16, b = 60, c = 100, with roots 5 and -1.25, so they meet after 5
        // s.
        const tf::Vec3 r = p - origin;
        const float a = glm::dot(v, v) - speed * speed, b = 2 * glm::dot(r, v), c = glm::dot(r, r);
        // At nearly equal speeds the quadratic term vanishes and a would be a useless divisor. The
        // linear rest has a positive solution only if the creature is approaching.
        if (std::abs(a) < 1e-4f) return b < 0 ? -c / b : -1.0f;
        const float disc = b * b - 4 * a * c;
        if (disc < 0) return -1.0f;
        const float q = std::sqrt(disc), t1 = (-b - q) / (2 * a), t2 = (-b + q) / (2 * a);
        // Picks the smaller positive root. If neither is positive the result is not either, which
        // callers read as no intercept.
        return t1 > 0 && (t2 <= 0 || t1 < t2) ? t1 : t2;
    };
    // Boost when far, and also when the creature keeps pace with the idle speed: swimming level
    // with it, the mouth never gains on it.
    const float idleLead = intercept(idle);
    const float far = tf::Math::Distance(origin, p);
    // Between the two thresholds last frame's choice stands, which stops boost from flickering: at
    // 8 m with a lead of 0.8 s neither rule applies.
    if (far > 10 || idleLead < 0 || idleLead > 1.0f) boost = true;
    else if (far < 6 && idleLead < 0.6f) boost = false;
    else boost = m_Boosting;
    float lead = intercept(boost ? sprint : idle);
    // Written as a negation so that NaN is caught too. The fallback is the time a straight swim to
    // the present position would take.
    if (!(lead > 0)) lead = far / (boost ? sprint : idle);
    // The cap limits guessing: a creature at 4 m/s is led by 10 m at most.
    tf::Vec3 aim = p + v * std::min(lead, 2.5f);
    if (!Finite(aim)) aim = p;
    tf::Vec3 way = aim - origin;
    const float distance = glm::length(way);
    // With the aim point already reached there is no direction to normalise, so the view stays as
    // it came in.
    if (distance < 1e-3f) return;
    way /= distance;

    // Pinned against something: swing off to one side for a moment.
    const double now = tf::Time::Now();
    const float direct = tf::Math::Distance(from, p);
    // Only a gain of more than a metre counts as progress, so small wobbles against an obstacle do
    // not reset the 4 s.
    if (direct < m_BestDistance - 1.0f) {
        m_BestDistance = direct;
        m_BestSince = now;
    } else if (now - m_BestSince > 4.0) {
        // Flipping first makes the new detour take the side opposite to the one last used.
        m_DetourSide = -m_DetourSide;
        m_DetourDir = Direction(YawOf(way) + 80.0f * static_cast<float>(m_DetourSide), 25.0f);
        // Converts 1.5 s into frames, about 75 at 0.02 s each. Meanwhile AvoidRocks returns the
        // detour direction instead of the way to the target.
        m_DetourUntil = frame + static_cast<long>(1.5f / dt);
        m_BestDistance = direct;
        m_BestSince = now;
    }
    const tf::Vec3 dir = AvoidRocks(frame, from, way, distance);
    yaw = YawOf(dir);
    pitch = PitchOf(dir);

    // At the surface the shark swims level until the view looks down past the dive angle.
    const float surface = shark.SurfaceHeight().value_or(0.0f);
    // With a dive angle of 20 the pitch becomes -30 or steeper, but only for an aim point more
    // than a metre under the surface.
    if (from.y >= surface - 0.05f && aim.y < surface - 1.0f) pitch = std::min(pitch, -(shark.diveAngle + 10));

    // A bite is tapped only when the previous tap has lifted and the predicted lunge connects,
    // tested at lunge speed rather than swimming speed.
    if (!shark.IsAttacking && frame >= m_NextAttackFrame && !TapPending(kAttackFinger) && WouldBite(shark, *target, PlayerMovement::kLungeFactor * (boost ? sprint : idle)) &&
        shark.attackBtn)
        if (const std::optional<tf::Vec2> centre = tf::ScreenCenterOf(shark.attackBtn->GetSceneObject())) {
            TapAt(kAttackFinger, *centre, frame);
            m_NextAttackFrame = frame + 3;
        }
}

tf::Vec3 Autoplay::AvoidRocks(long frame, const tf::Vec3& from, const tf::Vec3& dir, float distance) {
    if (frame < m_DetourUntil) return m_DetourDir;
    const tf::Transform* self = m_Driver && m_Driver->PlayerObj ? &m_Driver->PlayerObj->GetTransform() : nullptr;
    // Rocks behind the aim point do not matter, so the look-ahead ends there.
    const float reach = std::min(distance, kLookAhead);
    const auto blocked = [&](const tf::Vec3& d) {
        // Start past the shark's own body so that the cast does not find the shark.
        constexpr float start = 1.3f;
        // Closer than the start offset there is no stretch left to cast along.
        if (reach <= start) return false;
        tf::RaycastHit hit;
        if (!tf::Physics::SphereCast(from + d * start, kBodyRadius, d, reach - start, hit, tf::kAllLayers,
                                     tf::QueryTriggers::Ignore))
            return false;
        // Finding the shark's own body or one of its parts counts as a clear way.
        return !(self && PartOf(hit.transform, *self));
    };
    if (!blocked(dir)) return dir;
    // Around the rock: the nearest way out first, on the side taken last time first.
    const float baseYaw = YawOf(dir), basePitch = PitchOf(dir);
    static constexpr struct {
        float yaw, pitch;
    } ways[] = {{35, 0}, {0, 35}, {70, 0}, {35, 35}, {0, -35}, {105, 0}, {70, 35}, {140, 0}};
    for (const auto& w : ways)
        for (int side : {m_DetourSide, -m_DetourSide}) {
            // A purely vertical way is the same for both sides, so it is cast once.
            if (w.yaw == 0 && side != m_DetourSide) continue;
            // Staying within 80 degrees keeps the direction off the vertical, where yaw would lose
            // its meaning.
            const tf::Vec3 d = Direction(baseYaw + w.yaw * static_cast<float>(side), std::clamp(basePitch + w.pitch, -80.0f, 80.0f));
            if (blocked(d)) continue;
            m_DetourSide = side;
            m_DetourDir = d;
            m_DetourUntil = frame + 10;  // hold it long enough to swim past the edge
            return d;
        }
    // No hold is set here, so the ways around are tried again on the next frame.
    return Direction(baseYaw, 60);  // boxed in: up and over
}

// Predicts whether a lunge started now would reach the creature, assuming that it keeps its
// measured velocity.
bool Autoplay::WouldBite(PlayerMovement& shark, const Candidate& target, float lungeSpeed) const {
    if (!shark.playerCamera) return false;
    const tf::Transform& body = shark.GetTransform();
    const tf::Transform& creature = target.creature->GetTransform();
    const tf::Vec3 mouth = shark.sharkMouthDmg ? shark.sharkMouthDmg->GetTransform().Position() : body.Position() + body.Forward() * 1.7f;
    // The lunge follows the view, held level at the surface unless the view dives.
    tf::Vec3 swim = shark.playerCamera->Forward();
    const float surface = shark.SurfaceHeight().value_or(0.0f);
    if (body.Position().y >= surface && (swim.y > 0 || !shark.CheckDivingAngle())) swim.y = 0;
    // A view that is almost vertical can be left without length once flattened, and then there is
    // no lunge direction.
    if (glm::length(swim) < 1e-3f) return false;
    swim = glm::normalize(swim);
    // The mouth's path relative to the moving creature over the lunge.
    const tf::Vec3 sweep = (swim * lungeSpeed - target.velocity) * PlayerMovement::kAttackSeconds;
    const tf::Vec3 start = mouth - creature.Position();
    // Finds the fraction of the sweep where the mouth is nearest the creature's centre. For start
    // (0, 0, -3) and sweep (0, 0, 4) it is 12 / 16 = 0.75, leaving a distance of 0. The clamp
    // keeps the point within the lunge, and a sweep of almost no length uses its start.
    const float along = glm::dot(sweep, sweep) > 1e-6f ? std::clamp(-glm::dot(start, sweep) / glm::dot(sweep, sweep), 0.0f, 1.0f) : 0.0f;
    if (glm::length(start + sweep * along) < kBiteReach) return true;
    // Big creatures: the bite counts on the creature's own collider, wherever the sweep meets it.
    const float length = glm::length(sweep);
    if (length < 1e-3f) return false;
    tf::RaycastHit hit;
    // Unlike the rock test this includes triggers, and the hit must be the creature's own
    // transform, not a child's.
    return tf::Physics::SphereCast(mouth, kMouthRadius, sweep / length, length, hit, tf::kAllLayers,
                                   tf::QueryTriggers::Include) &&
           hit.transform == &creature;
}

void Autoplay::Steer(PlayerMovement& shark, float yaw, float pitch) {
    ThirdPersonOrbitCamBasic* cam = shark.OrbitCamera();
    TouchPad* pad = cam ? cam->touchPad.Get() : nullptr;
    if (!pad || !std::isfinite(yaw) || !std::isfinite(pitch)) return PadRelease();
    const float perPixelH = pad->OutputPerPixel() * cam->horizontalAimingSpeed;
    const float perPixelV = pad->OutputPerPixel() * cam->verticalAimingSpeed;
    // These are degrees of view per pixel of drag and become divisors below, so zero or less means
    // the pad cannot steer.
    if (perPixelH <= 0 || perPixelV <= 0) return PadRelease();
    // Stays a degree inside the camera's limits so that the view does not push against them.
    pitch = std::clamp(pitch, cam->minVerticalAngle + 1, cam->targetMaxVerticalAngle - 1);
    const float dt = tf::Time::DeltaTime();
    // At a frame time of 0.02 s the share is 0.2 and the limit 8.4 degrees: an error of 30 turns
    // the view by 6, one of 90 by 8.4 instead of 18. Capping the share at 1 prevents overshoot on
    // long frames.
    const float share = std::min(1.0f, kTurnGain * dt), limit = kMaxTurnRate * dt;
    // Headings wrap around, so yaw goes through DeltaAngle; pitch is bounded and a plain
    // difference will do.
    const float turn = std::clamp(tf::Math::DeltaAngle(cam->angleH, yaw) * share, -limit, limit);
    const float tilt = std::clamp((pitch - cam->angleV) * share, -limit, limit);
    // Turns degrees into finger travel: 6 degrees at 0.1 degrees per pixel is a 60 pixel drag.
    PadDrag(pad->GetSceneObject(), {turn / perPixelH, tilt / perPixelV});
}

}  // namespace tidefang
