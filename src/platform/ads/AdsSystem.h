#pragma once
// The runtime subsystem of the ad SDKs: once a frame, in the background-operations phase, it
// updates the current SDK of each network (posted actions run, simulators advance by the frame's
// unscaled duration). It also adds the "ads" section to the state dump while it exists.

#include <string_view>

#include "platform/core/Subsystem.h"

namespace tf {

class Runtime;

class AdsSystem final : public Subsystem {
public:
    AdsSystem();
    ~AdsSystem() override;

    std::string_view Name() const override { return "ads"; }
    void OnBackground() override;

    /// The runtime's ads subsystem, added on first use.
    static AdsSystem& Of(Runtime& runtime);
    /// Adds the subsystem to the current runtime, if there is one (the SDKs call it when work starts).
    static void EnsurePump();

private:
    int m_DumpSection = 0;
};

}  // namespace tf
