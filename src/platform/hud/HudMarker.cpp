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
    Rect safeArea;
    float scale = 1;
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
            const float k = HudMarkers::Scale(), size = m->size * k, arrowSize = m->arrowSize * k;
            const MarkerPlacement p = HudMarker::Place(m->TargetPosition(), vp, screen, m->edgeMargin * k, HudMarkers::SafeArea());
            QuadStyle icon;
            Image::ParseSprite(m->icon, icon.shape);
            list.AddQuad({p.position.x - size * 0.5f, p.position.y - size * 0.5f, size, size}, m->color, icon);
            if (!p.onScreen) {
                // The arrow stands just outside the icon, toward the target.
                const float r = (size + arrowSize) * 0.5f;
                const float a = p.arrowAngle * Math::Deg2Rad;
                const Vec2 c = p.position + Vec2(std::cos(a), std::sin(a)) * r;
                QuadStyle arrow;
                arrow.shape = SpriteShape::Arrow;
                arrow.rotation = p.arrowAngle;
                list.AddQuad({c.x - arrowSize * 0.5f, c.y - arrowSize * 0.5f, arrowSize, arrowSize}, m->color, arrow);
            }
        }
    }
};

MarkerOverlay g_Overlay;

}  // namespace

Vec3 HudMarker::TargetPosition() const { return target ? target->Position() : GetTransform().Position(); }

MarkerPlacement HudMarker::Place(const Vec3& world, const Mat4& viewProjection, Vec2 screen, float margin,
                                 const Rect& bounds) {
    const Rect area = bounds.width > 0 && bounds.height > 0 ? bounds : Rect{0, 0, screen.x, screen.y};
    // The inset area, never inverted: a margin wider than the area pins the marker to its middle.
    const Vec2 lo = glm::min(area.Min() + Vec2(margin), area.Center());
    const Vec2 hi = glm::max(area.Max() - Vec2(margin), area.Center());
    const Vec4 clip = viewProjection * Vec4(world, 1);
    const Vec2 half = screen * 0.5f;
    MarkerPlacement out;
    if (clip.w > 1e-5f) {
        const Vec2 ndc = Vec2(clip) / clip.w;
        if (std::abs(ndc.x) <= 1 && std::abs(ndc.y) <= 1) {
            // A target under the HUD's controls shows at the nearest point of the safe area.
            out.position = glm::clamp(half + ndc * half, lo, hi);
            out.onScreen = true;
            return out;
        }
    }
    // Behind the camera the projection mirrors the point; dividing by |w| keeps the direction
    // in which the camera must turn.
    Vec2 dir = Vec2(clip) / std::max(std::abs(clip.w), 1e-5f) * half;
    if (glm::length(dir) < 1e-4f) dir = Vec2(0, -1);
    // From the screen's centre (held inside the area) along the direction to the area's edge.
    const Vec2 from = glm::clamp(half, lo, hi);
    const auto reach = [](float d, float f, float l, float h) {
        if (d > 1e-6f) return (h - f) / d;
        if (d < -1e-6f) return (l - f) / d;
        return INFINITY;
    };
    const float t = std::min(reach(dir.x, from.x, lo.x, hi.x), reach(dir.y, from.y, lo.y, hi.y));
    out.position = from + dir * (std::isfinite(t) ? t : 0.0f);
    out.arrowAngle = std::atan2(dir.y, dir.x) * Math::Rad2Deg;
    return out;
}

std::optional<MarkerPlacement> HudMarker::Placement() const {
    const Camera* camera = Camera::Main();
    if (!camera || !HudMarkers::Enabled()) return std::nullopt;
    const Vec2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    return Place(TargetPosition(), ViewProjection(*camera, screen), screen, edgeMargin * HudMarkers::Scale(), HudMarkers::SafeArea());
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
void HudMarkers::SetSafeArea(const Rect& area) { PerRun<HudState>().safeArea = area; }
Rect HudMarkers::SafeArea() { return PerRun<HudState>().safeArea; }
void HudMarkers::SetScale(float scale) { PerRun<HudState>().scale = scale > 0 && std::isfinite(scale) ? scale : 1.0f; }
float HudMarkers::Scale() { return PerRun<HudState>().scale; }

void RegisterHudComponents(ComponentRegistry& registry) { registry.Register<HudMarker>(); }

}  // namespace tf
