#pragma once
// Canvas: the root of a screen-space UI tree. Its rectangle is the whole screen; offsets and
// sizes of the UiTransforms below it are in canvas units, which scale with the screen:
//   scale = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
// so a layout authored for the reference resolution keeps its proportions on other screens.
// With scaleWithScreen false, canvas units are pixels times scaleFactor.
//
// Scene settings: "referenceResolution" [w, h], "matchWidthOrHeight" 0 (width) .. 1 (height),
// "scaleWithScreen", "scaleFactor", "sortOrder" (higher canvases draw and take touches on top).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"

namespace tf {

class Canvas : public Component {
    TF_COMPONENT(Canvas)
public:
    Vec2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;
    bool scaleWithScreen = true;
    float scaleFactor = 1;
    int sortOrder = 0;

    /// Pixels per canvas unit on a screen of this size.
    float ScaleFor(float screenWidth, float screenHeight) const;

    /// Enabled root canvases (not below another canvas), in draw order: sort order, then enable order.
    static void SortedRoots(std::vector<Canvas*>& out);
    /// Every enabled canvas, in enable order.
    static const std::vector<Canvas*>& AllEnabled();

    static void Reflect(TypeBuilder<Canvas>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    unsigned long long m_EnableSeq = 0;
};

}  // namespace tf
