/*
 * Forwards screen queries to the current run's state; without a run, sizes read 0, dpi its
 * default, and writes are dropped.
 */
#include "platform/core/Screen.h"

#include "platform/core/Runtime.h"

namespace tf {

namespace {
ScreenState* Current() { return Runtime::Exists() ? &Runtime::Current().RunScreen() : nullptr; }
}  // namespace

int Screen::Width() { return Current() ? Current()->width : 0; }
int Screen::Height() { return Current() ? Current()->height : 0; }
void Screen::SetSize(int width, int height) {
    ScreenState* s = Current();
    // One bad dimension rejects the pair: SetSize(800, 0) keeps the old width too.
    if (!s || width <= 0 || height <= 0) return;
    s->width = width;
    s->height = height;
}
float Screen::Dpi() { return Current() ? Current()->dpi : ScreenState{}.dpi; }
void Screen::SetDpi(float dpi) {
    if (ScreenState* s = Current(); s && dpi > 0) s->dpi = dpi;
}

}  // namespace tf
