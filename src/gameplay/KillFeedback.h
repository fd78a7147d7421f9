#pragma once
// What a kill feels like: a popup beside the shark's jaws ("+1", or the kind's name for a single
// target) on a dark backing sized to its words, popping in with a short overshoot and kept inside
// the HUD markers' safe area, so never on the controls or the objective; a combo line over it
// when kills come close together ("Double!", "Triple!"); a short shake of the play camera, a
// brief hit-stop and a short vibration (Haptics). Bites that kill nothing get none of it.
//
// The combo is the feedback's own: it counts kills that follow each other within
// `comboSeconds` (unscaled) and is never written to the kill tally.
//
// Kills are read from the kill tally (its counts rising), so the creatures and the tally stay as
// they are. Everything is counted in frames and unscaled frame time, never the wall clock, so a
// fixed-step run repeats exactly.
//
// The hit-stop slows the clock to `hitStopScale` for `hitStopFrames` frames, and only from a
// running clock (time scale 1): when something else changes the time scale meanwhile (a pause,
// the level-complete panel), that change stands and the hit-stop just ends. Kills after the
// objective is met (the one that meets it included) stop nothing, so the delay before the
// level-complete panel passes as it always does.
//
// The shake is an offset added to the camera after it has placed itself (this component runs
// after the camera in the late update); the camera places itself afresh every frame, so the offset
// never accumulates.
//
// Scene settings: "stats" (the tally; the scene's SharkStats when unset), "camera" (the play
// camera's transform), "anchor" and "anchorOffset" (where the popup appears: the shark, and its
// jaws in the shark's own space; the popup follows them), "popup" (a Text on the HUD canvas, with
// an Image on the same object as its backing), "combo" (a Text, likewise, on a child of the
// popup), "popupSeconds", "popupRise" (canvas units), "popSeconds" and "popScale" (the pop's
// length and its largest size), "comboSeconds", "shakeSeconds", "shakeAmplitude" (metres),
// "hitStopFrames", "hitStopScale", "vibrateMilliseconds".

#include <string>
#include <vector>

#include "gameplay/SharkStats.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Text.h"

class KillFeedback : public tf::Component {
    TF_COMPONENT(KillFeedback)
public:
    /// After the orbit camera's late update.
    static constexpr int ExecutionOrder = 500;

    tf::Ref<SharkStats> stats;
    tf::Ref<tf::Transform> camera;
    tf::Ref<tf::Transform> anchor;
    tf::Vec3 anchorOffset{0, 0.3f, 1.7f};
    tf::Ref<tf::Text> popup;
    tf::Ref<tf::Text> combo;
    float popupSeconds = 0.9f;
    float popupRise = 50;
    float popSeconds = 0.16f;
    float popScale = 1.35f;
    float comboSeconds = 1.5f;
    float shakeSeconds = 0.25f;
    float shakeAmplitude = 0.12f;
    int hitStopFrames = 4;
    float hitStopScale = 0.1f;
    int vibrateMilliseconds = 35;

    /// Kills seen so far (every kind).
    int Kills() const { return m_Kills; }
    /// Frames of hit-stop still to run; 0 when the clock runs freely.
    int HitStopFramesLeft() const { return m_StopLeft; }
    /// Kills in the current run of close kills (1 for a lone kill, 0 before any).
    int Combo() const { return m_Combo; }
    /// What the popup says for a kill of `kind` under this tally's objective.
    static std::string PopupText(const SharkStats& stats, Species kind);
    /// The combo line for `kills` close together: "" below two, "Double!", "Triple!", "Combo x4"...
    static std::string ComboText(int kills);
    /// The popup's size over its base at `seconds` into it: a quick swell to `peak` and back.
    static float PopAt(float seconds, float popSeconds, float peak);
    /// The shake's offset added to the camera this frame (zero when none runs).
    tf::Vec3 ShakeOffset() const { return m_ShakeOffset; }

    static void Reflect(tf::TypeBuilder<KillFeedback>& t);

protected:
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    void OnKill(Species kind);
    void PlacePopup();
    static void FitBacking(tf::Text& text, float fontSize);

    std::vector<int> m_Counts;  // the tally's counts as last seen, per entry
    int m_Kills = 0;
    int m_Combo = 0;
    float m_Clock = 0, m_LastKillAt = -1e9f;  // unscaled seconds since start
    int m_PopupFont = 0, m_ComboFont = 0;     // the texts' authored sizes
    float m_BackAlpha = 1;                    // the backings' authored opacity
    tf::Vec3 m_ShakeOffset{0};
    int m_StopLeft = 0;
    float m_PopupLeft = 0, m_ShakeLeft = 0;
    long m_ShakeFrame = 0;
};
