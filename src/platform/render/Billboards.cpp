/*
 * Collects one frame's billboards and lines in per-run state, while the producer list is static
 * and outlives runs. Game code appends first, RunProducers appends the producers' share after it,
 * and Clear readies the next frame.
 */
#include "platform/render/Billboards.h"

#include <algorithm>
#include <vector>

#include "platform/core/Runtime.h"

namespace tf {

namespace {

struct Frame : RunState {
    std::vector<Billboard> billboards;
    std::vector<WorldLine> lines;
    bool produced = false;                // producers ran in this frame
    size_t billboardsAdded = 0, linesAdded = 0;  // what game code added before they ran
};
Frame& F() { return PerRun<Frame>(); }

std::vector<Billboards::Producer>& Producers() {
    static std::vector<Billboards::Producer> producers;
    return producers;
}

}  // namespace

void Billboards::Add(const Billboard& billboard) { F().billboards.push_back(billboard); }
void Billboards::AddLine(const WorldLine& line) { F().lines.push_back(line); }

void Billboards::AddProducer(Producer producer) {
    if (producer && std::find(Producers().begin(), Producers().end(), producer) == Producers().end()) Producers().push_back(producer);
}
void Billboards::RemoveProducer(Producer producer) { std::erase(Producers(), producer); }

void Billboards::RunProducers() {
    Frame& f = F();
    if (f.produced) {
        // With 3 billboards from game code and 5 produced, a second run cuts 8 back to 3 before
        // producing again.
        f.billboards.resize(f.billboardsAdded);
        f.lines.resize(f.linesAdded);
    }
    f.produced = true;
    f.billboardsAdded = f.billboards.size();
    f.linesAdded = f.lines.size();
    // Indexing with a fresh size each pass keeps the loop valid if a producer registers another,
    // which then runs too.
    for (size_t i = 0; i < Producers().size(); ++i) Producers()[i]();
}

std::span<const Billboard> Billboards::Current() { return F().billboards; }
std::span<const WorldLine> Billboards::Lines() { return F().lines; }

void Billboards::Clear() {
    Frame& f = F();
    f.billboards.clear();
    f.lines.clear();
    // Otherwise the next run would resize to this frame's counts.
    f.produced = false;
}

}  // namespace tf
