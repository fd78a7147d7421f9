#pragma once
// Keeps the HUD readable on every screen: the controls and the drag hint at the bottom stand
// above the screen's reserved area (the ads' banner area, kept free whether or not a banner is
// up, as on every screen: UiTransform's avoidReserved), the hint moves above the controls where
// the two would meet (narrow, portrait screens), the HUD markers are told the HUD's pieces to
// keep off, and the band left between the bottom group and the top row (objective, pause
// button) is published as the markers' safe area for floating feedback.
//
// Scene settings: the UiTransforms "objective", "pause", "hint", "boost", "bite" (each may be
// unset and is then left out), "gap" (canvas units between neighbours). The bottom elements are
// authored anchored at the bottom with their y offsets measured from the reserved area's top edge.

#include <vector>

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiTransform.h"

class HudLayout : public tf::Component {
    TF_COMPONENT(HudLayout)
public:
    tf::Ref<tf::UiTransform> objective;
    tf::Ref<tf::UiTransform> pause;
    tf::Ref<tf::UiTransform> hint;
    tf::Ref<tf::UiTransform> boost;
    tf::Ref<tf::UiTransform> bite;
    float gap = 16;  ///< canvas units

    /// Where each piece sits on a screen of this size, in pixels.
    struct Placement {
        tf::Rect banner, objective, pause, hint, boost, bite;
        tf::Rect markers;               ///< the band handed to HudMarkers::SetSafeArea
        std::vector<tf::Rect> keepOut;  ///< the pieces markers keep off (HudMarkers::SetKeepOut)
    };
    /// Lays the HUD out for a screen of `width` x `height` pixels and returns where it went.
    Placement Apply(int width, int height);

    static void Reflect(tf::TypeBuilder<HudLayout>& t);

protected:
    void OnStart() override;
    /// Lays out again when the screen's size changed (a resized window, a turned phone).
    void OnLateUpdate() override;

private:
    void ReadAuthored();
    // The authored y offsets above the banner, read once.
    float m_HintY = 0, m_BoostY = 0, m_BiteY = 0;
    bool m_Read = false;
    int m_Width = -1, m_Height = -1;  // the screen the layout was made for
};
