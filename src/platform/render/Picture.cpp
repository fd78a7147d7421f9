/*
 * Samples, shrinks, encodes, decodes and compares RGBA8 pictures held as tightly packed rows.
 * Downscaled builds on Mean, averaging one source rectangle per output pixel. Both writers go
 * through WriteEncoded, which encodes into memory before it touches the file, and they differ only
 * in how the format is chosen. Failures come back as values: false, an empty optional, or the
 * largest possible difference.
 */
#include "platform/render/Picture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace tf {

Color Picture::At(int x, int y) const {
    // A position outside the picture reads as transparent black rather than failing.
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const auto* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color Picture::Mean(int x, int y, int w, int h) const {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    double sum[4] = {0, 0, 0, 0};
    long count = 0;
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) {
            const auto* p = &rgba[(static_cast<size_t>(yy) * static_cast<size_t>(width) + static_cast<size_t>(xx)) * 4];
            for (int c = 0; c < 4; ++c) sum[c] += p[c];
            ++count;
        }
    // A rectangle wholly outside the picture, or one with no area, has no pixels to divide by.
    if (count == 0) return {0, 0, 0, 0};
    const auto ch = [&](int c) { return static_cast<float>(sum[c] / count / 255.0); };
    return {ch(0), ch(1), ch(2), ch(3)};
}

Picture Picture::Downscaled(int w) const {
    Picture out;
    if (Empty() || w <= 0) return out;
    out.width = std::min(w, width);
    // The division rounds down, so a 1000 x 2 picture shrunk to width 100 would get height 0
    // without the lower bound. Width is never enlarged.
    out.height = std::max(1, height * out.width / width);
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Each box starts where the previous one ends, so no source pixel is skipped or
            // counted twice. Shrinking width 5 to 2 averages columns 0 to 1, then columns 2 to 4.
            const int sx = x * width / out.width, sy = y * height / out.height;
            const int ex = std::max(sx + 1, (x + 1) * width / out.width), ey = std::max(sy + 1, (y + 1) * height / out.height);
            const Color c = Mean(sx, sy, ex - sx, ey - sy);
            auto* p = &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 4];
            const float v[4] = {c.r, c.g, c.b, c.a};
            // Adding 0.5 before the cast rounds to the nearest byte instead of down.
            for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(std::clamp(v[k] * 255.0f + 0.5f, 0.0f, 255.0f));
        }
    return out;
}

namespace {

bool IsJpegName(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // The cast to unsigned char matters because tolower is undefined for negative char values.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".jpg" || ext == ".jpeg";
}

bool WriteEncoded(const std::filesystem::path& path, const Picture& image, bool jpeg, int jpegQuality) {
    if (image.Empty()) {
        Log::Error("render: nothing to write to " + path.string());
        return false;
    }
    std::error_code ec;
    // Passing ec keeps a failure here from throwing; the write below decides the result.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Encoded in memory and written whole, so a full disk is an error rather than half a picture.
    std::string bytes;
    // The encoder may hand over its output in several pieces, so each call appends. The lambda
    // captures nothing because stb takes a plain function pointer; the string arrives through the
    // context argument.
    const auto append = [](void* to, void* data, int size) { static_cast<std::string*>(to)->append(static_cast<const char*>(data), size); };
    std::string error;
    bool encoded = false;
    if (jpeg) {
        encoded = stbi_write_jpg_to_func(append, &bytes, image.width, image.height, 4, image.rgba.data(),
                                         std::clamp(jpegQuality, 1, 100)) != 0;
    } else {
        // No per-row filter search: it took most of the encoding time, and flat UI pictures come out
        // smaller without filters anyway.
        stbi_write_force_png_filter = 0;
        encoded = stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
    }
    if (!encoded || !WriteWholeFile(path, bytes, error)) {
        // The error text is still empty when the encoder itself failed, so a general message
        // stands in.
        Log::Error("render: " + (error.empty() ? "cannot write " + path.string() : error));
        return false;
    }
    return true;
}

}  // namespace

// Writes a PNG whatever the extension says; the quality of 0 is not used on this path.
bool WritePng(const std::filesystem::path& path, const Picture& image) { return WriteEncoded(path, image, false, 0); }

bool WritePicture(const std::filesystem::path& path, const Picture& image, int jpegQuality) {
    return WriteEncoded(path, image, IsJpegName(path), jpegQuality);
}

std::optional<Picture> ReadPng(const std::filesystem::path& path) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds, which is why the copy below counts four
    // bytes per pixel. The file's own channel count lands in n and is not needed.
    unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    if (!data) return std::nullopt;
    Picture image;
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return image;
}

ImageDifference Compare(const Picture& a, const Picture& b, int threshold) {
    // Two empty pictures also count as fully different, which keeps the divisions at the end away
    // from zero pixels.
    if (a.width != b.width || a.height != b.height || a.Empty()) return {255, 1};
    double sum = 0;
    long over = 0;
    const size_t pixels = static_cast<size_t>(a.width) * static_cast<size_t>(a.height);
    for (size_t i = 0; i < pixels; ++i) {
        bool big = false;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(a.rgba[i * 4 + static_cast<size_t>(c)]) - int(b.rgba[i * 4 + static_cast<size_t>(c)]));
            sum += d;
            big = big || d > threshold;
        }
        // A pixel counts once, however many of its channels exceed the threshold.
        over += big ? 1 : 0;
    }
    // With two pixels, one of them off by 30 in red only, and a threshold of 10, the mean is 30 /
    // 6 = 5 and the share is 0.5.
    return {sum / (static_cast<double>(pixels) * 3), static_cast<double>(over) / static_cast<double>(pixels)};
}

}  // namespace tf
