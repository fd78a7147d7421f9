#pragma once
// Where the ad SDKs put their views on a screen, in pixels (origin bottom left): part of the ads
// interface, so that what shows the ads (the desktop overlay, a phone's SDK) and the screens that
// keep clear of them read one geometry. Sizes are density-independent units; a phone's shorter
// side is about 400 of them.
//
// The game's banner is the promise screens rely on: on either network it is 320 x 50 units at
// the bottom centre (the primary network's anchored adaptive banner at 320, the secondary's
// BottomCenter), and it never shows outside BannerArea.

#include "platform/ads/PrimaryAds.h"
#include "platform/ads/SecondaryAds.h"
#include "platform/ui/Rect.h"

namespace tf::AdArea {

/// Pixels per density-independent unit on a screen of this size (never below 1).
float DpScale(int width, int height);

/// The game's banner: its size and where it stands.
inline constexpr int kBannerWidth = 320;
inline constexpr AdPosition kBannerPosition = AdPosition::Bottom;
inline constexpr SecondaryBannerPosition kSecondaryBannerPosition = SecondaryBannerPosition::BottomCenter;
/// The primary network's view for the game's banner.
AdSize BannerSize();

/// Where a primary banner view of `size` at `position` shows.
Rect PrimaryBanner(AdSize size, AdPosition position, int width, int height);
/// Where the secondary network's banner (320 x 50) shows at `position`.
Rect SecondaryBanner(SecondaryBannerPosition position, int width, int height);

/// The area the game's banner may take, whether or not one is up: screens keep it free.
Rect BannerArea(int width, int height);

}  // namespace tf::AdArea
