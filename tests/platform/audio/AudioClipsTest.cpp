/*
 * Checks the built-in clip catalogue and the clip object behind it. Names must be distinct and
 * lead to one shared clip each, synthesis must repeat exactly, and every channel of every clip
 * must meet limits on level, silence at the ends or smooth looping. ChannelOf and Rms turn a clip
 * into the plain sample lists those limits are measured on. The last test covers clips whose
 * samples are made on first use, even when several threads ask at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioClips.h"

namespace tf {
namespace {

std::vector<float> ChannelOf(const AudioClip& clip, int channel) {
    std::vector<float> s(clip.Frames());
    for (size_t i = 0; i < s.size(); ++i) s[i] = clip.Sample(i, channel);
    return s;
}

// Covers the half-open range from..to, so to must be greater than from; an empty range would
// divide 0 by 0. Summing in double keeps small squares from being lost over long clips.
double Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

TEST(AudioClips, CatalogueNamesEveryClipOnceAndCachesIt) {
    const auto names = AudioClips::Names();
    // Stops the test on a wrong count, because the fixed indexes below reach up to 23.
    ASSERT_EQ(names.size(), 24u);
    EXPECT_EQ(names[0], "MainMenu");
    EXPECT_EQ(names[3], "UIClick");
    EXPECT_EQ(names[19], "LampHeadShot");
    EXPECT_EQ(names[23], "BossHit");
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]);

    const AudioClipPtr click = AudioClips::Get("UIClick");
    ASSERT_TRUE(click);
    EXPECT_EQ(AudioClips::Get("UIClick"), click) << "made once per run";
    EXPECT_EQ(AudioClips::Get("NoSuchClip"), nullptr);
    EXPECT_EQ(AudioClips::Synthesize("NoSuchClip"), nullptr);
    EXPECT_FALSE(AudioClips::IsLoop("NoSuchClip"));
    for (const char* loop : {"MainMenu", "UnderWaterLoop", "AboveWaterLoop"}) EXPECT_TRUE(AudioClips::IsLoop(loop));
    EXPECT_FALSE(AudioClips::IsLoop("UIClick"));
}

TEST(AudioClips, SynthesisIsDeterministic) {
    for (const char* name : {"UIClick", "UnderWaterLoop"}) {
        // Calls Synthesize and not Get: Get hands out one cached clip, and comparing that with
        // itself would prove nothing.
        const AudioClipPtr a = AudioClips::Synthesize(name), b = AudioClips::Synthesize(name);
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(std::ranges::equal(a->Int16Data(), b->Int16Data())) << name;
    }
}

// Every clip: sensible format and level; effects begin and end in silence; loops wrap with a step
// no larger than the clip's ordinary steps and without a change of level at the seam.
TEST(AudioClips, EveryClipIsCleanAndLoopsAreSeamless) {
    for (std::string_view name : AudioClips::Names()) {
        SCOPED_TRACE(std::string(name));
        const AudioClipPtr clip = AudioClips::Get(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->SampleRate(), AudioClips::SampleRate);
        const bool loop = AudioClips::IsLoop(name);
        EXPECT_GT(clip->Length(), loop ? 1.9f : 0.04f);
        EXPECT_LT(clip->Length(), 30.0f);
        for (int c = 0; c < clip->Channels(); ++c) {
            const std::vector<float> s = ChannelOf(*clip, c);
            const size_t n = s.size();
            double peak = 0;
            std::vector<double> steps;
            for (size_t i = 0; i < n; ++i) {
                peak = std::max(peak, double(std::fabs(s[i])));
                if (i) steps.push_back(std::fabs(s[i] - s[i - 1]));
            }
            EXPECT_LE(peak, 0.95) << "headroom";
            EXPECT_GE(peak, 0.5) << "normalised";
            EXPECT_GT(Rms(s, 0, n), 0.02) << "audible";
            if (!loop) {
                // An effect that started or stopped away from zero would click. The loop checks
                // below do not apply to effects, hence the continue.
                EXPECT_LT(std::fabs(s.front()), 1e-3);
                EXPECT_LT(std::fabs(s.back()), 1e-3);
                continue;
            }
            // Takes the 99.9th percentile step, for example index 95,904 of 96,000, so one stray
            // jump inside the clip cannot raise the limit. nth_element reorders steps, which
            // therefore no longer follow time afterwards.
            const auto nth = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000);
            std::nth_element(steps.begin(), nth, steps.end());
            const double typical = *nth;
            // The step heard when playback jumps from the last sample back to the first.
            const double wrap = std::fabs(s.front() - s.back());
            EXPECT_LE(wrap, typical) << "wrap step " << wrap << " typical " << typical;
            // A loop faded out and in again would go quiet around its seam.
            const size_t w = AudioClips::SampleRate / 20;
            // Averages the squares of the last and first 50 ms, which gives the level of the 100
            // ms heard across the seam.
            const double seam = std::sqrt((Rms(s, n - w, n) * Rms(s, n - w, n) + Rms(s, 0, w) * Rms(s, 0, w)) / 2);
            EXPECT_GT(seam, 0.15 * Rms(s, 0, n)) << "no dip at the seam";
        }
    }
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

TEST(AudioClip, ADeferredClipIsMadeOnceOnFirstUse) {
    // Atomic because the maker may run on any of the reader threads below.
    std::atomic<int> made{0};
    AudioClipPtr clip = AudioClip::Deferred("later", [&] {
        ++made;
        return AudioClip::FromFloat("later", 1, 8000, std::vector<float>(800, 0.25f));
    });
    EXPECT_EQ(clip->Name(), "later");
    EXPECT_FALSE(clip->IsMade());
    EXPECT_EQ(made, 0) << "naming a clip costs nothing";
    std::vector<std::thread> readers;
    // All four threads race to be the first user. Each must see the finished 800 frames, while the
    // maker runs once.
    for (int i = 0; i < 4; ++i) readers.emplace_back([&] { EXPECT_EQ(clip->Frames(), 800u); });
    for (auto& t : readers) t.join();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(clip->IsMade());
    // 800 frames at 8000 per second.
    EXPECT_FLOAT_EQ(clip->Length(), 0.1f);
    EXPECT_FLOAT_EQ(clip->Sample(10, 0), 0.25f);
    EXPECT_EQ(AudioClips::Get("UIClick"), AudioClips::Get("UIClick")) << "the catalogue shares one clip per name";
}

}  // namespace
}  // namespace tf
