#pragma once
// The clip catalogue: every named clip the game and its scenes use, synthesised in code.
//
// Clips are made by deterministic DSP (same samples on every run and machine), on first use, and
// then shared for the rest of the run, so start-up and scene loads pay only for what is played. Loops (music and
// ambiences) are periodic by construction: every generator and effect wraps at the loop length,
// so the last sample runs into the first without a click.

#include <span>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace tf {

class AudioClips {
public:
    /// Every clip name, in catalogue order.
    static std::span<const std::string_view> Names();
    /// The clip `name`, shared for the run; null for an unknown name. Its samples are synthesised
    /// when first used (played, measured), not here. Safe to call from any thread.
    static AudioClipPtr Get(std::string_view name);
    /// Synthesises `name` afresh, bypassing the cache; null for an unknown name (tools, benchmarks).
    static AudioClipPtr Synthesize(std::string_view name);
    /// Whether the clip is made to loop (music and ambiences).
    static bool IsLoop(std::string_view name);
    /// Output rate of every synthesised clip.
    static constexpr int SampleRate = 44100;
};

}  // namespace tf
