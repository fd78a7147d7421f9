#pragma once
// Pointer events that the UI routes to components of the element under a touch (or the mouse,
// as pointer 0). A component receives them by deriving from the handler interfaces:
//   class TouchButton : public tf::Component, public tf::IPointerDownHandler, public tf::IPointerUpHandler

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

}  // namespace tf
