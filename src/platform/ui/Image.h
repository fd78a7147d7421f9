#pragma once
// Image: a coloured quad on a UI element, plain or shaped by a built-in sprite, optionally filled
// only in part (a bar growing from one side, or a clock-wise radial sweep).
//
// Scene settings: "color", "sprite" ("" plain, "rounded", "circle", "ring", "arrow"), "fillMethod"
// (none, horizontal, radial), "fillOrigin" (horizontal: 0 left, 1 right; radial: 0 top, 1 right,
// 2 bottom, 3 left), "fillAmount" 0..1, "raycastTarget".

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"

namespace tf {

enum class FillMethod { None, Horizontal, Radial };
TF_ENUM(FillMethod, "none", "horizontal", "radial")

/// Built-in sprite shapes; drawn by the UI painter without texture assets.
enum class SpriteShape { Plain, Rounded, Circle, Ring, Arrow };

class Image : public Component {
    TF_COMPONENT(Image)
public:
    Color color{1, 1, 1, 1};
    std::string sprite;  ///< a built-in shape by name; "" draws a plain rectangle
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool raycastTarget = true;

    Color GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }

    /// A multiplier applied when drawing (a Button's state tint); `color` itself is left alone.
    Color Tint() const { return m_Tint; }
    void SetTint(const Color& tint) { m_Tint = tint; }
    /// color * tint, as painted.
    Color DrawColor() const;

    /// The sprite name resolved; unknown names draw plain (and warn once when created).
    SpriteShape Shape() const;
    /// Parses a sprite name; false for an unknown one.
    static bool ParseSprite(const std::string& name, SpriteShape& out);

    static void Reflect(TypeBuilder<Image>& t);

protected:
    void OnCreate() override;

private:
    Color m_Tint{1, 1, 1, 1};
};

}  // namespace tf
