#pragma once
// Text: a string drawn in the system's DejaVu Sans inside the element's rectangle.
//
// Scene settings: "text", "fontSize" (pixels at canvas scale 1, 1..300), "color", "alignment"
// (a TextAnchor), "wrap" (break lines at spaces, else after a slash, to fit the width), "raycastTarget" (off by
// default, so that labels do not take touches from what lies under them).

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Rect.h"

namespace tf {

class Text : public Component {
    TF_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 14;
    Color color{0.2f, 0.2f, 0.2f, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool raycastTarget = false;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    static void Reflect(TypeBuilder<Text>& t);
};

}  // namespace tf
