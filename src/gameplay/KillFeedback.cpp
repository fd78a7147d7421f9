#include "gameplay/KillFeedback.h"

#include <algorithm>
#include <cmath>

#include "gameplay/UIManager.h"
#include "platform/android/Haptics.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/hud/HudMarker.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiTransform.h"

void KillFeedback::Reflect(tf::TypeBuilder<KillFeedback>& t) {
    t.Field("stats", &KillFeedback::stats);
    t.Field("camera", &KillFeedback::camera);
    t.Field("anchor", &KillFeedback::anchor);
    t.Field("anchorOffset", &KillFeedback::anchorOffset);
    t.Field("popup", &KillFeedback::popup);
    t.Field("combo", &KillFeedback::combo);
    t.Field("popupSeconds", &KillFeedback::popupSeconds).Range(0, 10);
    t.Field("popupRise", &KillFeedback::popupRise).Range(0, 1000);
    t.Field("popSeconds", &KillFeedback::popSeconds).Range(0, 2);
    t.Field("popScale", &KillFeedback::popScale).Range(1, 3);
    t.Field("comboSeconds", &KillFeedback::comboSeconds).Range(0, 10);
    t.Field("shakeSeconds", &KillFeedback::shakeSeconds).Range(0, 5);
    t.Field("shakeAmplitude", &KillFeedback::shakeAmplitude).Range(0, 5);
    t.Field("hitStopFrames", &KillFeedback::hitStopFrames).Range(0, 60);
    t.Field("hitStopScale", &KillFeedback::hitStopScale).Range(0.01, 1);
    t.Field("vibrateMilliseconds", &KillFeedback::vibrateMilliseconds).Range(0, 1000);
}

std::string KillFeedback::PopupText(const SharkStats& s, Species kind) {
    // Where the objective asks for several of this kind, each one counts up; a single target
    // (the boat, the boss) is named.
    if (s.ObjectiveExists && s.Objective.SpeciesType == kind && s.Objective.KillCount > 1) return "+1";
    switch (kind) {
        case Species::Fish: return "+1 Fish";
        case Species::Turtle: return "+1 Turtle";
        case Species::Human: return "+1 Swimmer";
        case Species::BoatWithEnemy: return "Boat wrecked!";
        case Species::MainBoss: return "Boss hit!";
    }
    return "+1";
}

std::string KillFeedback::ComboText(int kills) {
    switch (kills) {
        case 0:
        case 1: return "";
        case 2: return "Double!";
        case 3: return "Triple!";
        default: return "Combo x" + std::to_string(kills);
    }
}

float KillFeedback::PopAt(float seconds, float pop, float peak) {
    if (pop <= 0 || seconds >= pop || seconds < 0) return 1;
    // Up to the peak in the first third, then settling back: the overshoot reads as an impact.
    const float u = seconds / pop;
    return u < 1.0f / 3 ? 1 + (peak - 1) * std::sin(u * 1.5f * 3.14159265f)
                        : 1 + (peak - 1) * 0.5f * (1 + std::cos((u - 1.0f / 3) * 1.5f * 3.14159265f));
}

void KillFeedback::OnStart() {
    if (popup) {
        m_PopupFont = popup->fontSize;
        if (const tf::Image* back = popup->GetSceneObject().GetComponent<tf::Image>()) m_BackAlpha = back->color.a;
        popup->GetSceneObject().SetActive(false);
    }
    if (combo) {
        m_ComboFont = combo->fontSize;
        combo->GetSceneObject().SetActive(false);
    }
}

void KillFeedback::FitBacking(tf::Text& text, float fontSize) {
    // The backing (the Image on the text's object) hugs the words with a margin, so a long name
    // ("Boat wrecked!") is backed as fully as a "+1".
    tf::UiTransform* ui = text.GetSceneObject().GetComponent<tf::UiTransform>();
    if (!ui) return;
    static tf::UiDrawList measure;
    const tf::Vec2 size = measure.MeasureText(text.GetText(), fontSize, 1e6f, false);
    ui->sizeDelta = tf::Vec2(size.x + fontSize * 1.1f, fontSize * 1.5f);
}

void KillFeedback::OnDisable() {
    // A hit-stop never outlives its owner.
    if (m_StopLeft > 0 && tf::Time::TimeScale() == hitStopScale) tf::Time::SetTimeScale(1);
    m_StopLeft = 0;
}

void KillFeedback::OnLateUpdate() {
    if (!stats) stats.Reset(tf::FindFirst<SharkStats>());
    const float dt = tf::Time::UnscaledDeltaTime();
    m_Clock += dt;
    // The hit-stop counts the frames that ran slowed, this one included.
    if (m_StopLeft > 0 && --m_StopLeft == 0 && tf::Time::TimeScale() == hitStopScale) tf::Time::SetTimeScale(1);
    if (stats) {
        const auto& tally = stats->speciesData;
        if (m_Counts.size() != tally.size()) m_Counts.assign(tally.size(), 0);
        for (std::size_t i = 0; i < tally.size(); ++i) {
            // The tally is rebuilt at 0 before the first frame; only rises are kills.
            for (int k = m_Counts[i]; k < tally[i].KillCount; ++k) OnKill(tally[i].SpeciesType);
            m_Counts[i] = tally[i].KillCount;
        }
    }
    m_ShakeOffset = tf::Vec3(0);
    if (m_ShakeLeft > 0 && camera) {
        // A fixed pattern by frame (no random numbers), fading out over the shake.
        const float fade = m_ShakeLeft / std::max(shakeSeconds, 1e-3f);
        const float phase = static_cast<float>(tf::Time::FrameCount() - m_ShakeFrame);
        const tf::Vec3 offset = (camera->Right() * std::sin(phase * 2.1f) + camera->Up() * std::cos(phase * 2.9f)) *
                                (shakeAmplitude * fade);
        camera->SetPosition(camera->Position() + offset);
        m_ShakeOffset = offset;
        m_ShakeLeft -= dt;
    }
    if (m_PopupLeft > 0) {
        m_PopupLeft -= dt;
        if (m_PopupLeft <= 0 && popup) popup->GetSceneObject().SetActive(false);
        else PlacePopup();
    }
}

