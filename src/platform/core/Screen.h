#pragma once
// The screen (window or offscreen target) in pixels; the window backend keeps it current.

namespace tf {

class Screen {
public:
    static int Width();
    static int Height();
    /// Set by the window backend on start and on every resize; headless runs keep the
    /// "render.width" / "render.height" settings (default 1280x720).
    static void SetSize(int width, int height);
    /// Dots per inch, as CSS counts them: 96 times the device pixel ratio (96, one pixel per CSS
    /// px, when the host tells none). Set by the host beside the size.
    static float Dpi();
    static void SetDpi(float dpi);
};

}  // namespace tf
