#pragma once
// The audio engine as a runtime subsystem: at the end of every frame it moves each AudioSource's
// voice to its object, places the listener at the active AudioListener, and updates the engine
// with the frame's unscaled duration (sound keeps playing while game time is paused).

#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Subsystem.h"

namespace tf {

class AudioListener;
class AudioSource;
class ComponentRegistry;
class Runtime;

class AudioSystem final : public Subsystem {
public:
    explicit AudioSystem(const AudioEngineSettings& settings = {});
    ~AudioSystem() override;

    std::string_view Name() const override { return "audio"; }
    void OnFrameEnd() override;
    void OnShutdown() override;

    AudioEngine& Engine() { return *m_Engine; }

    /// The runtime's audio system; a runtime without one gets a null-device system (headless
    /// runs and tests need not set one up).
    static AudioSystem& Of(Runtime& runtime);
    /// Registers AudioSource and AudioListener for scene files.
    static void RegisterComponents(ComponentRegistry& registry);

    /// The listener in use: the one enabled last that is still enabled; null when there is none.
    AudioListener* ActiveListener() const { return m_Listeners.empty() ? nullptr : m_Listeners.back(); }

private:
    friend class AudioSource;
    friend class AudioListener;
    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    void Add(AudioListener* listener);
    void Remove(AudioListener* listener);
    void Detach();

    std::unique_ptr<AudioEngine> m_Engine;
    std::vector<AudioSource*> m_Sources;
    std::vector<AudioListener*> m_Listeners;
};

}  // namespace tf
