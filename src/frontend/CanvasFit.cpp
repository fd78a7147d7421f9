#include "frontend/CanvasFit.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"

void CanvasFit::Reflect(tf::TypeBuilder<CanvasFit>&) {}

float CanvasFit::MatchFor(float refW, float refH, float w, float h) {
    if (refW <= 0 || refH <= 0 || w <= 0 || h <= 0) return 1;
    return w / refW < h / refH ? 0.0f : 1.0f;
}

void CanvasFit::OnStart() { Fit(); }
void CanvasFit::OnLateUpdate() { Fit(); }

void CanvasFit::Fit() {
    tf::Canvas* canvas = GetSceneObject().GetComponent<tf::Canvas>();
    if (!canvas) return;
    canvas->matchWidthOrHeight = MatchFor(canvas->referenceResolution.x, canvas->referenceResolution.y,
                                          static_cast<float>(tf::Screen::Width()), static_cast<float>(tf::Screen::Height()));
}
