#include "platform/render/Billboards.h"

#include <vector>

namespace tf {

namespace {
struct State {
    std::vector<Billboard> list;
    Billboards::Producer producer = nullptr;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void Billboards::Add(const Billboard& billboard) { S().list.push_back(billboard); }
void Billboards::SetProducer(Producer producer) { S().producer = producer; }
void Billboards::RunProducer() {
    if (S().producer) S().producer();
}
std::span<const Billboard> Billboards::Current() { return S().list; }
void Billboards::Clear() { S().list.clear(); }

}  // namespace tf
