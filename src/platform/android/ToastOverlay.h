#pragma once
// The toasts of the desktop Android emulation, drawn over the UI as a phone shows them: dark
// rounded boxes stacked up from near the bottom, newest lowest. Draws nothing while the current
// bridge is not a desktop one. Made by whoever paints the UI (a window, captures).

#include "platform/ui/UiDrawList.h"

namespace tf {

class ToastOverlay final : public IUiOverlay {
public:
    ToastOverlay();
    ~ToastOverlay() override;
    ToastOverlay(const ToastOverlay&) = delete;
    ToastOverlay& operator=(const ToastOverlay&) = delete;

    void DrawOverlay(UiDrawList& list, int width, int height) override;
    bool AboveCanvases() const override { return true; }
};

}  // namespace tf