void KillFeedback::OnKill(Species kind) {
    ++m_Kills;
    m_Combo = m_Clock - m_LastKillAt <= comboSeconds && m_Combo > 0 ? m_Combo + 1 : 1;
    m_LastKillAt = m_Clock;
    if (vibrateMilliseconds > 0) tf::Haptics::Vibrate(vibrateMilliseconds);
    m_ShakeLeft = shakeSeconds;
    m_ShakeFrame = tf::Time::FrameCount();
    // Not once the level is complete: its delay before the panel runs at the game's own pace.
    const UIManager* ui = UIManager::Instance();
    if (hitStopFrames > 0 && tf::Time::TimeScale() == 1.0f && !(ui && ui->isLevelCompleting)) {
        tf::Time::SetTimeScale(hitStopScale);
        m_StopLeft = hitStopFrames;
    }
    if (popup && stats) {
        popup->SetText(PopupText(*stats, kind));
        m_PopupLeft = popupSeconds;
        popup->GetSceneObject().SetActive(true);
        if (combo) {
            combo->SetText(ComboText(m_Combo));
            combo->GetSceneObject().SetActive(m_Combo > 1);
        }
        PlacePopup();
    }
}

void KillFeedback::PlacePopup() {
    tf::UiTransform* ui = popup ? popup->GetSceneObject().GetComponent<tf::UiTransform>() : nullptr;
    const tf::Camera* cam = tf::Camera::Main();
    if (!ui || !cam) return;
    const float age = popupSeconds - m_PopupLeft;
    const float pop = PopAt(age, popSeconds, popScale);
    popup->fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(m_PopupFont) * pop)));
    FitBacking(*popup, static_cast<float>(popup->fontSize));
    const bool comboShown = combo && combo->GetSceneObject().ActiveSelf();
    if (comboShown) {
        combo->fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(m_ComboFont) * pop)));
        FitBacking(*combo, static_cast<float>(combo->fontSize));
    }
    const float w = static_cast<float>(tf::Screen::Width()), h = static_cast<float>(tf::Screen::Height());
    // Beside the jaws where they are now: a point fixed at the kill drifts across the screen as
    // the camera turns after it, and the words would land far from the shark.
    const tf::Vec3 jaws = anchor ? anchor->TransformPoint(anchorOffset) : GetTransform().Position();
    const tf::Vec4 clip = cam->ProjectionMatrix(h > 0 ? w / h : 1.0f) * cam->ViewMatrix() * tf::Vec4(jaws, 1);
    if (clip.w <= 1e-5f) return;  // the jaws are behind the camera: the popup stays where it was
    float scale = 1;
    for (const tf::Transform* p = &ui->GetTransform(); p; p = p->Parent())
        if (const tf::Canvas* c = p->GetSceneObject().GetComponent<tf::Canvas>()) {
            scale = c->ScaleFor(w, h);
            break;
        }
    // Rises as it fades; anchored at the canvas's bottom left, so the offset is the position.
    const float rise = popupRise * age / std::max(popupSeconds, 1e-3f);
    const tf::Vec2 size = ui->sizeDelta * scale;
    tf::Vec2 at = (tf::Vec2(clip) / clip.w * 0.5f + 0.5f) * tf::Vec2(w, h) + tf::Vec2(0, 30 * scale + size.y * 0.5f + rise * scale);
    // Kept where the markers may go, clear of the controls and the objective; the combo line on
    // top of the popup counts as part of it.
    if (const tf::Rect area = tf::HudMarkers::SafeArea(); area.width > 0 && area.height > 0) {
        tf::Vec2 below = size * 0.5f, above = size * 0.5f;
        if (comboShown)
            if (const tf::UiTransform* cu = combo->GetSceneObject().GetComponent<tf::UiTransform>()) {
                below.x = above.x = std::max(below.x, cu->sizeDelta.x * scale * 0.5f);
                above.y += (cu->anchoredPosition.y + cu->sizeDelta.y) * scale;
            }
        const tf::Vec2 lo = glm::min(area.Min() + below, area.Center()), hi = glm::max(area.Max() - above, area.Center());
        at = glm::clamp(at, lo, hi);
    }
    ui->anchoredPosition = at / scale;
    const float alpha = std::clamp(m_PopupLeft / std::max(popupSeconds, 1e-3f) * 2.0f, 0.0f, 1.0f);
    for (tf::Text* t : {popup.Get(), comboShown ? combo.Get() : nullptr}) {
        if (!t) continue;
        tf::Color c = t->color;
        c.a = alpha;
        t->color = c;
        if (tf::Image* back = t->GetSceneObject().GetComponent<tf::Image>()) {
            tf::Color b = back->color;
            b.a = alpha * m_BackAlpha;
            back->color = b;
        }
    }
}
