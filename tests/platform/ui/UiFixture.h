#pragma once
// A deterministic runtime with the UI types registered, an 800x600 screen and a probe that
// records the pointer events it receives.

#include <string>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiSystem.h"
#include "support/RuntimeFixture.h"

namespace tftest {

class PointerProbe : public tf::Component, public tf::IPointerDownHandler, public tf::IPointerUpHandler, public tf::IPointerClickHandler {
    TF_COMPONENT(PointerProbe)
public:
    std::vector<std::string> events;  // "down 3", "up 3", "click 3" (pointer ids)
    void OnPointerDown(const tf::PointerEventData& e) override { events.push_back("down " + std::to_string(e.pointerId)); }
    void OnPointerUp(const tf::PointerEventData& e) override { events.push_back("up " + std::to_string(e.pointerId)); }
    void OnPointerClick(const tf::PointerEventData& e) override { events.push_back("click " + std::to_string(e.pointerId)); }
};

class UiFixture : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        tf::Screen::SetSize(800, 600);
        tf::ImmediateGui::Clear();
        tf::RegisterUiComponents(tf::ComponentRegistry::Instance());
        tf::ComponentRegistry::Instance().Register<PointerProbe>();
    }

    tf::SceneObject& Obj(const std::string& id) { return *runtime->FindById(id); }
    template <class T>
    T& Get(const std::string& id) {
        return *Obj(id).GetComponent<T>();
    }
    /// A touch down (and up, if `frames` >= 0, that many frames later) at a point.
    void Tap(int finger, tf::Vec2 at, int framesHeld = 1) {
        tf::Input::QueueTouchDown(finger, at);
        Frames(framesHeld);
        tf::Input::QueueTouchUp(finger);
        Frames(1);
    }
};

/// A canvas of 800x600 reference units with the objects given as scene JSON after it.
inline std::string CanvasScene(const std::string& objects, const std::string& canvasExtra = "") {
    return R"({"objects": [{"id": "canvas", "components": [{"type": "Canvas", "referenceResolution": [800, 600])" + canvasExtra +
           "}]}" + (objects.empty() ? "" : ", " + objects) + "]}";
}

/// A UI object: rectangle from its bottom-left corner and size (canvas at scale 1), an Image
/// (`imageSettings` go into it: ", \"color\": [...]"), then `extra` components.
inline std::string Box(const std::string& id, const std::string& parent, float x, float y, float w, float h,
                       const std::string& extra = "", const std::string& imageSettings = "") {
    auto n = [](float v) { return std::to_string(v); };
    return R"({"id": ")" + id + R"(", "parent": ")" + parent + R"(", "components": [{"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
           n(x) + ", " + n(y) + R"(], "sizeDelta": [)" + n(w) + ", " + n(h) + R"(]}, {"type": "Image")" + imageSettings + "}" + extra + "]}";
}

}  // namespace tftest
