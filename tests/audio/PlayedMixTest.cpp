// Played levels' mix, heard through the loopback device: the bot plays the shipped gameplay
// scene's four hunting levels of mode 0; the sum keeps its headroom all the way, and every kind of
// prey is heard at its kill's frame. With TIDEFANG_MIX_WAV set, the mix is also written there as a
// WAV file (32-bit float stereo) to listen to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/HeadlessRun.h"
#include "foundation/GameData.h"
#include "gameplay/SharkStats.h"
#include "platform/ads/AdsSystem.h"
#include "platform/audio/AudioClips.h"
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

struct Kill {
    Species kind;
    long frame;  // the frame the tally rose in; its block of the mix is that frame's sound
};

struct PlayedMix {
    std::vector<float> stereo;
    std::vector<Kill> kills;
    std::size_t clears = 0;
};

// The bot through mode 0's hunting levels (level 1 to the last Next), every frame's block kept.
PlayedMix PlayModeZero() {
    PlayedMix out;
    TempDir dir;
    std::string error;
    EXPECT_TRUE(tidefang::StoreSelection(dir.Path(), 0, 1, error)) << error;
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
        EXPECT_EQ(system.Engine().Device(), tf::AudioDevice::Loopback);
        tf::AdsSystem::Of(runtime);
        runtime.LoadSceneNow(tf::Settings::AssetsDir() / "scenes" / "GamePlay.json", "GamePlay", 5);

        std::vector<float> block(2 * kRate / kFps);
        std::vector<int> seen;
        const SharkStats* stats = nullptr;
        for (long frame = 0; frame < 400 * kFps && bot.Clears().size() < 4; ++frame) {
            runtime.Frame();
            if (!system.Engine().Render(block)) {
                ADD_FAILURE() << "the loopback device stopped";
                break;
            }
            out.stereo.insert(out.stereo.end(), block.begin(), block.end());
            // Each level's scene brings a fresh tally, counted from zero.
            if (const SharkStats* now = runtime.FindFirst<SharkStats>(); now != stats) stats = now, seen.clear();
            if (!stats) continue;
            seen.resize(stats->speciesData.size(), 0);
            for (std::size_t i = 0; i < seen.size(); ++i)
                for (; seen[i] < stats->speciesData[i].KillCount; ++seen[i]) out.kills.push_back({stats->speciesData[i].SpeciesType, frame});
        }
        out.clears = bot.Clears().size();
        runtime.Shutdown();
    }
    tf::Prefs::Close();
    GameData::Unload();
    return out;
}

TEST(PlayedMix, TheHuntingLevelsKeepTheirHeadroom) {
    const PlayedMix played = PlayModeZero();
    if (const char* wav = std::getenv("TIDEFANG_MIX_WAV")) WriteWav(wav, played.stereo);
    EXPECT_EQ(played.clears, 4u) << "the bot did not clear the hunting levels";
    double peak = 0;
    for (const float s : played.stereo) peak = std::max(peak, static_cast<double>(std::abs(s)));
    RecordProperty("peak", std::to_string(peak));
    std::printf("played mix: %.1f s, peak %.3f\n", static_cast<double>(played.stereo.size()) / 2 / kRate, peak);
    EXPECT_LE(peak, tf::MasterLimiter::DefaultCeiling + 1e-6);
    EXPECT_GT(peak, 0.05) << "the level was heard";
}

std::string NameOf(Species kind) { return TfEnumNames(kind)[static_cast<std::size_t>(kind)]; }

constexpr int kLowRate = 8000;  // the comparison's rate: enough for the clips' body, cheap to search

// `clip` as the mix would hold it played at `pitch`, mono at kLowRate (box-filtered).
std::vector<float> AsPlayed(const tf::AudioClip& clip, float pitch, double seconds) {
    const double step = pitch * clip.SampleRate() / double(kLowRate);
    std::vector<float> out;
    for (double at = 0; at + step < double(clip.Frames()) && out.size() < seconds * kLowRate; at += step) {
        double sum = 0;
        int n = 0;
        for (auto i = static_cast<std::size_t>(at); i < static_cast<std::size_t>(at + step); ++i, ++n) sum += clip.Sample(i, 0);
        out.push_back(static_cast<float>(sum / std::max(n, 1)));
    }
    return out;
}

std::vector<float> MonoLow(const std::vector<float>& stereo) {
    constexpr int kStep = kRate / kLowRate;
    std::vector<float> out(stereo.size() / 2 / kStep);
    for (std::size_t j = 0; j < out.size(); ++j) {
        double sum = 0;
        for (int k = 0; k < kStep; ++k) sum += stereo[(j * kStep + k) * 2] + stereo[(j * kStep + k) * 2 + 1];
        out[j] = static_cast<float>(sum / kStep);
    }
    return out;
}

// Where within `window` seconds of `seconds` the mix holds `clip` best: the start (seconds) and the
// normalised correlation there (1: the clip alone).
std::pair<double, double> Find(const std::vector<float>& mix, const std::vector<float>& clip, double seconds, double window) {
    double clipNorm = 0;
    for (float v : clip) clipNorm += double(v) * v;
    std::pair<double, double> best{0, -1};
    const long from = static_cast<long>((seconds - window) * kLowRate), to = static_cast<long>((seconds + window) * kLowRate);
    for (long at = std::max(0L, from); at < to && at + static_cast<long>(clip.size()) < static_cast<long>(mix.size()); ++at) {
        double dot = 0, norm = 0;
        for (std::size_t i = 0; i < clip.size(); ++i) {
            const double m = mix[static_cast<std::size_t>(at) + i];
            dot += m * clip[i];
            norm += m * m;
        }
        const double c = dot / std::sqrt(std::max(norm * clipNorm, 1e-12));
        if (c > best.second) best = {double(at) / kLowRate, c};
    }
    return best;
}

// Each kind of prey answers its death with its own clip, found in the mix where the kill happened:
// the gulp of a fish (the blood's), a swimmer's splash, the boat's crunch, the boss's heavy hit.
TEST(PlayedMix, EveryKindOfPreyIsHeardAtItsKill) {
    const PlayedMix played = PlayModeZero();
    ASSERT_EQ(played.clears, 4u);
    const std::vector<float> mix = MonoLow(played.stereo);
    const struct {
        Species kind;
        const char* clip;
        float pitch;  // as the scene plays it
    } answers[] = {{Species::Fish, "DrinkWater", 0.7f},
                   {Species::Human, "SwimmerSplash", 1},
                   {Species::BoatWithEnemy, "BoatCrunch", 1},
                   {Species::MainBoss, "BossHit", 1}};
    for (const auto& a : answers) {
        SCOPED_TRACE(NameOf(a.kind));
        const std::vector<float> clip = AsPlayed(*tf::AudioClips::Get(a.clip), a.pitch, 0.35);
        int count = 0;
        std::string found;
        for (const Kill& k : played.kills) {
            if (k.kind != a.kind) continue;
            ++count;
            const double t = static_cast<double>(k.frame) / kFps;
            // Within two frames of the kill: the clip starts with the death, not somewhere near it.
            const auto [at, match] = Find(mix, clip, t, 0.035);
            char line[96];
            std::snprintf(line, sizeof line, " frame %ld: %s at %+.0f ms (match %.2f);", k.frame, a.clip, (at - t) * 1000, match);
            found += line;
            EXPECT_GT(match, 0.2) << line;
        }
        std::printf("%s:%s\n", NameOf(a.kind).c_str(), found.c_str());
        RecordProperty(NameOf(a.kind), found);
        EXPECT_GT(count, 0);
    }
}

}  // namespace
}  // namespace tftest
