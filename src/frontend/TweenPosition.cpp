#include "frontend/TweenPosition.h"

void TweenPosition::Reflect(tf::TypeBuilder<TweenPosition>& t) { ReflectTween(t, "StartPos", "EndPos"); }
