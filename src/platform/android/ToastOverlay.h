#pragma once
// The toasts of the desktop Android emulation, drawn over the UI as a phone shows them: dark
// rounded boxes stacked up from near the bottom, newest lowest. Draws nothing while the current
// bridge is not a desktop one. Made by whoever paints the UI (a window, captures).

#include <string>
#include <vector>

#include "platform/ui/Rect.h"
#include "platform/ui/UiDrawList.h"

namespace tf {

class ToastOverlay final : public IUiOverlay {
public:
    ToastOverlay();
    ~ToastOverlay() override;
    ToastOverlay(const ToastOverlay&) = delete;
    ToastOverlay& operator=(const ToastOverlay&) = delete;

    /// Where the toasts shown now sit on a screen of this size, newest lowest; the lowest box
    /// starts kBottom of the height up.
    struct Box {
        Rect box, textRect;
        std::string text;
    };
    struct Layout {
        float textSize = 0;  ///< pixels
        std::vector<Box> boxes;
    };
    static Layout LayOut(int width, int height);
    static constexpr float kBottom = 0.08f;

    void DrawOverlay(UiDrawList& list, int width, int height) override;
    bool AboveCanvases() const override { return true; }
};

}  // namespace tf
