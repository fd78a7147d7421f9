/*
 * Keeps every enabled light in one process-wide list, ordered by when each was enabled, so
 * disabling the front light makes the next oldest the main one.
 */
#include "platform/render/Light.h"

#include <algorithm>

namespace tf {

namespace {
std::vector<Light*>& EnabledList() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

Light* Light::Main() { return EnabledList().empty() ? nullptr : EnabledList().front(); }

void Light::OnEnable() { EnabledList().push_back(this); }
void Light::OnDisable() { std::erase(EnabledList(), this); }

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity).Range(0, 8);
}

}  // namespace tf
