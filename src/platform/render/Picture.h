#pragma once
// RGBA8 pictures: frame read-backs, PNG captures and reference images.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace tf {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  ///< rows top first, 4 bytes per pixel

    bool Empty() const { return width <= 0 || height <= 0; }
    /// The pixel at (x, y) with y counted from the top, channels in 0..1.
    Color At(int x, int y) const;
    /// The mean colour of a rectangle (clipped to the picture).
    Color Mean(int x, int y, int w, int h) const;
    /// A box-filtered copy of width w (height keeps the aspect).
    Picture Downscaled(int w) const;
};

/// Writes a PNG; false (with a "render: ..." log line) when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Picture& image);
/// Writes a JPEG (quality 1..100, alpha dropped) when the file name ends in .jpg or .jpeg (any
/// case), else a PNG; false (with a "render: ..." log line) when the file cannot be written.
/// Quality 70 keeps UI text clean at a fraction of a PNG's size.
bool WritePicture(const std::filesystem::path& path, const Picture& image, int jpegQuality = 70);
/// Reads a PNG as RGBA; empty when the file is missing or not a picture.
std::optional<Picture> ReadPng(const std::filesystem::path& path);

struct ImageDifference {
    double meanAbs = 0;         ///< mean absolute channel difference, 0..255
    double fractionOver = 0;    ///< share of pixels with a channel differing by more than the threshold
};
/// Compares two pictures of the same size (channels RGB); a size mismatch reports everything different.
ImageDifference Compare(const Picture& a, const Picture& b, int threshold);

}  // namespace tf
