/*
 * Builds the UI's quads as a flat array of vertices, four to a quad, in screen pixels with y up.
 * AddQuad and AddText work out corners and hand them to PushQuad, which appends them; Place can
 * then turn everything appended since an index the caller noted beforehand. Text passes through
 * BreakLines first, which leaves its result in m_Lines for AddText, MeasureText and Lines to read,
 * so each of these calls overwrites the lines of the one before. The list of overlays kept here is
 * shared by the whole program and holds plain pointers that it does not own.
 */
#include "platform/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"

namespace tf {

namespace {
// A static inside the function is built on first use, so overlays can be added even while other
// static objects are still being set up.
std::vector<IUiOverlay*>& Overlays() {
    static std::vector<IUiOverlay*> overlays;
    return overlays;
}
}  // namespace

// Adding an overlay again keeps its first place in the order, so it is not drawn twice.
void AddUiOverlay(IUiOverlay* overlay) {
    if (std::find(Overlays().begin(), Overlays().end(), overlay) == Overlays().end()) Overlays().push_back(overlay);
}
void RemoveUiOverlay(IUiOverlay* overlay) { std::erase(Overlays(), overlay); }
const std::vector<IUiOverlay*>& UiOverlays() { return Overlays(); }

void UiDrawList::Clear() { m_Vertices.clear(); }

// Only x and y move. The local coordinates and the size stay as they were, so fills and rounded
// corners turn along with their quad.
void UiDrawList::Place(size_t firstVertex, const UiPlacement& placement) {
    if (placement.IsIdentity()) return;
    for (size_t i = firstVertex; i < m_Vertices.size(); ++i) {
        UiVertex& v = m_Vertices[i];
        const Vec2 p = placement.Apply({v.x, v.y});
        v.x = p.x;
        v.y = p.y;
    }
}

void UiDrawList::PushQuad(const Vec2 corners[4], const Vec2 local[4], float u0, float v0, float u1, float v1, const Color& c,
                          float shape, float radial, float origin, float radius, Vec2 size) {
    // Corners: bottom left, bottom right, top right, top left; u0/v0 is the top-left texel.
    const float us[4] = {u0, u1, u1, u0};
    // The bottom corners take v1 because texture rows run downwards while screen y runs up.
    const float vs[4] = {v1, v1, v0, v0};
    for (int k = 0; k < 4; ++k)
        m_Vertices.push_back({corners[k].x, corners[k].y, us[k], vs[k], local[k].x, local[k].y, c.r, c.g, c.b, c.a, shape,
                              radial, origin, radius, size.x, size.y});
}

void UiDrawList::AddQuad(const Rect& rect, const Color& color, const QuadStyle& style) {
    if (color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    // lx0 to lx1 is the part of the width that is kept. With x 100, width 200, fillAmount 0.25 and
    // fillOrigin 1, lx0 is 0.75 and the quad spans 250 to 300. Its local coordinates stay 0.75 to
    // 1, so a shape is cut off rather than squeezed.
    float lx0 = 0, lx1 = 1;
    float radial = -1;
    if (style.fill == FillMethod::Horizontal) {
        const float a = Math::Clamp01(style.fillAmount);
        if (a <= 0) return;
        if (style.fillOrigin == 1) lx0 = 1 - a;
        else lx1 = a;
    } else if (style.fill == FillMethod::Radial) {
        // A radial fill keeps the full quad and only passes the amount on in the vertices; -1
        // there means no sweep.
        radial = Math::Clamp01(style.fillAmount);
        if (radial <= 0) return;
    }
    // The centre is that of the whole rectangle, not of the filled part, so a rotated bar keeps
    // its pivot while its amount changes.
    const Vec2 c = rect.Center();
    Vec2 corners[4] = {{rect.x + lx0 * rect.width, rect.y},
                       {rect.x + lx1 * rect.width, rect.y},
                       {rect.x + lx1 * rect.width, rect.y + rect.height},
                       {rect.x + lx0 * rect.width, rect.y + rect.height}};
    const Vec2 local[4] = {{lx0, 0}, {lx1, 0}, {lx1, 1}, {lx0, 1}};
    if (style.rotation != 0) {
        const float r = style.rotation * Math::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
        for (Vec2& p : corners) {
            const Vec2 d = p - c;
            p = c + Vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
        }
    }
    // All four corners sample one point of the font atlas, so plain quads can share a texture, and
    // thus a draw call, with glyphs.
    const Font& font = Font::Default();
    PushQuad(corners, local, font.WhiteU(), font.WhiteV(), font.WhiteU(), font.WhiteV(), color,
             static_cast<float>(style.shape), radial, static_cast<float>(style.fillOrigin), style.cornerRadius, rect.Size());
}

// Fills lines greedily in one pass. With every character 10 wide and maxWidth 50, "ab cdef"
// overflows at "e": the line "ab" is stored with width 20, width drops from 50 to 20 for the
// carried "cd", and the last line "cdef" ends at 40.
void UiDrawList::BreakLines(std::string_view text, float size, float maxWidth, bool wrap) {
    m_Lines.clear();
    const Font& font = Font::Default();
    // A line breaks at its last space, else just after its last slash (an address breaks between
    // its parts, not inside one), else where it is full.
    size_t i = 0, lineStart = 0, lastSpace = std::string_view::npos, lastSlashEnd = std::string_view::npos;
    float width = 0, widthAtSpace = 0, widthAtSlash = 0;
    const float space = font.Advance(U' ', size);
    while (i < text.size()) {
        const size_t at = i;
        const char32_t cp = Font::NextCodePoint(text, i);
        if (cp == U'\n') {
            m_Lines.push_back({lineStart, at, width});
            lineStart = i;
            width = 0;
            lastSpace = lastSlashEnd = std::string_view::npos;
            continue;
        }
        const float advance = font.Advance(cp, size);
        // Requiring at > lineStart puts at least one character on each wrapped line, even when
        // maxWidth is narrower than a glyph.
        if (wrap && at > lineStart && width + advance > maxWidth) {
            if (cp == U' ') {  // the line ends here; the space goes with it
                m_Lines.push_back({lineStart, at, width});
                lineStart = i;
                width = 0;
                lastSpace = lastSlashEnd = std::string_view::npos;
                continue;
            }
            // A space at the very start of a line does not count, as breaking there would give an
            // empty line.
            const bool atSpace = lastSpace != std::string_view::npos && lastSpace > lineStart;
            if (lastSlashEnd != std::string_view::npos && lastSlashEnd > lineStart && (!atSpace || lastSlashEnd > lastSpace)) {
                m_Lines.push_back({lineStart, lastSlashEnd, widthAtSlash});
                width -= widthAtSlash;
                lineStart = lastSlashEnd;
            } else if (atSpace) {
                m_Lines.push_back({lineStart, lastSpace, widthAtSpace});
                // The dropped space belongs to neither line, so its width is taken off too.
                width -= widthAtSpace + space;
                lineStart = lastSpace + 1;
            } else {
                m_Lines.push_back({lineStart, at, width});
                width = 0;
                lineStart = at;
            }
            // Both marks now lie before the new line's start and must not be used again.
            lastSpace = lastSlashEnd = std::string_view::npos;
        }
        // The width is noted before a space but after a slash, because a break drops the space and
        // keeps the slash.
        if (cp == U' ') {
            lastSpace = at;
            widthAtSpace = width;
        }
        width += advance;
        if (cp == U'/') {
            lastSlashEnd = i;
            widthAtSlash = width;
        }
    }
    // This last push is unconditional, so m_Lines holds at least one line, even for empty text or
    // after a final newline.
    m_Lines.push_back({lineStart, text.size(), width});
}

std::vector<std::string_view> UiDrawList::Lines(std::string_view text, float size, float maxWidth, bool wrap) {
    BreakLines(text, size, maxWidth, wrap);
    std::vector<std::string_view> out;
    for (const Line& l : m_Lines) out.push_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

// Empty text measures 0 wide and one line high, although AddText draws nothing for it and returns
// 0.
Vec2 UiDrawList::MeasureText(std::string_view text, float size, float maxWidth, bool wrap) {
    BreakLines(text, size, maxWidth, wrap);
    float width = 0;
    for (const Line& l : m_Lines) width = std::max(width, l.width);
    return {width, static_cast<float>(m_Lines.size()) * Font::Default().LineHeight(size)};
}

int UiDrawList::AddText(const Rect& rect, std::string_view text, float size, const Color& color, TextAnchor alignment, bool wrap) {
    const Font& font = Font::Default();
    if (!font.Loaded() || text.empty() || size <= 0) return 0;
    BreakLines(text, size, rect.width, wrap);
    // Fully transparent text adds no vertices but still reports how many lines it takes up.
    if (color.a <= 0) return static_cast<int>(m_Lines.size());
    // This relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5,
    // giving column 2 and row 1.
    const int column = static_cast<int>(alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
    const float lineHeight = font.LineHeight(size);
    const float total = lineHeight * static_cast<float>(m_Lines.size());
    // The upper edge of the text block. For a rectangle at y 100 with height 60 and 40 of text, it
    // is 160 for upper, 150 for middle and 140 for lower.
    const float top = row == 0 ? rect.y + rect.height : row == 1 ? rect.y + (rect.height + total) * 0.5f : rect.y + total;
    const float s = size / Font::BakeSize;
    for (size_t n = 0; n < m_Lines.size(); ++n) {
        const Line& line = m_Lines[n];
        float pen = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - line.width) * 0.5f : rect.x + rect.width - line.width;
        // Whole pixels keep small text crisp.
        pen = std::round(pen);
        const float baseline = std::round(top - font.Ascent(size) - lineHeight * static_cast<float>(n));
        for (size_t i = line.begin; i < line.end;) {
            const Font::Glyph& g = font.GlyphFor(Font::NextCodePoint(text, i));
            // Glyphs without a box, such as a space, add no quad but still move the pen.
            if (g.x1 > g.x0) {
                // Glyph boxes measure y downwards from the baseline, so y1 gives the bottom edge.
                const Vec2 corners[4] = {{pen + g.x0 * s, baseline - g.y1 * s},
                                         {pen + g.x1 * s, baseline - g.y1 * s},
                                         {pen + g.x1 * s, baseline - g.y0 * s},
                                         {pen + g.x0 * s, baseline - g.y0 * s}};
                static constexpr Vec2 local[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                PushQuad(corners, local, g.u0, g.v0, g.u1, g.v1, color, -1, -1, 0, 0, Vec2((g.x1 - g.x0) * s, (g.y1 - g.y0) * s));
            }
            pen += g.advance * s;
        }
    }
    return static_cast<int>(m_Lines.size());
}

}  // namespace tf
