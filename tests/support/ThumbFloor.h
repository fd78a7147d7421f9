#pragma once
// Measures what a thumb and an eye meet on a laid-out screen: every control that takes a touch
// must be at least 44 CSS px on its shorter side and every text at least 12 CSS px, where a CSS px
// is dpi / 96 device pixels (the desktop at 96 dpi: one pixel). Walks every active canvas as the
// UI subsystem lays it out; overlays (toasts, shown ads) are measured by their callers with
// CheckControl and CheckText.

#include <cmath>
#include <string>
#include <vector>

#include "frontend/CanvasFit.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace tftest {

struct ThumbFloor {
    float dpi = 96;
    float control = 44;  ///< CSS px, the shorter side of anything pressed
    float text = 12;     ///< CSS px, the font size of anything read

    float Css(float devicePixels) const { return devicePixels * 96.0f / dpi; }

    /// One line per fault; empty when everything meets the floor.
    std::vector<std::string> faults;
    int controls = 0, texts = 0;  ///< how many were measured

    /// The faults, one an indented line, for a failed expectation.
    std::string Report() const {
        std::string all = std::to_string(faults.size()) + " below the floor:";
        for (const auto& f : faults) all += "\n  " + f;
        return all;
    }

    void CheckControl(const std::string& what, const tf::Rect& r) {
        ++controls;
        const float side = Css(std::min(r.width, r.height));
        if (side + 0.05f < control)
            faults.push_back(what + ": control " + Round(Css(r.width)) + "x" + Round(Css(r.height)) + " CSS px");
    }
    void CheckText(const std::string& what, float devicePixels) {
        ++texts;
        if (Css(devicePixels) + 0.05f < text) faults.push_back(what + ": text " + Round(Css(devicePixels)) + " CSS px");
    }

    /// Every active control and visible text of every canvas on a screen of this size.
    void CheckCanvases(int width, int height) {
        for (const tf::UiElement& e : tf::UiSystem::Current()->LayOut(width, height)) {
            const std::string id = e.object->Id().empty() ? e.object->Name() : e.object->Id();
            if (TakesTouches(*e.object)) CheckControl(id, e.rect);
            if (e.text && !e.text->text.empty() && e.text->color.a > 0.05f && e.rect.width > 0)
                CheckText(id + " \"" + e.text->text.substr(0, 24) + "\"", static_cast<float>(e.text->fontSize) * e.scale);
        }
    }

    /// Every fitted canvas's smallest control and text as authored, in canvas units: at least the
    /// sizes at which both floors ask the same scale (88 units for 44 CSS px, 24 for 12). One
    /// authored smaller would make CanvasFit grow the whole canvas for it alone.
    void CheckAuthoredSizes() {
        for (const tf::Canvas* canvas : tf::Canvas::AllEnabled()) {
            if (!canvas->GetSceneObject().GetComponent<CanvasFit>()) continue;
            const CanvasFit::Smallest s = CanvasFit::SmallestOf(*canvas);
            const std::string name = canvas->GetSceneObject().Name();
            const float unitsPerCss = 2;  // both floors at the same scale
            if (s.control > 0 && s.control + 0.05f < control * unitsPerCss)
                faults.push_back(name + ": a control authored " + Round(s.control) + " units across");
            if (s.text > 0 && s.text + 0.05f < text * unitsPerCss)
                faults.push_back(name + ": a text authored at " + Round(s.text) + " units");
            ++canvases;
        }
    }
    int canvases = 0;

    static bool TakesTouches(const tf::SceneObject& o) {
        for (const auto& c : o.Components())
            if (c->IsActiveAndEnabled() && (dynamic_cast<tf::IPointerDownHandler*>(c.get()) ||
                                            dynamic_cast<tf::IPointerUpHandler*>(c.get()) ||
                                            dynamic_cast<tf::IPointerClickHandler*>(c.get())))
                return true;
        return false;
    }

    static std::string Round(float v) { return std::to_string(static_cast<int>(std::lround(v * 10)) / 10) + "." +
                                               std::to_string(static_cast<int>(std::lround(v * 10)) % 10); }
};

/// The phone pages players use (CSS px at device pixel ratio 2.625, both ways up) and the
/// desktop window, as device pixels and dpi.
struct ThumbScreen {
    int width, height;
    float dpi;
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height) + "@" + std::to_string(int(dpi)) + "dpi"; }
};
inline std::vector<ThumbScreen> ThumbScreens() {
    std::vector<ThumbScreen> out;
    constexpr float ratio = 2.625f;
    for (auto [w, h] : {std::pair{360, 640}, {412, 915}}) {
        const int pw = static_cast<int>(std::lround(w * ratio)), ph = static_cast<int>(std::lround(h * ratio));
        out.push_back({pw, ph, 96 * ratio});
        out.push_back({ph, pw, 96 * ratio});
    }
    out.push_back({800, 600, 96});
    return out;
}

}  // namespace tftest
