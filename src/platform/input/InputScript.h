#pragma once
// Input scripts: recorded or authored input, played back frame by frame through the same queue a
// person's touches take. Format (docs/command-line.md):
//   {"events": [{"frame": 10, "touch": "down", "id": 0, "x": 100, "y": 200},
//               {"frame": 12, "touch": "move", "id": 0, "x": 150, "y": 200},
//               {"frame": 20, "touch": "up", "id": 0},
//               {"frame": 5, "axis": "Horizontal", "value": 1},
//               {"frame": 30, "key": "back"}]}

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Subsystem.h"

namespace tf {

struct InputEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, Axis, Back } kind = Kind::TouchDown;
    long frame = 0;
    int finger = 0;
    Vec2 position{0};
    std::string axis;
    float value = 0;
};

class InputScript : public Subsystem {
public:
    /// Throws SceneError naming the file and the event ("events[3].x") for a bad script.
    static std::unique_ptr<InputScript> Load(const std::filesystem::path& file);
    static std::unique_ptr<InputScript> Parse(const std::string& text, const std::string& label);

    std::string_view Name() const override { return "input script"; }
    void OnInput() override;
    const std::vector<InputEvent>& Events() const { return m_Events; }

private:
    std::vector<InputEvent> m_Events;  // sorted by frame, stable
    size_t m_Next = 0;
};

}  // namespace tf
