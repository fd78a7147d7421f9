#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

namespace {

using namespace tf;

AudioClipPtr Tone(float seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * 48000));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.2f * static_cast<float>((i % 100) / 50.0 - 1.0);
    return AudioClip::FromFloat("tone", 1, 48000, std::move(s));
}

// The engine's part of a game frame: 32 playing 3D voices whose objects moved, a moving listener,
// then the frame update that sends it all to the device and reaps finished one-shots.
void FrameUpdate(benchmark::State& state, AudioDevice device) {
    AudioEngineSettings settings;
    settings.device = device;
    AudioEngine engine(settings);
    if (engine.Device() != device) {
        state.SkipWithError("device not available");
        return;
    }
    const AudioClipPtr clip = Tone(2.0f);
    std::vector<std::unique_ptr<AudioVoice>> voices;
    for (int i = 0; i < 32; ++i) {
        auto v = engine.CreateVoice();
        v->SetClip(clip);
        v->SetLoop(true);
        v->SetSpatial({1, 1, 100, i % 2 ? AudioRolloff::Linear : AudioRolloff::Logarithmic});
        v->Play();
        voices.push_back(std::move(v));
    }
    std::vector<float> mix(2 * 800);  // one 60 Hz frame of loopback output
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        for (size_t i = 0; i < voices.size(); ++i) voices[i]->SetPosition({10.0f * std::sin(t + i), 0, 5.0f + i});
        engine.SetListener({std::sin(t), 0, 0}, Quat(1, 0, 0, 0));
        engine.Update(1.0f / 60);
        state.PauseTiming();
        engine.Render(mix);  // the device's mixing is not the game thread's cost
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(FrameUpdate, null, AudioDevice::Null)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FrameUpdate, loopback, AudioDevice::Loopback)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FrameUpdate, default_output, AudioDevice::Default)->Unit(benchmark::kMicrosecond);

// The same through the components: the audio subsystem's end-of-frame work for 32 playing
// AudioSources on moving objects and a listener on a moving camera.
void SubsystemFrameEnd(benchmark::State& state) {
    Runtime runtime(RuntimeOptions{.fixedFrameDuration = 1.0f / 60});
    AudioEngineSettings settings;
    settings.device = AudioDevice::Loopback;
    AudioSystem& system = runtime.AddSubsystem(std::make_unique<AudioSystem>(settings));
    const AudioClipPtr clip = Tone(2.0f);
    std::vector<Transform*> movers;
    for (int i = 0; i < 32; ++i) {
        auto* source = runtime.CreateObject("source").AddComponent<AudioSource>();
        source->SetClip(clip);
        source->SetLoop(true);
        source->SetSpatialBlend(1);
        source->Play();
        movers.push_back(&source->GetTransform());
    }
    SceneObject& camera = runtime.CreateObject("camera");
    camera.AddComponent<AudioListener>();
    std::vector<float> mix(2 * 800);
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        for (size_t i = 0; i < movers.size(); ++i) movers[i]->SetPosition({10.0f * std::sin(t + i), 0, 5.0f + i});
        camera.GetTransform().SetPosition({std::sin(t), 0, 0});
        system.OnFrameEnd();
        state.PauseTiming();
        system.Engine().Render(mix);
        state.ResumeTiming();
    }
}
BENCHMARK(SubsystemFrameEnd)->Unit(benchmark::kMicrosecond);

// How long each catalogue clip takes to synthesise (paid once, on first use).
void Synthesize(benchmark::State& state, std::string name) {
    for (auto _ : state) benchmark::DoNotOptimize(AudioClips::Synthesize(name));
}

const int kRegistered = [] {
    for (std::string_view name : AudioClips::Names())
        benchmark::RegisterBenchmark(("Synthesize/" + std::string(name)).c_str(), Synthesize, std::string(name))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    return 0;
}();

}  // namespace
