/*
 * Resolves an image's sprite name to a built-in shape and works out its painted colour. Shape
 * looks the name up on each call, so a changed sprite takes effect at once, while OnCreate checks
 * it only to warn.
 */
#include "platform/ui/Image.h"

#include "platform/core/Log.h"

namespace tf {

// Alpha is multiplied as well: a colour at 0.5 under a tint at 0.5 paints at 0.25.
Color Image::DrawColor() const { return {color.r * m_Tint.r, color.g * m_Tint.g, color.b * m_Tint.b, color.a * m_Tint.a}; }

bool Image::ParseSprite(const std::string& name, SpriteShape& out) {
    static constexpr struct {
        const char* name;
        SpriteShape shape;
    } kShapes[] = {{"", SpriteShape::Plain},      {"rounded", SpriteShape::Rounded}, {"circle", SpriteShape::Circle},
                   {"ring", SpriteShape::Ring}, {"arrow", SpriteShape::Arrow}};
    for (const auto& s : kShapes)
        if (name == s.name) {
            out = s.shape;
            return true;
        }
    return false;
}

SpriteShape Image::Shape() const {
    SpriteShape shape = SpriteShape::Plain;
    // The result can be ignored because ParseSprite writes its output only on a match, leaving
    // Plain otherwise.
    ParseSprite(sprite, shape);
    return shape;
}

void Image::OnCreate() {
    SpriteShape shape;
    if (!ParseSprite(sprite, shape)) Log::Warning("ui: unknown sprite \"" + sprite + "\"; drawing a plain rectangle", this);
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Field("color", &Image::color);
    t.Field("sprite", &Image::sprite);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin).Range(0, 3);
    t.Field("fillAmount", &Image::fillAmount).Range(0, 1);
    t.Field("raycastTarget", &Image::raycastTarget);
}

}  // namespace tf
