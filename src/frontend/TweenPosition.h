#pragma once
// Moves a UI element from StartPos to EndPos (frontend/TweenTransform.h tells the rest).

#include "frontend/TweenTransform.h"

class TweenPosition : public TweenCommon::TransformTween<TweenPosition, TweenCommon::PositionChannel> {
    TF_COMPONENT(TweenPosition)
public:
    bool Local = true;  ///< local position (relative to the parent); false: world position
    tf::Vec3 StartPos{0};
    tf::Vec3 EndPos{0};

    static constexpr auto Ends() { return std::pair{&TweenPosition::StartPos, &TweenPosition::EndPos}; }
    static void Reflect(tf::TypeBuilder<TweenPosition>& t);
};
