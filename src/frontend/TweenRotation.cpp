#include "frontend/TweenRotation.h"

void TweenRotation::Reflect(tf::TypeBuilder<TweenRotation>& t) { ReflectTween(t, "StartValue", "EndValue"); }
