// The input-script parser on any text: a bad script must come back as a SceneError, and a script
// it accepts must hold events in frame order, each at frame 1 or later, with finite positions.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/scene/SceneFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tf::Log::SetEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<tf::InputScript> script;
    try {
        script = tf::InputScript::Parse(text, "fuzz.json");
    } catch (const tf::SceneError&) {
        return 0;
    }
    long previous = 1;
    for (const tf::InputEvent& e : script->Events()) {
        if (e.frame < previous || !std::isfinite(e.position.x) || !std::isfinite(e.position.y) || !std::isfinite(e.value))
            std::abort();
        previous = e.frame;
    }
    return 0;
}
