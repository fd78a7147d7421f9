#pragma once
// The autoplay bot: plays the gameplay scene through the input a person gives. In the input phase
// it reads the scene (the opened level and its objective, the living targets, the shark, the orbit
// camera, which panel is up and which buttons take presses) and queues touches through tf::Input:
// drags on the touch pad to turn the camera, a finger held on the boost button, taps on the attack
// button and on the panels' buttons. It sets no transform, calls no game operation and writes no
// record; the game's own level-complete path saves the progress.
//
// Hunting: the nearest living target of the objective's kind, aimed at where it will be when the
// shark gets there; a sphere cast tells when rocks block the way, and the bot then swims around
// them. Boost is held while the target is far; the attack is tapped when the lunge would reach it.
// The tutorial's panels are pressed in turn and its timed practice is swum. Level complete's Next
// leads through the mode's levels.
//
// Deterministic under a fixed frame duration: no wall clock, no randomness, scene order only.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Subsystem.h"

class GamePlayHandler;
class LevelData;
class PlayerMovement;
class UIManager;

namespace tf {
class Button;
class Component;
class SceneObject;
class Transform;
}  // namespace tf

namespace tidefang {

struct AutoplaySettings {
    /// Press the intro's skip button; otherwise the cut-scene plays out.
    bool skipIntros = true;
    /// Seconds of unscaled time a level, the next scene after its clear, or the wait for a
    /// gameplay scene may take before the bot gives up with an error line; 0 never gives up.
    double giveUpSeconds = 0;
    /// Frames a panel stays up before the bot presses its button, so that it can be seen.
    int panelFrames = 6;
};

class Autoplay final : public tf::Subsystem {
public:
    struct Clear {
        int mode = 0, level = 0;
        double seconds = 0;  ///< game time from the level's scene start to its complete panel
        long frames = 0;
    };

    explicit Autoplay(AutoplaySettings settings = {});

    std::string_view Name() const override { return "autoplay"; }
    void OnInput() override;

    /// Every level-complete panel seen, in order.
    const std::vector<Clear>& Clears() const { return m_Clears; }
    /// The scene after the last level's Next has opened: the mode has been played through.
    bool Finished() const { return m_Finished; }
    /// A level, the next scene after a clear, or the wait for a gameplay scene took longer than
    /// giveUpSeconds.
    bool GaveUp() const { return m_GaveUp; }

private:
    enum class Practice { None, Turning, Diving };
    struct Candidate {
        tf::Ref<tf::Component> creature;
        tf::Vec3 lastPosition{0};
        tf::Vec3 velocity{0};
        bool seen = false;
    };
    struct Tap {
        int finger;
        long upFrame;
    };

    void NewScene(GamePlayHandler& driver);
    void CheckGiveUp(double now);
    bool HandleAdOverlay(long frame);
    bool HandlePanels(long frame, UIManager* ui);
    bool PressTutorial(long frame, LevelData& level);
    void Play(long frame, PlayerMovement& shark);
    void Hunt(long frame, PlayerMovement& shark, float& yaw, float& pitch, bool& boost);
    void Practise(PlayerMovement& shark, float& yaw, float& pitch, bool& boost, bool& attack);
    void ScanTargets(int kind);
    Candidate* ChooseTarget(const tf::Vec3& from);
    tf::Vec3 AvoidRocks(long frame, const tf::Vec3& from, const tf::Vec3& dir, float distance);
    /// The half-second lunge at `lungeSpeed` (metres per second) would bring the mouth onto it.
    bool WouldBite(PlayerMovement& shark, const Candidate& target, float lungeSpeed) const;
    void Steer(PlayerMovement& shark, float yaw, float pitch);

    // Fingers, as a person's would be.
    void TapAt(int finger, tf::Vec2 position, long frame);
    bool TapPending(int finger) const;
    bool Press(const tf::Button* button, long frame);
    void PadDrag(const tf::SceneObject& pad, tf::Vec2 delta);
    void PadRelease();
    void HoldBoost(const tf::SceneObject* button, bool hold);
    void ReleaseAll();

    AutoplaySettings m_Settings;
    std::vector<Clear> m_Clears;
    bool m_Finished = false, m_GaveUp = false;

    // The scene being played.
    tf::Ref<GamePlayHandler> m_Driver;
    int m_Mode = -1, m_Level = -1;
    double m_SceneTime = 0, m_WaitSince = 0;
    double m_ProgressUnscaled = 0;  // the last step forward: the scene's start, or its clear
    long m_SceneFrame = 0;
    bool m_Cleared = false, m_PressedLastNext = false;
    long m_PanelSince = -1;       // frame the current panel was first seen
    long m_NextPressFrame = 0;    // no panel press before this frame
    long m_NextAttackFrame = 0;

    // Hunting.
    int m_ScannedKind = -1;
    std::vector<Candidate> m_Candidates;
    tf::Ref<tf::Component> m_Target;
    float m_BestDistance = 0;
    double m_BestSince = 0;
    int m_DetourSide = 1;
    long m_DetourUntil = -1;
    tf::Vec3 m_DetourDir{0};
    bool m_Boosting = false;

    Practice m_Practice = Practice::None;
    double m_PracticeStart = 0;
    bool m_PracticeBit = false;

    // Touches.
    std::vector<Tap> m_Taps;
    int m_PadFinger = -1;
    int m_NextPadFinger = 0;
    tf::Vec2 m_PadPosition{0};
    bool m_BoostHeld = false;
};

}  // namespace tidefang
