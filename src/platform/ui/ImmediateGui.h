#pragma once
// The immediate-mode label: components draw text from OnGui, every frame they want it shown.
// Rectangles here are in pixels from the TOP left of the screen (y down), as immediate-mode
// GUIs lay out; the painter converts. Labels drawn in a frame are painted by the next frame's
// render pass (the frame's render runs before its OnGui).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace tf {

struct GuiStyle {
    int fontSize = 14;          ///< pixels
    Color textColor{0, 0, 0, 1};  ///< the normal-state text colour
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
};

struct GuiLabel {
    Rect rect;  ///< top-left based pixels
    std::string text;
    GuiStyle style;
};

class ImmediateGui {
public:
    /// Draws `text` in `rect` this frame. Cheap: storage is reused from frame to frame.
    static void Label(const Rect& rect, std::string_view text, const GuiStyle& style);
    /// The labels of the latest frame that drew any, and that frame's number.
    static std::span<const GuiLabel> Labels();
    static long LabelsFrame();
    /// Forgets every label (new runs, tests).
    static void Clear();
};

}  // namespace tf
