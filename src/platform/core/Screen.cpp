#include "platform/core/Screen.h"

#include "platform/core/Settings.h"

namespace tf {

namespace {
struct ScreenState {
    int width = 0, height = 0;
    float dpi = 96;
};
ScreenState& S() {
    static ScreenState s;
    if (s.width <= 0) {
        s.width = static_cast<int>(Settings::GetInt("render", "width", 1280));
        s.height = static_cast<int>(Settings::GetInt("render", "height", 720));
    }
    return s;
}
}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    S().width = width;
    S().height = height;
}
float Screen::Dpi() { return S().dpi; }
void Screen::SetDpi(float dpi) {
    if (dpi > 0) S().dpi = dpi;
}

}  // namespace tf
