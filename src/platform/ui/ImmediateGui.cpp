/*
 * Keeps a frame's labels in a per-run store whose slots are reused. The first Label call of a new
 * frame resets the count, so a frame that draws none leaves the earlier labels and their frame
 * number in place.
 */
#include "platform/ui/ImmediateGui.h"

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace tf {

namespace {
struct LabelStore : RunState {
    std::vector<GuiLabel> entries;  // grows, never shrinks: strings keep their capacity
    size_t count = 0;
    long frame = -1;
};
LabelStore& L() { return PerRun<LabelStore>(); }
}  // namespace

void ImmediateGui::Label(const Rect& rect, std::string_view text, const GuiStyle& style) {
    LabelStore& l = L();
    const long frame = Runtime::Exists() ? Time::FrameCount() : 0;
    if (frame != l.frame) {
        l.count = 0;
        l.frame = frame;
    }
    if (l.count == l.entries.size()) l.entries.emplace_back();
    GuiLabel& label = l.entries[l.count++];
    label.rect = rect;
    label.text.assign(text);
    label.style = style;
}

std::span<const GuiLabel> ImmediateGui::Labels() {
    const LabelStore& l = L();
    // Slots past count are leftovers. The span points into the store, so a Label call that grows
    // it invalidates the span.
    return {l.entries.data(), l.count};
}

long ImmediateGui::LabelsFrame() { return L().frame; }

void ImmediateGui::Clear() {
    L().count = 0;
    L().frame = -1;
}

}  // namespace tf
