#pragma once
// The window's place between runs: window.json in the data folder.

#include <filesystem>
#include <optional>

#include "platform/render/RenderSystem.h"

namespace tidefang {

/// The saved placement, or nothing (no file yet; a bad file is reported with a warning and ignored).
std::optional<tf::WindowPlacement> LoadWindowPlacement(const std::filesystem::path& dataDir);
/// Writes it whole (a temporary file renamed over the old one); false with an error line on failure.
bool SaveWindowPlacement(const std::filesystem::path& dataDir, const tf::WindowPlacement& placement);

}  // namespace tidefang
