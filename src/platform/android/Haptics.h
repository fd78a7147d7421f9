#pragma once
// Short vibrations where the platform has them: `navigator.vibrate` in a browser, the device's
// vibrator through the Android bridge elsewhere (the desktop emulation logs them; with no Android,
// nothing happens). Off when assets/settings/haptics.json says "enabled": false.

namespace tf::Haptics {

/// Whether vibrations are on ("haptics" settings, "enabled"; on unless set off).
bool Enabled();
/// Asks for a vibration of `milliseconds` (1..5000) when enabled; a platform without a vibrator
/// or a bridge call that fails leaves it at that, silently: a vibration is never worth an error.
void Vibrate(int milliseconds);

}  // namespace tf::Haptics
