#pragma once
// A second placement of a UI object for a screen held upright (taller than wide): while the
// screen is upright its UiTransform takes these values, otherwise the ones the scene gave it. A
// landscape menu rearranges itself this way (a row of cards into a column, buttons side by side
// into a stack) where shrinking it would make its controls too small for a thumb.
//
// Scene settings (all of them, as for a UiTransform): "anchorMin", "anchorMax", "pivot",
// "sizeDelta", "anchoredPosition".

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"

class UprightLayout : public tf::Component {
    TF_COMPONENT(UprightLayout)
public:
    /// Before CanvasFit, which measures the controls as placed.
    static constexpr int ExecutionOrder = -20;

    tf::Vec2 anchorMin{0.5f, 0.5f};
    tf::Vec2 anchorMax{0.5f, 0.5f};
    tf::Vec2 pivot{0.5f, 0.5f};
    tf::Vec2 sizeDelta{100, 100};
    tf::Vec2 anchoredPosition{0, 0};

    /// Whether the screen is held upright now.
    static bool Upright();
    /// The placement the scene gave the object's UiTransform (before any upright one).
    tf::Vec2 AuthoredAnchorMin() const { return Authored().anchorMin; }
    tf::Vec2 AuthoredAnchorMax() const { return Authored().anchorMax; }
    tf::Vec2 AuthoredSizeDelta() const { return Authored().sizeDelta; }

    static void Reflect(tf::TypeBuilder<UprightLayout>& t);

protected:
    void OnEnable() override;
    /// Every frame: the screen may have been turned.
    void OnLateUpdate() override;

private:
    struct Placement {
        tf::Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    };
    void Apply();
    /// The scene's placement: saved before the first change, read from the UiTransform until then.
    Placement Authored() const;
    bool m_Saved = false;
    Placement m_Authored{};
};
