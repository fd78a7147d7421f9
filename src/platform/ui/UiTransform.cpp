#include "platform/ui/UiTransform.h"

#include <algorithm>

#include "platform/core/Screen.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace tf {

Rect UiTransform::Layout(const Rect& parent, float scale) const {
    const Vec2 parentSize = parent.Size();
    const Vec2 span = anchorMax - anchorMin;
    // The object's Transform adds to the layout (tweens and scripts move UI that way): its local
    // position offsets the rectangle in canvas units and its scale grows it about the pivot.
    const Vec2 localScale = IsAttached() ? Vec2(GetTransform().LocalScale()) : Vec2(1);
    const Vec2 localOffset = IsAttached() ? Vec2(GetTransform().LocalPosition()) : Vec2(0);
    const Vec2 size = glm::max((span * parentSize + sizeDelta * scale) * localScale, Vec2(0));
    const Vec2 anchorPoint = parent.Min() + (anchorMin + span * pivot) * parentSize;
    const Vec2 min = anchorPoint + (anchoredPosition + localOffset) * scale - pivot * size;
    return {min.x, min.y, size.x, size.y};
}

std::optional<Rect> ScreenRectOf(const SceneObject& object, float screenWidth, float screenHeight) {
    // Up to the canvas, then down again: each rectangle depends on its parent's.
    std::vector<const SceneObject*> chain;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const SceneObject& o = t->GetSceneObject();
        if (const Canvas* c = o.GetComponent<Canvas>()) {
            canvas = c;
            break;
        }
        chain.push_back(&o);
    }
    if (!canvas && !object.GetComponent<UiTransform>()) return std::nullopt;
    const float scale = canvas ? canvas->ScaleFor(screenWidth, screenHeight) : 1.0f;
    Rect rect{0, 0, screenWidth, screenHeight};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const UiTransform* ut = (*it)->GetComponent<UiTransform>()) rect = ut->Layout(rect, scale);
    return rect;
}

Rect UiTransform::ScreenRect() const {
    return ScreenRectOf(GetSceneObject(), static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()))
        .value_or(Rect{});
}

std::optional<Vec2> UiTransform::ScreenCenter() const { return ScreenRect().Center(); }

void UiTransform::Reflect(TypeBuilder<UiTransform>& t) {
    t.Field("anchorMin", &UiTransform::anchorMin).Range(0, 1);
    t.Field("anchorMax", &UiTransform::anchorMax).Range(0, 1);
    t.Field("pivot", &UiTransform::pivot);
    t.Field("sizeDelta", &UiTransform::sizeDelta);
    t.Field("anchoredPosition", &UiTransform::anchoredPosition);
}

}  // namespace tf
