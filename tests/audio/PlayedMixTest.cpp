// Played levels' mix, heard through the loopback device: the bot plays the shipped gameplay
// scene's four hunting levels of mode 0 and the sum keeps its headroom all the way. With TIDEFANG_MIX_WAV
// set, the mix is also written there as a WAV file (32-bit float stereo) to listen to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "app/Autoplay.h"
#include "app/HeadlessRun.h"
#include "foundation/GameData.h"
#include "platform/ads/AdsSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MasterLimiter.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"

namespace tftest {
namespace {

constexpr int kRate = 48000;
constexpr int kFps = 60;

void WriteWav(const char* path, const std::vector<float>& stereo) {
    std::ofstream out(path, std::ios::binary);
    const auto put = [&](auto v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); };
    const auto bytes = static_cast<std::uint32_t>(stereo.size() * sizeof(float));
    out.write("RIFF", 4);
    put(std::uint32_t{36 + bytes});
    out.write("WAVEfmt ", 8);
    put(std::uint32_t{16});
    put(std::uint16_t{3});  // IEEE float
    put(std::uint16_t{2});
    put(std::uint32_t{kRate});
    put(std::uint32_t{kRate * 2 * 4});
    put(std::uint16_t{8});
    put(std::uint16_t{32});
    out.write("data", 4);
    put(bytes);
    out.write(reinterpret_cast<const char*>(stereo.data()), bytes);
}

TEST(PlayedMix, TheHuntingLevelsKeepTheirHeadroom) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(tidefang::StoreSelection(dir.Path(), 0, 1, error)) << error;
    tidefang::PrepareHeadlessRun(7);
    tf::Prefs::Open(dir.Path());
    {
        tf::RuntimeOptions options;
        options.fixedFrameDuration = 1.0f / kFps;
        tf::Runtime runtime(options);
        auto& bot = runtime.AddSubsystem(std::make_unique<tidefang::Autoplay>());
        runtime.AddSubsystem(std::make_unique<tf::PhysicsSubsystem>());
        tf::AudioEngineSettings audio;
        audio.device = tf::AudioDevice::Loopback;
        audio.loopbackSampleRate = kRate;
        auto& system = runtime.AddSubsystem(std::make_unique<tf::AudioSystem>(audio));
        ASSERT_EQ(system.Engine().Device(), tf::AudioDevice::Loopback);
        tf::AdsSystem::Of(runtime);
        runtime.LoadSceneNow(tf::Settings::AssetsDir() / "scenes" / "GamePlay.json", "GamePlay", 5);

        std::vector<float> mix, block(2 * kRate / kFps);
        double peak = 0;
        for (int frame = 0; frame < 400 * kFps && bot.Clears().size() < 4; ++frame) {
            runtime.Frame();
            ASSERT_TRUE(system.Engine().Render(block));
            for (const float s : block) peak = std::max(peak, static_cast<double>(std::abs(s)));
            mix.insert(mix.end(), block.begin(), block.end());
        }
        if (const char* wav = std::getenv("TIDEFANG_MIX_WAV")) WriteWav(wav, mix);
        EXPECT_EQ(bot.Clears().size(), 4u) << "the bot did not clear the hunting levels";
        RecordProperty("peak", std::to_string(peak));
        std::printf("played mix: %.1f s, peak %.3f\n", static_cast<double>(mix.size()) / 2 / kRate, peak);
        EXPECT_LE(peak, tf::MasterLimiter::DefaultCeiling + 1e-6);
        EXPECT_GT(peak, 0.05) << "the level was heard";
        runtime.Shutdown();
    }
    tf::Prefs::Close();
    GameData::Unload();
}

}  // namespace
}  // namespace tftest
