#pragma once
// The UI painter's frame: quads in screen pixels (origin bottom left) built on the CPU, drawn in
// one call per texture. Kinds other than the UI (HUD markers) add to it through IUiOverlay.
// Vectors keep their capacity, so a steady frame allocates nothing.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Keys.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"

namespace tf {

struct UiVertex {
    float x, y;        // pixels
    float u, v;        // glyph atlas
    float lx, ly;      // 0..1 across the whole (unfilled) quad
    float r, g, b, a;
    float shape, radial, origin, radius;  // SpriteShape (-1: glyph), radial fill amount (<0: none), fill origin, corner px
    float w, h;        // quad size in pixels
};

struct QuadStyle {
    SpriteShape shape = SpriteShape::Plain;
    FillMethod fill = FillMethod::None;
    int fillOrigin = 0;
    float fillAmount = 1;
    float cornerRadius = 8;  ///< pixels, for SpriteShape::Rounded
    float rotation = 0;      ///< degrees counter-clockwise about the centre
};

class UiDrawList {
public:
    void Clear();
    void AddQuad(const Rect& rect, const Color& color, const QuadStyle& style = {});
    /// Text laid out in `rect` (bottom-left based); `size` in pixels. Returns the lines drawn.
    int AddText(const Rect& rect, std::string_view text, float size, const Color& color, TextAnchor alignment, bool wrap);
    /// Width of the widest line and height of all lines, broken as AddText would.
    Vec2 MeasureText(std::string_view text, float size, float maxWidth, bool wrap);
    /// The lines AddText would draw, as views into `text`.
    std::vector<std::string_view> Lines(std::string_view text, float size, float maxWidth, bool wrap);

    /// Moves the vertices from `firstVertex` on by `placement` (turned UI objects).
    void Place(size_t firstVertex, const UiPlacement& placement);

    const std::vector<UiVertex>& Vertices() const { return m_Vertices; }
    int QuadCount() const { return static_cast<int>(m_Vertices.size() / 4); }

private:
    void PushQuad(const Vec2 corners[4], const Vec2 local[4], float u0, float v0, float u1, float v1, const Color& c,
                  float shape, float radial, float origin, float radius, Vec2 size);
    void BreakLines(std::string_view text, float size, float maxWidth, bool wrap);

    struct Line {
        size_t begin, end;  // bytes of the text
        float width;
    };
    std::vector<UiVertex> m_Vertices;
    std::vector<Line> m_Lines;
};

/// Something drawn with the UI each frame: under the canvases (HUD markers) or over them (shown
/// ads, which may also keep touches and keys from the canvases below).
class IUiOverlay {
public:
    virtual ~IUiOverlay() = default;
    virtual void DrawOverlay(UiDrawList& list, int width, int height) = 0;
    virtual bool AboveCanvases() const { return false; }
    /// A finger going down at `position` (screen pixels); true keeps the touch from the canvases.
    virtual bool OnPointerDown(int /*pointerId*/, Vec2 /*position*/) { return false; }
    /// True while the overlay is modal over the whole screen (an overlay above the canvases):
    /// every key then goes to OnKeyDown and none reaches the game (see UiSystem::KeysReach).
    virtual bool CapturesInput() const { return false; }
    /// A key (or the back key, as Escape) that went down while the overlay captures input.
    virtual void OnKeyDown(Key /*key*/) {}
};

/// Overlays are drawn in the order added; remove before the overlay dies.
void AddUiOverlay(IUiOverlay* overlay);
void RemoveUiOverlay(IUiOverlay* overlay);
const std::vector<IUiOverlay*>& UiOverlays();

}  // namespace tf
