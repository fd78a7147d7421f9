/*
 * Draws the simulated ads of both networks over the game and turns touches and keys into closing
 * or skipping them. No ad state is kept here: drawing and input each ask the current SDKs afresh,
 * through ShownFullScreen for a full-screen ad and through the simulators' banner lists for the
 * rest. An SDK that is not a simulator fails the cast and is ignored. Drawing and hit testing take
 * their rectangles from the same functions, so a button or banner reacts where it is seen.
 */
#include "platform/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/AdArea.h"
#include "platform/ads/PrimaryAdSimulator.h"
#include "platform/ads/SecondaryAdSimulator.h"
#include "platform/core/Screen.h"

namespace tf {

namespace {

float DpScale(int width, int height) { return AdArea::DpScale(width, height); }

Rect PrimaryRect(const PrimaryAdSimulator::BannerState& b, int width, int height) {
    return AdArea::PrimaryBanner(b.size, b.position, width, height);
}

Rect SecondaryRect(SecondaryBannerPosition p, int width, int height) { return AdArea::SecondaryBanner(p, width, height); }

// `dpHeight` only picks the label, in units rather than pixels: 250 and up reads as a medium
// rectangle, 50 as a banner.
void DrawBanner(UiDrawList& list, const Rect& r, const char* network, int dpHeight) {
    QuadStyle style;
    style.shape = SpriteShape::Rounded;
    style.cornerRadius = std::min(r.height * 0.2f, 12.0f);
    list.AddQuad(r, Color{0.96f, 0.95f, 0.90f, 1}, style);
    // Text is 30% of the banner's height, kept between 12 and 28 pixels: a 50-pixel banner gets
    // 15, a 135-pixel one is held at 28 instead of 40.5.
    const float text = std::max(12.0f, std::min(r.height * 0.3f, 28.0f));
    const std::string label = std::string(dpHeight >= 250 ? "Test ad - medium rectangle" : "Test ad - banner") + " (" + network + ")";
    list.AddText(r, label, text, Color{0.15f, 0.2f, 0.3f, 1}, TextAnchor::MiddleCenter, true);
}

// A snapshot of the full-screen ad in one shape for both networks. `network` also tells the input
// handlers which simulator to call; it is empty while nothing is shown.
struct FullScreen {
    bool shown = false;
    bool rewarded = false;
    float countdown = 0;
    bool canClose = false;
    const char* network = "";
};

// Asks the primary network first and returns at once if it shows an ad, so the secondary's ad is
// reported only when the primary has none.
FullScreen ShownFullScreen() {
    FullScreen f;
    if (auto primary = std::dynamic_pointer_cast<PrimaryAdSimulator>(PrimaryAdSdk::Current())) {
        if (auto shown = primary->Shown()) {
            f.shown = true;
            f.rewarded = shown->kind == PrimaryAdSimulator::AdKind::Rewarded;
            f.countdown = shown->countdown;
            // An interstitial can be closed at any time, a rewarded ad only once its reward is
            // earned.
            f.canClose = !f.rewarded || shown->rewardEarned;
            f.network = "primary";
            return f;
        }
    }
    if (auto secondary = std::dynamic_pointer_cast<SecondaryAdSimulator>(SecondaryAdSdk::Current())) {
        if (auto shown = secondary->Shown()) {
            f.shown = true;
            // Both formats count down to their end; closing an interstitial early reports a skip.
            f.rewarded = shown->format == AdFormat::Rewarded;
            f.countdown = shown->countdown;
            // The secondary simulator's reward counts as earned when the countdown reaches zero.
            f.canClose = !f.rewarded || shown->countdown <= 0;
            f.network = "secondary";
        }
    }
    return f;
}

}  // namespace

// The overlay list receives this object's address, so the destructor must take it out again.
AdOverlay::AdOverlay() { AddUiOverlay(this); }
AdOverlay::~AdOverlay() { RemoveUiOverlay(this); }

// A button that is not offered keeps its default rectangle, which the drawing code recognises by a
// width of zero. Close and Skip are never offered together: Skip needs a rewarded ad that cannot
// be closed yet.
AdOverlay::Buttons AdOverlay::FullScreenButtons(int width, int height) {
    const FullScreen f = ShownFullScreen();
    Buttons b;
    if (!f.shown) return b;
    // 48 dp for a thumb, and never under the screen's own density (a CSS px is dpi / 96 pixels).
    const float s = std::max(DpScale(width, height), Screen::Dpi() / 96.0f);
    // With s = 2.7 on a 1080-pixel-wide screen the close button is 129.6 pixels square with a
    // margin of 43.2, so its x is 1080 - 129.6 - 43.2 = 907.2.
    const float size = 48 * s, margin = 16 * s;
    if (f.canClose) b.close = {static_cast<float>(width) - size - margin, static_cast<float>(height) - size - margin, size, size};
    // The origin is at the bottom left, so Skip stands in the bottom right corner, while Close
    // above is in the top right.
    if (f.rewarded && !f.canClose) b.skip = {static_cast<float>(width) - 120 * s - margin, margin, 120 * s, 48 * s};
    return b;
}

// The title, status and buttons of the ad on screen, or nothing when there is none. An
// interstitial leaves the status empty. A rewarded countdown is rounded up, so 4.2 shows as
// "Reward in 5 s" and zero is not shown before the time is over.
std::optional<AdOverlay::FullScreenView> AdOverlay::FullScreenShown(int width, int height) {
    const FullScreen f = ShownFullScreen();
    if (!f.shown) return std::nullopt;
    FullScreenView view;
    view.title = std::string(f.rewarded ? "Rewarded test ad" : "Interstitial test ad") + " (" + f.network + ")";
    if (f.rewarded)
        view.status = f.countdown > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(f.countdown))) + " s" : "Reward earned";
    view.buttons = FullScreenButtons(width, height);
    return view;
}

