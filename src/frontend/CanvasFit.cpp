#include "frontend/CanvasFit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"

void CanvasFit::Reflect(tf::TypeBuilder<CanvasFit>& t) { t.Field("contentWidth", &CanvasFit::contentWidth).Range(0, 100000); }

float CanvasFit::MatchFor(float refW, float refH, float content, float w, float h) {
    if (refW <= 0 || refH <= 0 || w <= 0 || h <= 0) return 1;
    if (content <= 0) content = refW;
    // The canvas scales by 2^(lw + (lh - lw) * match) (see Canvas): solve for the scale wanted.
    const float lw = std::log2(w / refW), lh = std::log2(h / refH);
    const float wanted = std::min(lh, std::log2(w / content));
    if (wanted >= lh || std::abs(lh - lw) < 1e-6f) return 1;
    return std::clamp((wanted - lw) / (lh - lw), 0.0f, 1.0f);
}

void CanvasFit::OnStart() { Fit(); }
void CanvasFit::OnLateUpdate() { Fit(); }

void CanvasFit::Fit() {
    tf::Canvas* canvas = GetSceneObject().GetComponent<tf::Canvas>();
    if (!canvas) return;
    canvas->matchWidthOrHeight = MatchFor(canvas->referenceResolution.x, canvas->referenceResolution.y, contentWidth,
                                          static_cast<float>(tf::Screen::Width()), static_cast<float>(tf::Screen::Height()));
}
