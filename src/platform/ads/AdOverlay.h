#pragma once
// What the desktop ad simulators show, drawn over the UI: banners and medium rectangles at their
// positions (AdArea's geometry), a full-screen interstitial with a close button, a rewarded ad with its countdown, a
// skip and (once earned) a close. While a full-screen ad is up it takes every touch and key, as
// a real ad would; its buttons (and, for the close button, Escape, Enter, Space or a gamepad's
// A, B or Start) end it through the simulator, which raises the SDK's events.

#include <optional>
#include <string>

#include "platform/ui/Rect.h"
#include "platform/ui/UiDrawList.h"

namespace tf {

class AdOverlay final : public IUiOverlay {
public:
    AdOverlay();
    ~AdOverlay() override;
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    void DrawOverlay(UiDrawList& list, int width, int height) override;
    bool AboveCanvases() const override { return true; }
    bool OnPointerDown(int pointerId, Vec2 position) override;
    bool CapturesInput() const override;
    void OnKeyDown(Key key) override;

    /// Where the shown full-screen ad's buttons are on a screen of this size; empty rectangles
    /// for buttons it does not offer now.
    struct Buttons {
        Rect close, skip;
    };
    static Buttons FullScreenButtons(int width, int height);

    /// What the shown full-screen ad shows, each format as itself: an interstitial's title and
    /// close button; a rewarded ad's title, its countdown or "Reward earned" (`status`), and a
    /// skip until the reward is earned, a close after. Nothing when no full-screen ad is shown.
    struct FullScreenView {
        std::string title;   ///< "Interstitial test ad (primary)", "Rewarded test ad (secondary)"
        std::string status;  ///< empty for an interstitial
        Buttons buttons;
    };
    static std::optional<FullScreenView> FullScreenShown(int width, int height);
};

}  // namespace tf