// Order matters: banners go first, so that the opaque full-screen background added later covers
// them as well as the game.
void AdOverlay::DrawOverlay(UiDrawList& list, int width, int height) {
    if (auto primary = std::dynamic_pointer_cast<PrimaryAdSimulator>(PrimaryAdSdk::Current()))
        for (const auto& b : primary->Banners())
            if (b.visible && (b.state == PrimaryAdSimulator::AdState::Loaded || b.state == PrimaryAdSimulator::AdState::Shown))
                DrawBanner(list, PrimaryRect(b, width, height), "primary", b.size.height);
    if (auto secondary = std::dynamic_pointer_cast<SecondaryAdSimulator>(SecondaryAdSdk::Current()))
        if (auto banner = secondary->Banner(); banner && banner->visible)
            DrawBanner(list, SecondaryRect(banner->position, width, height), "secondary", 50);

    const std::optional<FullScreenView> view = FullScreenShown(width, height);
    if (!view) return;
    // Text follows the plain unit scale; the button rectangles may be larger, since
    // FullScreenButtons also takes the screen's dpi into account.
    const float s = DpScale(width, height);
    const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    list.AddQuad(screen, Color{0.05f, 0.09f, 0.16f, 1});  // opaque: nothing of the game reads through
    list.AddText({0, screen.height * 0.5f, screen.width, 60 * s}, view->title, 28 * s, Color{1, 1, 1, 1}, TextAnchor::MiddleCenter, true);
    if (!view->status.empty())
        list.AddText({0, screen.height * 0.5f - 50 * s, screen.width, 40 * s}, view->status, 20 * s, Color{0.8f, 0.9f, 1, 1},
                     TextAnchor::MiddleCenter, false);
    const Buttons& b = view->buttons;
    QuadStyle round;
    round.shape = SpriteShape::Circle;
    if (b.close.width > 0) {
        list.AddQuad(b.close, Color{1, 1, 1, 0.9f}, round);
        list.AddText(b.close, "X", 20 * s, Color{0.05f, 0.09f, 0.16f, 1}, TextAnchor::MiddleCenter, false);
    }
    if (b.skip.width > 0) {
        QuadStyle pill;
        pill.shape = SpriteShape::Rounded;
        pill.cornerRadius = b.skip.height * 0.5f;
        list.AddQuad(b.skip, Color{1, 1, 1, 0.25f}, pill);
        list.AddText(b.skip, "Skip", 18 * s, Color{1, 1, 1, 1}, TextAnchor::MiddleCenter, false);
    }
}

// True for as long as a full-screen ad is up, even while it cannot be closed; banners alone do not
// capture input.
bool AdOverlay::CapturesInput() const { return ShownFullScreen().shown; }

void AdOverlay::OnKeyDown(Key key) {
    // The keys that confirm or go back press the close button while it is offered; nothing
    // presses Skip, so a stray key never gives up a reward.
    const bool closeKey = key == Key::Escape || key == Key::Enter || key == Key::Space || key == Key::PadA ||
                          key == Key::PadB || key == Key::PadStart;
    if (!closeKey) return;
    const FullScreen f = ShownFullScreen();
    // During a rewarded countdown the key does nothing.
    if (!f.shown || !f.canClose) return;
    if (std::string_view(f.network) == "primary") {
        if (auto primary = std::dynamic_pointer_cast<PrimaryAdSimulator>(PrimaryAdSdk::Current())) primary->CloseShownAd();
    } else if (auto secondary = std::dynamic_pointer_cast<SecondaryAdSimulator>(SecondaryAdSdk::Current())) {
        secondary->CloseShownAd();
    }
}

// Returns true when the touch belongs to an ad and must not reach the game. The pointer's id is
// ignored, so any finger can press the buttons.
bool AdOverlay::OnPointerDown(int, Vec2 position) {
    const int width = Screen::Width(), height = Screen::Height();
    const FullScreen f = ShownFullScreen();
    if (f.shown) {
        const Buttons b = FullScreenButtons(width, height);
        auto primary = std::dynamic_pointer_cast<PrimaryAdSimulator>(PrimaryAdSdk::Current());
        auto secondary = std::dynamic_pointer_cast<SecondaryAdSimulator>(SecondaryAdSdk::Current());
        // Tells which of the two pointers belongs to the ad on screen; the other may be null and
        // must not be used.
        const bool onPrimary = std::string_view(f.network) == "primary";
        if (b.close.Contains(position)) onPrimary ? primary->CloseShownAd() : secondary->CloseShownAd();
        if (b.skip.Contains(position)) onPrimary ? primary->SkipShownAd() : secondary->SkipShownAd();
        return true;  // a full-screen ad covers the game
    }
    // A touch on a banner is the ad's, not the game's.
    if (auto primary = std::dynamic_pointer_cast<PrimaryAdSimulator>(PrimaryAdSdk::Current()))
        for (const auto& b : primary->Banners())
            if (b.visible && b.state == PrimaryAdSimulator::AdState::Loaded && PrimaryRect(b, width, height).Contains(position))
                return true;
    // The secondary network has at most one banner, and its visible flag alone decides whether it
    // takes the touch.
    if (auto secondary = std::dynamic_pointer_cast<SecondaryAdSimulator>(SecondaryAdSdk::Current()))
        if (auto banner = secondary->Banner(); banner && banner->visible && SecondaryRect(banner->position, width, height).Contains(position))
            return true;
    return false;
}

}  // namespace tf
