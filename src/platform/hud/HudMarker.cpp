#include "platform/hud/HudMarker.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiDrawList.h"

namespace tf {

namespace {

struct HudState : RunState {
    std::vector<HudMarker*> enabled;
    bool packageEnabled = true;  // each run starts with the package on
};

std::vector<HudMarker*>& EnabledList() { return PerRun<HudState>().enabled; }

Mat4 ViewProjection(const Camera& camera, Vec2 screen) {
    return camera.ProjectionMatrix(screen.y > 0 ? screen.x / screen.y : 1.0f) * camera.ViewMatrix();
}

class MarkerOverlay final : public IUiOverlay {
public:
    void DrawOverlay(UiDrawList& list, int width, int height) override {
        const Camera* camera = Camera::Main();
        if (!camera || !HudMarkers::Enabled()) return;
        const Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
        const Mat4 vp = ViewProjection(*camera, screen);
        for (const HudMarker* m : HudMarker::AllEnabled()) {
            const MarkerPlacement p = HudMarker::Place(m->TargetPosition(), vp, screen, m->edgeMargin);
            QuadStyle icon;
            Image::ParseSprite(m->icon, icon.shape);
            list.AddQuad({p.position.x - m->size * 0.5f, p.position.y - m->size * 0.5f, m->size, m->size}, m->color, icon);
            if (!p.onScreen) {
                // The arrow stands just outside the icon, toward the target.
                const float r = (m->size + m->arrowSize) * 0.5f;
                const float a = p.arrowAngle * Math::Deg2Rad;
                const Vec2 c = p.position + Vec2(std::cos(a), std::sin(a)) * r;
                QuadStyle arrow;
                arrow.shape = SpriteShape::Arrow;
                arrow.rotation = p.arrowAngle;
                list.AddQuad({c.x - m->arrowSize * 0.5f, c.y - m->arrowSize * 0.5f, m->arrowSize, m->arrowSize}, m->color, arrow);
            }
        }
    }
};

MarkerOverlay g_Overlay;

}  // namespace

Vec3 HudMarker::TargetPosition() const { return target ? target->Position() : GetTransform().Position(); }

MarkerPlacement HudMarker::Place(const Vec3& world, const Mat4& viewProjection, Vec2 screen, float margin) {
    const Vec4 clip = viewProjection * Vec4(world, 1);
    const Vec2 half = screen * 0.5f;
    MarkerPlacement out;
    if (clip.w > 1e-5f) {
        const Vec2 ndc = Vec2(clip) / clip.w;
        if (std::abs(ndc.x) <= 1 && std::abs(ndc.y) <= 1) {
            out.position = half + ndc * half;
            out.onScreen = true;
            return out;
        }
    }
    // Behind the camera the projection mirrors the point; dividing by |w| keeps the direction
    // in which the camera must turn.
    Vec2 dir = Vec2(clip) / std::max(std::abs(clip.w), 1e-5f) * half;
    if (glm::length(dir) < 1e-4f) dir = Vec2(0, -1);
    const Vec2 inset = glm::max(half - Vec2(margin), Vec2(0));
    const float tx = std::abs(dir.x) > 1e-6f ? inset.x / std::abs(dir.x) : INFINITY;
    const float ty = std::abs(dir.y) > 1e-6f ? inset.y / std::abs(dir.y) : INFINITY;
    out.position = half + dir * std::min(tx, ty);
    out.arrowAngle = std::atan2(dir.y, dir.x) * Math::Rad2Deg;
    return out;
}

std::optional<MarkerPlacement> HudMarker::Placement() const {
    const Camera* camera = Camera::Main();
    if (!camera || !HudMarkers::Enabled()) return std::nullopt;
    const Vec2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    return Place(TargetPosition(), ViewProjection(*camera, screen), screen, edgeMargin);
}

const std::vector<HudMarker*>& HudMarker::AllEnabled() { return EnabledList(); }

void HudMarker::OnEnable() {
    EnabledList().push_back(this);
    AddUiOverlay(&g_Overlay);
}

void HudMarker::OnDisable() {
    std::erase(EnabledList(), this);
    if (EnabledList().empty()) RemoveUiOverlay(&g_Overlay);
}

void HudMarker::Reflect(TypeBuilder<HudMarker>& t) {
    t.Field("target", &HudMarker::target);
    t.Field("icon", &HudMarker::icon);
    t.Field("color", &HudMarker::color);
    t.Field("size", &HudMarker::size).Range(1, 4096);
    t.Field("edgeMargin", &HudMarker::edgeMargin).Range(0, 4096);
    t.Field("arrowSize", &HudMarker::arrowSize).Range(1, 4096);
}

void HudMarkers::SetEnabled(bool enabled) { PerRun<HudState>().packageEnabled = enabled; }
bool HudMarkers::Enabled() { return PerRun<HudState>().packageEnabled; }

void RegisterHudComponents(ComponentRegistry& registry) { registry.Register<HudMarker>(); }

}  // namespace tf
