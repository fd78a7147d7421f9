/*
 * Computes the pixel scale of a canvas and keeps the shared list of enabled canvases, from which
 * the outermost ones are sorted for drawing. OnEnable numbers and lists a canvas, and OnDisable
 * takes it out again, so pointers in the list belong to enabled canvases.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/UiSystem.h"

namespace tf {

namespace {
std::vector<Canvas*>& EnabledList() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
unsigned long long g_EnableSeq = 0;
}  // namespace

float Canvas::ScaleFor(float screenWidth, float screenHeight) const {
    if (!scaleWithScreen) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    // Interpolating the logarithms keeps the scale halfway between, e.g., 2x and 0.5x at 1, not 1.25.
    const float w = std::log2(screenWidth / referenceResolution.x);
    // With an 800x600 reference, a 1600x600 screen gives w = 1 and h = 0: a match of 0 scales by
    // 2, 1 scales by 1, and 0.5 by about 1.41.
    const float h = std::log2(screenHeight / referenceResolution.y);
    return std::exp2(w + (h - w) * Math::Clamp01(matchWidthOrHeight));
}

const std::vector<Canvas*>& Canvas::AllEnabled() { return EnabledList(); }

void Canvas::SortedRoots(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : EnabledList()) {
        bool nested = false;
        // Only an enabled canvas above makes this one nested; below a disabled one it counts as a
        // root.
        for (Transform* t = c->GetTransform().Parent(); t && !nested; t = t->Parent())
            if (Canvas* above = t->GetSceneObject().GetComponent<Canvas>(); above && above->IsActiveAndEnabled()) nested = true;
        if (!nested) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->m_EnableSeq < b->m_EnableSeq;
    });
}

void Canvas::OnEnable() {
    m_EnableSeq = ++g_EnableSeq;
    EnabledList().push_back(this);
    UiSystem::Ensure();
}

void Canvas::OnDisable() { std::erase(EnabledList(), this); }

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution).Range(1, 100000);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).Range(0, 1);
    t.Field("scaleWithScreen", &Canvas::scaleWithScreen);
    t.Field("scaleFactor", &Canvas::scaleFactor).Range(0.01, 100);
    t.Field("sortOrder", &Canvas::sortOrder).Range(-32768, 32767);
}

}  // namespace tf
