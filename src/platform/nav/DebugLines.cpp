/*
 * Hands DebugDraw's live lines to Billboards through a producer callback, which ShowDebugLines
 * registers for whoever renders.
 */
#include "platform/nav/DebugLines.h"

#include "platform/nav/DebugDraw.h"
#include "platform/render/Billboards.h"

namespace tf {

namespace {
void ProduceLines() {
    for (const DebugLine& l : DebugDraw::Lines()) Billboards::AddLine({l.from, l.to, l.color});
}
}  // namespace

void ShowDebugLines() { Billboards::AddProducer(&ProduceLines); }

}  // namespace tf
