#include "gameplay/KillFeedback.h"

#include <cmath>

#include "gameplay/UIManager.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/hud/HudMarker.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTransform.h"

void KillFeedback::Reflect(tf::TypeBuilder<KillFeedback>& t) {
    t.Field("stats", &KillFeedback::stats);
    t.Field("camera", &KillFeedback::camera);
    t.Field("anchor", &KillFeedback::anchor);
    t.Field("anchorOffset", &KillFeedback::anchorOffset);
    t.Field("popup", &KillFeedback::popup);
    t.Field("popupSeconds", &KillFeedback::popupSeconds).Range(0, 10);
    t.Field("popupRise", &KillFeedback::popupRise).Range(0, 1000);
    t.Field("shakeSeconds", &KillFeedback::shakeSeconds).Range(0, 5);
    t.Field("shakeAmplitude", &KillFeedback::shakeAmplitude).Range(0, 5);
    t.Field("hitStopFrames", &KillFeedback::hitStopFrames).Range(0, 60);
    t.Field("hitStopScale", &KillFeedback::hitStopScale).Range(0.01, 1);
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

void KillFeedback::OnStart() {
    if (popup) popup->GetSceneObject().SetActive(false);
}

void KillFeedback::OnDisable() {
    // A hit-stop never outlives its owner.
    if (m_StopLeft > 0 && tf::Time::TimeScale() == hitStopScale) tf::Time::SetTimeScale(1);
    m_StopLeft = 0;
}

void KillFeedback::OnLateUpdate() {
    if (!stats) stats.Reset(tf::FindFirst<SharkStats>());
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
    const float dt = tf::Time::UnscaledDeltaTime();
    if (m_ShakeLeft > 0 && camera) {
        // A fixed pattern by frame (no random numbers), fading out over the shake.
        const float fade = m_ShakeLeft / std::max(shakeSeconds, 1e-3f);
        const float phase = static_cast<float>(tf::Time::FrameCount() - m_ShakeFrame);
        const tf::Vec3 offset = (camera->Right() * std::sin(phase * 2.1f) + camera->Up() * std::cos(phase * 2.9f)) *
                                (shakeAmplitude * fade);
        camera->SetPosition(camera->Position() + offset);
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
        m_PopupAt = anchor ? anchor->TransformPoint(anchorOffset) : GetTransform().Position();
        m_PopupLeft = popupSeconds;
        popup->GetSceneObject().SetActive(true);
        PlacePopup();
    }
}

void KillFeedback::PlacePopup() {
    tf::UiTransform* ui = popup ? popup->GetSceneObject().GetComponent<tf::UiTransform>() : nullptr;
    const tf::Camera* cam = tf::Camera::Main();
    if (!ui || !cam) return;
    const float w = static_cast<float>(tf::Screen::Width()), h = static_cast<float>(tf::Screen::Height());
    const tf::Vec4 clip = cam->ProjectionMatrix(h > 0 ? w / h : 1.0f) * cam->ViewMatrix() * tf::Vec4(m_PopupAt, 1);
    if (clip.w <= 1e-5f) return;  // the kill is behind the camera: the popup stays where it was
    float scale = 1;
    for (const tf::Transform* p = &ui->GetTransform(); p; p = p->Parent())
        if (const tf::Canvas* c = p->GetSceneObject().GetComponent<tf::Canvas>()) {
            scale = c->ScaleFor(w, h);
            break;
        }
    // Rises as it fades; anchored at the canvas's bottom left, so the offset is the position.
    const float rise = popupRise * (1 - m_PopupLeft / std::max(popupSeconds, 1e-3f));
    tf::Vec2 at = (tf::Vec2(clip) / clip.w * 0.5f + 0.5f) * tf::Vec2(w, h) + tf::Vec2(0, (40 + rise) * scale);
    // Kept where the markers may go, clear of the controls and the objective.
    if (const tf::Rect area = tf::HudMarkers::SafeArea(); area.width > 0 && area.height > 0) {
        const tf::Vec2 half = ui->sizeDelta * scale * 0.5f;
        const tf::Vec2 lo = glm::min(area.Min() + half, area.Center()), hi = glm::max(area.Max() - half, area.Center());
        at = glm::clamp(at, lo, hi);
    }
    ui->anchoredPosition = at / scale;
    tf::Color c = popup->color;
    c.a = std::clamp(m_PopupLeft / std::max(popupSeconds, 1e-3f) * 2.0f, 0.0f, 1.0f);
    popup->color = c;
}
