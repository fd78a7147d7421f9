/*
 * Holds the current SDK of each network and drives both from the frame loop. Current creates a
 * simulator on first need and SetCurrent replaces the SDK; both slots share one mutex, and callers
 * get a shared pointer, so a replaced SDK lives until its last user lets go. The subsystem updates
 * whichever SDKs are current in each background phase.
 */
#include "platform/ads/AdsSystem.h"

#include <memory>
#include <mutex>

#include "platform/ads/PrimaryAdSimulator.h"
#include "platform/ads/SecondaryAdSimulator.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/scene/Dump.h"

namespace tf {

namespace {

std::mutex& CurrentMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<PrimaryAdSdk>& PrimarySlot() {
    static std::shared_ptr<PrimaryAdSdk> sdk;
    return sdk;
}
std::shared_ptr<SecondaryAdSdk>& SecondarySlot() {
    static std::shared_ptr<SecondaryAdSdk> sdk;
    return sdk;
}

}  // namespace

std::shared_ptr<PrimaryAdSdk> PrimaryAdSdk::Current() {
    std::lock_guard lock(CurrentMutex());
    if (!PrimarySlot()) PrimarySlot() = std::make_shared<PrimaryAdSimulator>();
    return PrimarySlot();
}

// Null is accepted: the next call of Current then makes a default simulator.
void PrimaryAdSdk::SetCurrent(std::shared_ptr<PrimaryAdSdk> sdk) {
    std::shared_ptr<PrimaryAdSdk> previous;  // released outside the lock: its worker may be joined
    {
        std::lock_guard lock(CurrentMutex());
        previous = std::exchange(PrimarySlot(), std::move(sdk));
    }
}

std::shared_ptr<SecondaryAdSdk> SecondaryAdSdk::Current() {
    std::lock_guard lock(CurrentMutex());
    if (!SecondarySlot()) SecondarySlot() = std::make_shared<SecondaryAdSimulator>();
    return SecondarySlot();
}

void SecondaryAdSdk::SetCurrent(std::shared_ptr<SecondaryAdSdk> sdk) {
    // Also released after the lock, since a handler still running in the old SDK may itself call
    // Current and need the mutex.
    std::shared_ptr<SecondaryAdSdk> previous;
    {
        std::lock_guard lock(CurrentMutex());
        previous = std::exchange(SecondarySlot(), std::move(sdk));
    }
}

AdsSystem::AdsSystem() {
    m_DumpSection = AddDumpSection("ads", [] {
        Json out = Json::object();
        if (auto p = std::dynamic_pointer_cast<PrimaryAdSimulator>(PrimaryAdSdk::Current())) out["primary"] = p->State();
        if (auto s = std::dynamic_pointer_cast<SecondaryAdSimulator>(SecondaryAdSdk::Current()))
            out["secondary"] = s->State();
        return out;
    });
}

AdsSystem::~AdsSystem() { RemoveDumpSection(m_DumpSection); }

void AdsSystem::OnBackground() {
    const float dt = Time::UnscaledDeltaTime();
    // The temporary shared pointer keeps the SDK alive through its Update, even if a posted action
    // calls SetCurrent.
    PrimaryAdSdk::Current()->Update(dt);
    SecondaryAdSdk::Current()->Update(dt);
}

AdsSystem& AdsSystem::Of(Runtime& runtime) {
    if (AdsSystem* system = runtime.GetSubsystem<AdsSystem>()) return *system;
    return runtime.AddSubsystem(std::make_unique<AdsSystem>());
}

// Calling it again adds nothing, since Of finds the existing subsystem.
void AdsSystem::EnsurePump() {
    if (Runtime::Exists()) Of(Runtime::Current());
}

}  // namespace tf
