#pragma once
// Authoring tool: lowers a set of props a little.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

class TestScript : public tf::Component {
    TF_COMPONENT(TestScript)
public:
    std::vector<tf::Ref<tf::Transform>> cactus;

    /// Lowers every transform in `cactus` by 0.075 units in world space.
    void LookNow();

    static void Reflect(tf::TypeBuilder<TestScript>& t);
};
