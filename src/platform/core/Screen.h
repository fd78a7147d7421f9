#pragma once
// The screen (window or offscreen picture) in pixels. It is the run's state: each Runtime starts
// with the size its options give (the run's plan decides it) and forgets it when it ends. One
// writer per kind of host: a window's render system keeps it to the drawable size, a replay to
// the recorded size, and a headless run keeps the size it started with.

namespace tf {

struct ScreenState {
    int width = 1280, height = 720;
    float dpi = 96;  ///< 96 times the device pixel ratio: one pixel per CSS px when unknown
};

class Screen {
public:
    /// The current run's screen; 0 when no run exists.
    static int Width();
    static int Height();
    /// For the host's writer (and tests standing in for one); sizes under 1 are ignored.
    static void SetSize(int width, int height);
    /// Dots per inch, as CSS counts them: 96 times the device pixel ratio (96, one pixel per CSS
    /// px, when the host tells none). Set by the host beside the size.
    static float Dpi();
    static void SetDpi(float dpi);
};

}  // namespace tf
