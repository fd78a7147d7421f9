/*
 * Bakes the system font into a one-byte-per-texel atlas and decodes UTF-8 into the code points
 * that index its glyph table. The constructor paints the white strip, reads the file, packs the
 * glyphs and records their metrics, in that order. A failure to read the font or start the packer
 * returns early with zeroed glyphs and metrics, so measuring still works but gives zero sizes.
 */
#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace tf {

namespace {
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kFirst = 32, kCount = 224;  // Latin-1 from the space
constexpr int kWhiteRows = 8;             // an all-white strip at the bottom for solid quads
}  // namespace

Font& Font::Default() {
    static Font font;
    return font;
}

Font::Font() : m_Glyphs(kCount, Glyph{0, 0, 0, 0, 0, 0, 0, 0, 0}), m_Atlas(static_cast<size_t>(AtlasWidth) * AtlasHeight, 0) {
    for (int y = AtlasHeight - kWhiteRows; y < AtlasHeight; ++y)
        for (int x = 0; x < AtlasWidth; ++x) m_Atlas[static_cast<size_t>(y) * AtlasWidth + static_cast<size_t>(x)] = 255;
    // The middle of an 8 by 8 white block: u is 4/1024 and v is 1020/1024, so filtering there
    // blends only white texels.
    m_WhiteU = (kWhiteRows * 0.5f) / AtlasWidth;
    m_WhiteV = (AtlasHeight - kWhiteRows * 0.5f) / AtlasHeight;

    std::ifstream in(kFontPath, std::ios::binary);
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        Log::Error(std::string("ui: cannot read the font ") + kFontPath + "; text is not drawn (install fonts-dejavu-core)");
        return;
    }
    stbtt_pack_context pack;
    std::vector<stbtt_packedchar> chars(kCount);
    // The packer gets only the upper 1016 rows, since it clears and fills its area and would
    // otherwise wipe the white strip.
    if (!stbtt_PackBegin(&pack, m_Atlas.data(), AtlasWidth, AtlasHeight - kWhiteRows, AtlasWidth, 1, nullptr)) {
        Log::Error("ui: cannot start the glyph atlas");
        return;
    }
    const int packed = stbtt_PackFontRange(&pack, data.data(), 0, BakeSize, kFirst, kCount, chars.data());
    stbtt_PackEnd(&pack);
    if (!packed) Log::Warning("ui: some glyphs did not fit the atlas");

    for (int i = 0; i < kCount; ++i) {
        // Starting each glyph at pen 0 makes the quad's corners offsets from the pen and leaves
        // the advance in x.
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(chars.data(), AtlasWidth, AtlasHeight, i, &x, &y, &q, 0);
        m_Glyphs[static_cast<size_t>(i)] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, x};
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, BakeSize);
    m_Ascent = static_cast<float>(ascent) * scale;
    // The descent is negative below the baseline, so subtracting it adds to the height.
    m_LineHeight = static_cast<float>(ascent - descent + gap) * scale;
    m_Loaded = true;
}

const Font::Glyph& Font::GlyphFor(char32_t cp) const {
    if (cp < kFirst || cp >= static_cast<char32_t>(kFirst + kCount)) cp = U'?';
    return m_Glyphs[static_cast<size_t>(cp - kFirst)];
}

// Needs i below s.size(). Each path moves i forward, so loops over malformed text still end.
char32_t Font::NextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {  // a stray or cut-off sequence
        ++i;
        return U'?';
    }
    // Keeps the payload bits of the lead byte: for C3 A9, C3 gives 3, and 3 * 64 + 0x29 is 0xE9.
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Skips only the lead byte, so the byte that broke the sequence is decoded afresh.
            ++i;
            return U'?';
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace tf
