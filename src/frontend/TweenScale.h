#pragma once
// Scales a UI element (its local scale) from StartValue to EndValue (frontend/TweenTransform.h
// tells the rest).

#include "frontend/TweenTransform.h"

class TweenScale : public TweenCommon::TransformTween<TweenScale, TweenCommon::ScaleChannel> {
    TF_COMPONENT(TweenScale)
public:
    tf::Vec3 StartValue{0};
    tf::Vec3 EndValue{0};

    static constexpr auto Ends() { return std::pair{&TweenScale::StartValue, &TweenScale::EndValue}; }
    static void Reflect(tf::TypeBuilder<TweenScale>& t);
};
