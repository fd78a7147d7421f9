#pragma once

namespace tf {
class ComponentRegistry;
}

/// Registers the screen fader and the tween components: CameraFadeX, TweenPosition,
/// TweenRotation, TweenScale, TweenImage.
void RegisterFrontendTweenComponents(tf::ComponentRegistry& registry);
