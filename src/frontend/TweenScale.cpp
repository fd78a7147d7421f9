#include "frontend/TweenScale.h"

void TweenScale::Reflect(tf::TypeBuilder<TweenScale>& t) { ReflectTween(t, "StartValue", "EndValue"); }
