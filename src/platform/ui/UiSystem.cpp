/*
 * Flattens the canvases into one list of elements in draw order, which painting walks forwards and
 * hit tests walk backwards, so what is drawn last is hit first. OnPointerEvents gives the frame's
 * keys to a modal overlay, then routes each finger either to an overlay or to the object that
 * captured it, remembering the choice until the finger lifts. BuildDrawList lays out again and
 * paints in layers: lower overlays, canvases, immediate labels, upper overlays. LayOut refills the
 * shared m_Elements each time, so a span it returned is good only until the next call, including
 * those made through HitTest and KeysReach.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <memory>

#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTransform.h"

namespace tf {

namespace {

// Disabled components do not count, so an object whose only handler is disabled lets the event go
// on to an ancestor.
bool HasPointerHandler(const SceneObject& o) {
    for (const auto& c : o.Components())
        if (c->IsActiveAndEnabled() && (dynamic_cast<IPointerDownHandler*>(c.get()) || dynamic_cast<IPointerUpHandler*>(c.get()) ||
                                        dynamic_cast<IPointerClickHandler*>(c.get())))
            return true;
    return false;
}

/// Calls `call` on each live, enabled component of `o` that implements H. By index: a handler
/// may add components.
template <class H, class F>
void Deliver(SceneObject& o, F&& call) {
    for (size_t i = 0; i < o.Components().size(); ++i) {
        Component* c = o.Components()[i].get();
        // Tested just before each call, so a component that an earlier handler disabled is passed
        // over.
        if (!c->IsActiveAndEnabled()) continue;
        if (H* h = dynamic_cast<H*>(c)) call(*h);
    }
}

// LayOut leaves image and text null when they are disabled, so a disabled graphic takes no
// touches.
bool TakesPointer(const UiElement& e) {
    return (e.image && e.image->raycastTarget) || (e.text && e.text->raycastTarget);
}

}  // namespace

UiSystem* UiSystem::Current() { return Runtime::Exists() ? Runtime::Current().GetSubsystem<UiSystem>() : nullptr; }

// Unlike Current, this does not check for a runtime first; the caller must have one.
UiSystem& UiSystem::Ensure() {
    if (UiSystem* ui = Current()) return *ui;
    return Runtime::Current().AddSubsystem(std::make_unique<UiSystem>());
}

// Walks each canvas depth first with an explicit stack, adding a parent before its children so
// that children are drawn over it.
std::span<const UiElement> UiSystem::LayOut(int width, int height) {
    m_Elements.clear();
    Canvas::SortedRoots(m_Canvases);
    const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    const float reservedTop = ReservedTop(screen.width, screen.height);
    for (Canvas* canvas : m_Canvases) {
        const float scale = canvas->ScaleFor(screen.width, screen.height);
        m_Elements.push_back({&canvas->GetSceneObject(), screen, {}, scale, nullptr, nullptr});
        m_Stack.clear();
        const auto pushChildren = [&](Transform& t, const Rect& rect, const UiPlacement& placement) {
            const auto& children = t.Children();
            // Pushed in reverse so that the first child is popped first. Children A (with its own
            // child A1) and B come out as A, A1, B, which puts later siblings on top.
            for (auto it = children.rbegin(); it != children.rend(); ++it) m_Stack.push_back({*it, rect, placement, scale});
        };
        pushChildren(canvas->GetTransform(), screen, {});
        while (!m_Stack.empty()) {
            // Copied, not referenced, because the pop and the pushes below would invalidate a
            // reference into the stack.
            const Visit v = m_Stack.back();
            m_Stack.pop_back();
            SceneObject& o = v.transform->GetSceneObject();
            // Skipping here also drops the whole subtree, since its children are never pushed.
            if (!o.ActiveInHierarchy()) continue;
            const UiTransform* ut = o.GetComponent<UiTransform>();
            // An object without a UiTransform passes its parent's rectangle and placement through
            // unchanged.
            const Rect rect = ut ? ut->Layout(v.parent, v.scale, reservedTop) : v.parent;
            const UiPlacement placement = ut ? ut->Place(v.placement, rect) : v.placement;
            m_Elements.push_back({&o, rect, placement, v.scale, nullptr, nullptr});
            pushChildren(*v.transform, rect, placement);
        }
    }
    for (UiElement& e : m_Elements) {
        Image* image = e.object->GetComponent<Image>();
        Text* text = e.object->GetComponent<Text>();
        e.image = image && image->IsActiveAndEnabled() ? image : nullptr;
        e.text = text && text->IsActiveAndEnabled() ? text : nullptr;
    }
    return m_Elements;
}

// The point is turned back into the element's upright layout, so the test stays a plain rectangle
// check however the element is rotated.
SceneObject* UiSystem::HitIn(std::span<const UiElement> elements, Vec2 screen) const {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (TakesPointer(*it) && it->rect.Contains(it->placement.Unapply(screen))) return it->object;
    return nullptr;
}

SceneObject* UiSystem::HitTest(Vec2 screen) { return HitIn(LayOut(Screen::Width(), Screen::Height()), screen); }

// Handlers are looked for before the Canvas test, so one on the canvas object itself can still
// receive; the search goes no higher than that.
SceneObject* UiSystem::ReceiverFor(SceneObject* hit) {
    for (SceneObject* o = hit; o;) {
        if (HasPointerHandler(*o)) return o;
        if (o->GetComponent<Canvas>()) return nullptr;
        Transform* parent = o->GetTransform().Parent();
        o = parent ? &parent->GetSceneObject() : nullptr;
    }
    return nullptr;
}

UiSystem::Capture* UiSystem::FindCapture(int pointerId) {
    for (Capture& c : m_Captures)
        if (c.pointerId == pointerId) return &c;
    return nullptr;
}

// Reads m_Elements as it stands, so LayOut must have run for the current screen first.
void UiSystem::Down(int pointerId, Vec2 position) {
    SceneObject* receiver = ReceiverFor(HitIn(m_Elements, position));
    // The capture is stored even when there is no receiver. Without it, lifting a finger that went
    // down on nothing would look like a finger never seen down, and would start a new Down where
    // it was lifted.
    if (Capture* old = FindCapture(pointerId)) old->receiver.Reset(receiver);
    else m_Captures.push_back({pointerId, Ref<SceneObject>(receiver)});
    if (!receiver) return;
    const PointerEventData event{pointerId, position};
    Deliver<IPointerDownHandler>(*receiver, [&](IPointerDownHandler& h) { h.OnPointerDown(event); });
}

// A canceled touch still delivers the up, so a pressed object can let go, but no click follows.
void UiSystem::Up(int pointerId, Vec2 position, bool canceled) {
    Capture* capture = FindCapture(pointerId);
    SceneObject* receiver = capture ? capture->receiver.Get() : nullptr;
    // The receiver is read before this line because erasing invalidates the capture pointer.
    // Erasing before the handlers run means they find the finger already released.
    std::erase_if(m_Captures, [&](const Capture& c) { return c.pointerId == pointerId; });
    if (!receiver) return;
    const PointerEventData event{pointerId, position};
    Deliver<IPointerUpHandler>(*receiver, [&](IPointerUpHandler& h) { h.OnPointerUp(event); });
    // The up handlers may have changed the tree: look again before deciding on a click.
    if (!canceled && receiver->IsAlive() && ReceiverFor(HitTest(position)) == receiver)
        Deliver<IPointerClickHandler>(*receiver, [&](IPointerClickHandler& h) { h.OnPointerClick(event); });
}

void UiSystem::OnPointerEvents() {
    // The overlay is chosen once: the remaining keys go to it even if one of them makes it stop
    // capturing, so it must outlive the loop.
    if (IUiOverlay* capture = InputCapture()) {
        // A modal overlay hears the frame's keys and nothing under it does.
        const auto& keys = Input::KeysDown();
        // Back is passed on as Escape only if Escape is not among the keys already, so that one
        // press is not heard twice.
        bool escape = false;
        for (size_t i = 0; i < keys.size(); ++i) {
            escape |= keys[i] == Key::Escape;
            capture->OnKeyDown(keys[i]);
        }
        if (Input::BackPressed() && !escape) capture->OnKeyDown(Key::Escape);
        // Marks the frame for KeysReach, as the overlay may have closed by the time that is asked.
        // The run id keeps a mark from one run from matching the same frame number in another.
        m_KeysTakenFrame = Time::FrameCount();
        m_KeysTakenRun = Runtime::Current().RunId();
    }
    const auto& touches = Input::Touches();
    // Captures of fingers the input no longer knows (a reset) end without events.
    std::erase_if(m_Captures, [&](const Capture& c) { return Input::FindTouch(c.pointerId) == nullptr; });
    bool laidOut = false;
    // Lays out at the first finger that goes down or up, so other frames skip the cost. The click
    // check in Up lays out again by itself, which also refreshes m_Elements for the fingers after
    // it.
    const auto layOut = [&] {
        if (!laidOut) LayOut(Screen::Width(), Screen::Height());
        laidOut = true;
    };
    // By index and by finger: handlers run game code, which must not invalidate the walk.
    for (size_t i = 0; i < touches.size(); ++i) {
        const Touch t = touches[i];
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // Overlays are asked only when a finger goes down; its later phases are settled by
        // m_OverlayFingers.
        if (t.phase == TouchPhase::Began && TakenByOverlay(t.fingerId, t.position)) {
            m_OverlayFingers.push_back(t.fingerId);
            continue;
        }
        // The finger stays with the overlay even if that overlay closes meanwhile, so the touch
        // that dismissed it does not act on a button below when lifted.
        if (const auto taken = std::find(m_OverlayFingers.begin(), m_OverlayFingers.end(), t.fingerId);
            taken != m_OverlayFingers.end()) {
            // Forgotten on lifting, so that a later touch with the same finger id starts afresh.
            if (ended) m_OverlayFingers.erase(taken);
            continue;  // a finger an overlay took never reaches the canvases
        }
        if (t.phase == TouchPhase::Began) {
            layOut();
            Down(t.fingerId, t.position);
        } else if (ended) {
            layOut();
            // Down and up within one frame: the finger was never seen down.
            if (!FindCapture(t.fingerId)) Down(t.fingerId, t.position);
            Up(t.fingerId, t.position, t.phase == TouchPhase::Canceled);
        }
    }
}

bool UiSystem::TakenByOverlay(int pointerId, Vec2 position) {
    // Topmost first: the overlays over the canvases, last added on top.
    const auto& overlays = UiOverlays();
    // The first overlay to return true ends the search. The loop walks the live list, so
    // OnPointerDown must not add or remove overlays unless it returns true.
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
        if ((*it)->AboveCanvases() && (*it)->OnPointerDown(pointerId, position)) return true;
    return false;
}

IUiOverlay* UiSystem::InputCapture() {
    const auto& overlays = UiOverlays();
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
        if ((*it)->AboveCanvases() && (*it)->CapturesInput()) return *it;
    return nullptr;
}

// The cheap tests come first, because CoveredAt lays out every canvas. With no UI subsystem there
// are no elements to cover the target, so the key goes through.
bool UiSystem::KeysReach(const SceneObject& target) {
    if (InputCapture()) return false;
    UiSystem* ui = Current();
    if (!ui) return true;
    if (ui->m_KeysTakenFrame == Time::FrameCount() && ui->m_KeysTakenRun == Runtime::Current().RunId()) return false;
    return !ui->CoveredAt(target);
}

bool UiSystem::CoveredAt(const SceneObject& target) {
    const std::span<const UiElement> elements = LayOut(Screen::Width(), Screen::Height());
    const auto self = std::find_if(elements.begin(), elements.end(), [&](const UiElement& e) { return e.object == &target; });
    if (self == elements.end()) return false;  // not on a canvas: only a modal overlay stops its keys
    // The centre is taken to its turned place on screen, since other elements may be turned
    // differently and each undoes its own placement below.
    const Vec2 centre = self->placement.Apply(self->rect.Center());
    SceneObject* const receiver = ReceiverFor(self->object);
    // Climbs from an object through its parents; the target counts as lying within itself.
    const auto within = [&](const SceneObject* o) {
        for (; o; o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->GetSceneObject() : nullptr)
            if (o == &target) return true;
        return false;
    };
    // The topmost element that would take a touch at the centre, down to the target itself. The
    // target's own content (its label, a button of its own on a panel that is a button) is no
    // cover: only what lies on it from elsewhere is.
    for (auto it = elements.end(); it != self + 1;) {
        // Steps back before reading, since the walk starts at end. It stops at self + 1, so the
        // target and whatever is drawn before it are not examined.
        --it;
        if (!TakesPointer(*it) || !it->rect.Contains(it->placement.Unapply(centre))) continue;
        if (within(it->object)) return false;
        const SceneObject* hit = ReceiverFor(it->object);
        // An element whose touches go to the same receiver as the target's is no cover. A shade
        // without a handler gives a null hit and does cover, just as it would swallow a touch.
        return !(hit && hit == receiver);
    }
    return false;
}

// Fingers still down are dropped without an up or a click.
void UiSystem::OnShutdown() {
    m_Captures.clear();
    m_OverlayFingers.clear();
}

void UiSystem::BuildDrawList(UiDrawList& list, int width, int height) {
    list.Clear();
    // DrawOverlay must not add or remove overlays, as this loop walks the live list.
    for (IUiOverlay* overlay : UiOverlays())
        if (!overlay->AboveCanvases()) overlay->DrawOverlay(list, width, height);

    for (const UiElement& e : LayOut(width, height)) {
        // Remembers where this element's vertices start, so that Place turns its image and text
        // together and leaves earlier elements alone.
        const size_t first = list.Vertices().size();
        if (e.image) {
            QuadStyle style;
            style.shape = e.image->Shape();
            style.fill = e.image->fillMethod;
            style.fillOrigin = e.image->fillOrigin;
            style.fillAmount = e.image->fillAmount;
            // The corner radius grows with the canvas: 8 pixels at scale 1, 16 at scale 2.
            style.cornerRadius = 8 * e.scale;
            list.AddQuad(e.rect, e.image->DrawColor(), style);
        }
        if (e.text && !e.text->text.empty())
            list.AddText(e.rect, e.text->text, static_cast<float>(e.text->fontSize) * e.scale, e.text->color, e.text->alignment,
                         e.text->wrap);
        list.Place(first, e.placement);
    }

    // Labels are drawn in OnGui, after this frame's render: paint the previous frame's.
    if (ImmediateGui::LabelsFrame() >= Time::FrameCount() - 1) {
        // Labels drawn in frame 41 are still painted in frame 42, but are gone in frame 43 unless
        // drawn again.
        for (const GuiLabel& l : ImmediateGui::Labels()) {
            // Flips from top-left to bottom-left origin: on a screen 600 high, a label at y 10
            // with height 20 gets its bottom edge at 570.
            const Rect r{l.rect.x, static_cast<float>(height) - l.rect.y - l.rect.height, l.rect.width, l.rect.height};
            list.AddText(r, l.text, static_cast<float>(l.style.fontSize), l.style.textColor, l.style.alignment, l.style.wordWrap);
        }
    }

    // Drawn last so that these overlays lie over the canvases and the labels.
    for (IUiOverlay* overlay : UiOverlays())
        if (overlay->AboveCanvases()) overlay->DrawOverlay(list, width, height);
}

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>();
    registry.Register<UiTransform>();
    registry.Register<Image>();
    registry.Register<Text>();
    registry.Register<Button>();
}

}  // namespace tf
