#pragma once
// Turns a UI element from StartValue to EndValue along the shorter arc; scene files write the
// rotations as Euler degrees (frontend/TweenTransform.h tells the rest).

#include "frontend/TweenTransform.h"

class TweenRotation : public TweenCommon::TransformTween<TweenRotation, TweenCommon::RotationChannel> {
    TF_COMPONENT(TweenRotation)
public:
    bool Local = true;  ///< local rotation (relative to the parent); false: world rotation
    tf::Quat StartValue{1, 0, 0, 0};
    tf::Quat EndValue{1, 0, 0, 0};

    static constexpr auto Ends() { return std::pair{&TweenRotation::StartValue, &TweenRotation::EndValue}; }
    static void Reflect(tf::TypeBuilder<TweenRotation>& t);
};
