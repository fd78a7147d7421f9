#pragma once
// The UI subsystem: lays out the canvases, routes each touch to the UI element under it and
// builds the painter's frame. Added to the runtime by the first Canvas that is created (or by
// the application, explicitly); headless runs route and lay out without any GL.

#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Subsystem.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiDrawList.h"

namespace tf {

class Canvas;
class ComponentRegistry;
class Text;

/// One laid-out UI object, in draw order.
struct UiElement {
    SceneObject* object = nullptr;
    Rect rect;                // screen pixels, before turning
    UiPlacement placement;    // how `rect` sits on screen (turns of the object and its parents)
    float scale = 1;          // pixels per canvas unit
    Image* image = nullptr;  // enabled graphics on the object, if any
    Text* text = nullptr;
};

class UiSystem final : public Subsystem {
public:
    std::string_view Name() const override { return "ui"; }
    void OnPointerEvents() override;
    void OnShutdown() override;

    /// The current runtime's UI subsystem, added when missing.
    static UiSystem& Ensure();
    /// The current runtime's UI subsystem, or null.
    static UiSystem* Current();

    /// Lays out every active canvas on a screen of this size; the result is in draw order.
    std::span<const UiElement> LayOut(int width, int height);
    /// The topmost object at `screen` whose graphic takes pointer events, on the current screen.
    SceneObject* HitTest(Vec2 screen);
    /// The object that receives a pointer event that hit `hit`: itself or the nearest ancestor
    /// below its canvas with a pointer handler; null when none has one.
    static SceneObject* ReceiverFor(SceneObject* hit);

    /// The overlay above the canvases that takes every touch and key now (a full-screen ad), or null.
    static IUiOverlay* InputCapture();
    /// Whether a key bound to `target` reaches it now, by the rule that blocks touches: never
    /// while an overlay captures input (nor in the frame one took the keys); for an object laid
    /// out on a canvas, only while no element above it that takes touches lies over its centre
    /// (a panel's shade blocks the keys of the buttons under it as it blocks their touches).
    static bool KeysReach(const SceneObject& target);

    /// The canvases, immediate labels and overlays for a screen of this size.
    void BuildDrawList(UiDrawList& list, int width, int height);

private:
    struct Capture {
        int pointerId;
        Ref<SceneObject> receiver;
    };
    Capture* FindCapture(int pointerId);
    void Down(int pointerId, Vec2 position);
    void Up(int pointerId, Vec2 position, bool canceled);
    SceneObject* HitIn(std::span<const UiElement> elements, Vec2 screen) const;
    bool TakenByOverlay(int pointerId, Vec2 position);
    bool CoveredAt(const SceneObject& target);

    std::vector<UiElement> m_Elements;
    std::vector<Canvas*> m_Canvases;
    struct Visit {
        Transform* transform;
        Rect parent;
        UiPlacement placement;
        float scale;
    };
    std::vector<Visit> m_Stack;
    std::vector<Capture> m_Captures;
    std::vector<int> m_OverlayFingers;  // fingers whose touch an overlay took when they went down
    // The frame (and run) in which an overlay took the keys: a key that closed the overlay
    // still reaches nothing else in that frame.
    long m_KeysTakenFrame = -1;
    unsigned long m_KeysTakenRun = 0;
};

/// Registers the UI component types: Canvas, UiTransform, Image, Text, Button.
void RegisterUiComponents(ComponentRegistry& registry);

/// Paints the UI over the current frame buffer: canvases, immediate labels and overlays. Needs a current GL 3.3 core / GLES 3.0 context; width and height in pixels.
void PaintUi(int width, int height);
/// Draw calls issued by the last PaintUi (one per texture batch).
int LastUiDrawCalls();
/// Frees the painter's GL objects; call with the context current before destroying it.
void ReleaseUiPainter();

}  // namespace tf
