#pragma once
// The UI's font (internal to the UI kind): DejaVu Sans from the system, baked once into an
// 8-bit glyph atlas with stb_truetype. Covers Latin-1; other characters draw as '?'.
// Headless runs use it for text layout without any GL.

#include <cstdint>
#include <string_view>
#include <vector>

namespace tf {

class Font {
public:
    static constexpr int AtlasWidth = 1024, AtlasHeight = 1024;
    static constexpr float BakeSize = 48;  ///< pixel height the atlas is baked at

    struct Glyph {
        float x0, y0, x1, y1;  // offsets from the pen at BakeSize, y down
        float u0, v0, u1, v1;
        float advance;         // at BakeSize
    };

    /// The shared font; loaded on first use. A missing file is logged once and leaves no glyphs.
    static Font& Default();
    bool Loaded() const { return m_Loaded; }

    /// Glyph of a code point (Latin-1), or of '?' for others.
    const Glyph& GlyphFor(char32_t codePoint) const;
    float Ascent(float size) const { return m_Ascent * size / BakeSize; }
    float LineHeight(float size) const { return m_LineHeight * size / BakeSize; }
    float Advance(char32_t codePoint, float size) const { return GlyphFor(codePoint).advance * size / BakeSize; }
    /// UV of an all-white texel block, for solid quads sharing the atlas.
    float WhiteU() const { return m_WhiteU; }
    float WhiteV() const { return m_WhiteV; }

    /// Rows top first, one byte per texel.
    const std::vector<std::uint8_t>& Atlas() const { return m_Atlas; }

    /// Decodes one UTF-8 code point at `i` and advances `i`; bad bytes give '?'.
    static char32_t NextCodePoint(std::string_view text, size_t& i);

private:
    Font();
    bool m_Loaded = false;
    float m_Ascent = 0, m_LineHeight = 0;
    float m_WhiteU = 0, m_WhiteV = 0;
    std::vector<Glyph> m_Glyphs;  // code points 32..255
    std::vector<std::uint8_t> m_Atlas;
};

}  // namespace tf
