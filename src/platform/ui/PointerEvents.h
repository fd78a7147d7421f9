#pragma once
// Pointer events that the UI routes to components of the element under a touch (or the mouse,
// as pointer 0). A component receives them by deriving from the handler interfaces:
//   class TouchButton : public tf::Component, public tf::IPointerDownHandler, public tf::IPointerUpHandler
//
// Routing (UiSystem): a touch that begins goes to the topmost element under it that takes
// pointer events (an Image or Text with raycastTarget); the event then goes to the nearest
// object from there up to its canvas that has a handler. That object captures the pointer: its
// up arrives wherever the finger is lifted, and a click follows only when the finger is lifted
// over the same object.

#include "platform/core/Math.h"

namespace tf {

struct PointerEventData {
    int pointerId = 0;     ///< the touch's finger id; the mouse is 0
    Vec2 position{0};      ///< screen pixels, origin bottom left, y up
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};

/// Down and up on the same object (the up after the down's).
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};

}  // namespace tf
