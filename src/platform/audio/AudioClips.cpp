/*
 * Builds sound clips in code and hands them out by name. A lookup in a fixed table finds the
 * recipe function; the recipe allocates a stereo float buffer, renders tones, bells, noise sweeps
 * and noise beds into it, may add echo or reverb, and ends in a step that normalises the mix and
 * converts it to 16-bit PCM. Looping recipes depend on writes that wrap and on stateful passes
 * that warm up before they write. Cached lookups return a deferred clip at once and run the recipe
 * when its samples are first needed, while direct synthesis renders anew on each call.
 */
#include "platform/audio/AudioClips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Recipes are small scores of events (tones and filtered-noise sweeps) over continuous beds
// (filtered noise with slow modulation). For loops, events are written modulo the loop length,
// slow modulations complete whole cycles per loop, and stateful filters and the reverb run the
// loop twice and keep the second pass (their state at the wrap then matches the start), so every
// loop is periodic and wraps without a click.

namespace tf {
namespace {

constexpr int R = AudioClips::SampleRate;
constexpr double TwoPi = 6.283185307179586;
constexpr double Pi = TwoPi / 2;

struct Rng {
    std::uint32_t s;
    // Zero is a fixed point of the xor and shift steps and would yield 0 for ever, so a zero seed
    // is replaced by a non-zero constant.
    explicit Rng(std::uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Next() never returns 0 and stays below 2^32, so the result is above 0 and below 1. Casting
    // Uni() * 6 to int therefore gives 0 to 5, never 6.
    double Uni() { return Next() * (1.0 / 4294967296.0); }
    double Bi() { return 2 * Uni() - 1; }
    double Range(double a, double b) { return a + (b - a) * Uni(); }
};

// White noise in -1..1 addressed by sample index, so any stretch of it can be replayed.
inline double Noise(std::uint32_t seed, size_t i) {
    // The value depends only on the seed and the index, with no running state. That lets Periodic
    // play the end of a loop as a warm-up and then meet the same noise again in the written pass.
    // The result is at least -1 and below 1.
    std::uint32_t x = static_cast<std::uint32_t>(i) * 0x9E3779B1u ^ seed * 0x85EBCA77u;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x * (2.0 / 4294967296.0) - 1.0;
}

// One cycle of a sum of harmonics, read with linear interpolation; phases are in cycles.
class Wavetable {
public:
    // Tied to the bit split in At: 2048 = 2^11 matches the top 11 bits of the phase. Changing it
    // means changing the shift, the mask and the divisor there as well.
    static constexpr int Size = 2048;
    explicit Wavetable(std::initializer_list<float> harmonics) : m_Table(Size + 1) {
        // Runs to Size inclusive, so the table ends with an extra entry that repeats the start of
        // the cycle. At reads m_Table[i + 1], which for i = 2047 is that entry; without it the
        // read would pass the end.
        for (int i = 0; i <= Size; ++i) {
            double v = 0, h = 1;
            // h restarts at 1 for each table entry and rises with each listed amplitude, so a
            // position in the list is a harmonic number. A 0 must stay in the list to keep later
            // harmonics in place, as in Reed(). The sum is not normalised and may exceed 1.
            for (float a : harmonics) v += a * std::sin(TwoPi * h++ * i / Size);
            m_Table[static_cast<size_t>(i)] = static_cast<float>(v);
        }
    }
    float At(double cycles) const { return At(static_cast<std::uint32_t>(static_cast<std::int64_t>(cycles * 4294967296.0))); }
    /// Phase as a 32-bit fraction of a cycle: wraps by itself.
    float At(std::uint32_t phase) const {
        // The top 11 bits pick the entry and the low 21 bits, divided by 2^21, are the fraction
        // towards the next one. A quarter cycle is 0x40000000: i = 512 and f = 0, the peak of a
        // sine.
        const std::uint32_t i = phase >> 21;
        const float f = static_cast<float>(phase & 0x1FFFFF) * (1.0f / 2097152.0f);
        return m_Table[i] + (m_Table[i + 1] - m_Table[i]) * f;
    }

private:
    std::vector<float> m_Table;
};

const Wavetable& Sine() {
    static const Wavetable w{1};
    return w;
}
const Wavetable& Soft() {  // warm, mellow: pads and leads
    static const Wavetable w{1, 0.32f, 0.16f, 0.08f, 0.045f, 0.025f};
    return w;
}
const Wavetable& Reed() {  // odd harmonics: radio tune
    static const Wavetable w{1, 0, 0.33f, 0, 0.2f, 0, 0.14f, 0, 0.1f};
    return w;
}
const Wavetable& Buzz() {  // electric hum
    static const Wavetable w{1, 0.6f, 0.45f, 0.35f, 0.28f, 0.22f, 0.18f, 0.15f};
    return w;
}

// Equal-tempered pitch with note 69 at 440 Hz, so note 57 is an octave lower at 220 Hz. Fractions
// are allowed: MainMenu uses 0.06 of a semitone up and down to detune its pad voices.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A stereo (or mono: left only) buffer; loops wrap every write.
struct Buf {
    size_t n;
    // Decides more than the wrapping of writes: Periodic warms up its state only for loops, and
    // Finish centres a loop but fades the ends of a one-shot.
    bool loop;
    std::vector<float> l, r;
    Buf(size_t frames, bool isLoop) : n(frames), loop(isLoop), l(frames), r(frames) {}
    double Seconds() const { return double(n) / R; }
    void Add(size_t i, float vl, float vr) {
        if (loop)
            i %= n;
        else if (i >= n)
            return;
        l[i] += vl;
        r[i] += vr;
    }
    /// Where event frame `i` lands, for writers that walk forward one frame at a time.
    struct Cursor {
        Buf& b;
        size_t at;
        // Add does not check bounds, so callers test this before each write. In a one-shot it
        // turns false at the end and cuts the event off. In a loop the position returns to 0 and
        // it stays true, so an event's tail lands on the loop's beginning.
        bool Valid() const { return at < b.n; }
        void Add(float vl, float vr) {
            b.l[at] += vl;
            b.r[at] += vr;
            if (++at == b.n && b.loop) at = 0;
        }
    };
    Cursor At(size_t start) { return {*this, loop ? start % n : start}; }
};

// Equal-power panning: the angle runs from 0 at hard left to a quarter turn at hard right, so the
// squares of the two gains add up to 1. Centre gives about 0.707 on both sides. Finish keeps just
// the left side for a one-channel clip, so there a pan acts as a level: 0.5 leaves 0.383.
std::pair<float, float> Pan(float pan) {
    const double a = (std::clamp(pan, -1.0f, 1.0f) + 1) * Pi / 4;
    return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}

// Envelope: a smooth attack, then either an exponential decay (tau) or a hold and a cosine release.
struct Env {
    // Recipes fill these by position, all in seconds. A positive tau selects the decay and makes
    // hold and release irrelevant: {0.004, 0, 0, 0.018} is a 4 ms rise, then a fall to 37% every
    // 18 ms. With tau 0, {0.03, 0.3, 0.06, 0} rises, holds for 0.3 s and is silent from 0.39 s on.
    double attack = 0.005, hold = 0, release = 0.05, tau = 0;
    double At(double t) const {
        if (attack > 0 && t < attack) {
            // The squared sine has zero slope at both ends and reaches 1 at t = attack. Whichever
            // branch follows also starts from 1, so there is no step between the phases.
            const double s = std::sin(Pi / 2 * t / attack);
            return s * s;
        }
        const double u = t - attack;
        if (tau > 0) return std::exp(-u / tau);
        if (u < hold) return 1;
        // The floor on release avoids a division by zero when release is 0 and u has just reached
        // hold.
        const double q = (u - hold) / std::max(release, 1e-4);
        return q < 1 ? 0.5 * (1 + std::cos(Pi * q)) : 0;
    }
};

// start and dur must not be negative, since Render converts them to unsigned frame counts. dur
// alone sets the length: an envelope that has not ended by then is cut by the end fade.
struct Tone {
    double start = 0, dur = 1;
    // f1 = 0 or glide = 0 keeps the pitch at f0. After `glide` seconds the pitch stays at f1 for
    // the rest of the tone.
    double f0 = 440, f1 = 0, glide = 0;  // exponential glide to f1 over `glide` seconds
    double vibHz = 0, vibDepth = 0;      // vibrato depth as a fraction of the frequency
    Env env;
    const Wavetable* wave = nullptr;
    float amp = 1, pan = 0;
    // Needs f0 times the loop length to be a whole number, and an envelope that starts at full
    // gain and does not release within the loop. Otherwise phase or level jumps at the wrap.
    bool wholeLoop = false;  // spans a loop in whole cycles: no end fade, the wrap continues it
};

// Envelope and pitch change slowly: they are evaluated every Block frames and interpolated.
constexpr size_t Block = 16;

// Gain and pitch are computed exactly at both ends of a block and stepped linearly between them,
// which spares the exp and sin calls per frame. An attack shorter than 16 frames therefore becomes
// a straight ramp over one block. Output is added, so events may overlap.
void Render(Buf& b, const Tone& t) {
    const Wavetable& w = t.wave ? *t.wave : Sine();
    const auto [gl, gr] = Pan(t.pan);
    const size_t start = static_cast<size_t>(t.start * R), frames = static_cast<size_t>(t.dur * R);
    // Log ratio per second, so equal times give equal musical intervals. Going from 2300 to 1600
    // Hz in 0.01 s, the pitch at 5 ms is the geometric mean, about 1918 Hz, not 1950.
    const double ratio = t.f1 > 0 && t.glide > 0 ? std::log(t.f1 / t.f0) / t.glide : 0;
    auto gainAt = [&](size_t i) {
        const double s = double(i) / R;
        const double tail = t.wholeLoop ? 1.0 : std::clamp((t.dur - s) / 0.002, 0.0, 1.0);  // never cut mid-swing
        return t.amp * t.env.At(s) * tail;
    };
    auto stepAt = [&](size_t i) {
        const double s = double(i) / R;
        double f = ratio != 0 ? t.f0 * std::exp(ratio * std::min(s, t.glide)) : t.f0;
        // The vibrato grows from nothing over the first 0.3 s, which keeps the onset of a note
        // steady. It scales the frequency, so the swing is the same interval at any pitch.
        if (t.vibDepth > 0) f *= 1 + t.vibDepth * std::sin(TwoPi * t.vibHz * s) * std::min(1.0, s / 0.3);
        return f / R;
    };
    Buf::Cursor out = b.At(start);
    // Not reset between blocks, so a change of pitch bends the waveform without breaking it.
    // Overflow past 2^32 is the step into the next cycle.
    std::uint32_t phase = 0;
    double g0 = gainAt(0), f0 = stepAt(0);
    for (size_t i = 0; i < frames && out.Valid(); i += Block) {
        const size_t end = std::min(frames, i + Block);
        const double g1 = gainAt(end), f1 = stepAt(end);
        const float dg = static_cast<float>((g1 - g0) / double(end - i));
        const std::int64_t inc0 = static_cast<std::int64_t>(f0 * 4294967296.0);
        // Signed, because a falling pitch makes this negative and an unsigned division would give
        // a wrong step. Only the amount added to the phase is cut to 32 bits.
        const std::int64_t dinc = (static_cast<std::int64_t>(f1 * 4294967296.0) - inc0) / static_cast<std::int64_t>(end - i);
        float g = static_cast<float>(g0);
        std::int64_t inc = inc0;
        for (size_t k = i; k < end && out.Valid(); ++k, g += dg, inc += dinc) {
            phase += static_cast<std::uint32_t>(inc);
            const float v = g * w.At(phase);
            out.Add(v * gl, v * gr);
        }
        g0 = g1;
        f0 = f1;
    }
}

// Zero-delay-feedback state-variable filter.
struct Svf {
    double ic1 = 0, ic2 = 0, k = 1.4, a1 = 0, a2 = 0, a3 = 0;
    // Replaces the coefficients and leaves ic1 and ic2 alone, so the cutoff can move while sound
    // runs through the filter. The coefficients start at 0, so without a call here the low and
    // band outputs stay silent. The cutoff is capped at 0.45 of the sample rate because the
    // tangent grows without limit towards half of it. q must not be 0.
    void Set(double hz, double q) {
        const double g = std::tan(Pi * std::clamp(hz, 10.0, 0.45 * R) / R);
        k = 1 / q;
        a1 = 1 / (1 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    enum Mode { Low, Band, High };
    double Tick(double v0, Mode mode) {
        const double v3 = v0 - ic2, v1 = a1 * ic1 + a2 * v3, v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        // One step yields all three responses. The band output has a gain of q at its centre, so a
        // higher q is louder there as well as narrower.
        return mode == Low ? v2 : mode == Band ? v1 : v0 - k * v1 - v2;
    }
};

// f1 = 0 keeps the cutoff fixed. Noise is read from index 0 at the start of each event, so two
// events with the same seed carry the same noise. Recipes that render sweeps in a loop add the
// loop counter to the seed to keep them apart.
struct Sweep {
    double start = 0, dur = 0.2;
    double f0 = 1000, f1 = 0, q = 0.707;  // exponential cutoff sweep from f0 to f1 over the event
    Svf::Mode mode = Svf::Band;
    Env env;
    float amp = 1, pan = 0;
    std::uint32_t seed = 1;
};

// Works like the tone renderer, except that the sweep covers the whole of dur and the filter
// starts from rest for each event. The gain is interpolated inside a block, while the cutoff holds
// still for its 16 frames.
void Render(Buf& b, const Sweep& e) {
    Svf f;
    const auto [gl, gr] = Pan(e.pan);
    const size_t start = static_cast<size_t>(e.start * R), frames = static_cast<size_t>(e.dur * R);
    const double ratio = e.f1 > 0 ? std::log(e.f1 / e.f0) / e.dur : 0;
    auto gainAt = [&](size_t i) {
        const double s = double(i) / R;
        return e.amp * e.env.At(s) * std::clamp((e.dur - s) / 0.003, 0.0, 1.0);
    };
    Buf::Cursor out = b.At(start);
    double g0 = gainAt(0);
    for (size_t i = 0; i < frames && out.Valid(); i += Block) {
        const size_t end = std::min(frames, i + Block);
        f.Set(e.f0 * std::exp(ratio * double(i) / R), e.q);
        const double g1 = gainAt(end), dg = (g1 - g0) / double(end - i);
        double g = g0;
        for (size_t k = i; k < end && out.Valid(); ++k, g += dg) {
            const float v = static_cast<float>(g * f.Tick(Noise(e.seed, k), e.mode));
            out.Add(v * gl, v * gr);
        }
        g0 = g1;
    }
}

// Runs `step(i, write)` over every frame. For loops the last `warmSeconds` of the loop run first
// without writing, so state carried by `step` (filters, delays) arrives at frame 0 as it will
// leave the last frame: the wrap is seamless. `step` must see the same input for the same i.
template <class F>
void Periodic(const Buf& b, F&& step, double warmSeconds = 2.0) {
    // The min makes a loop shorter than the warm-up start at 0; without it the unsigned
    // subtraction would wrap to a huge index. One-shots skip the warm-up and start from silence.
    // warmSeconds has to outlast the memory of the state kept in step.
    if (b.loop)
        for (size_t i = b.n - std::min(b.n, static_cast<size_t>(warmSeconds * R)); i < b.n; ++i) step(i, false);
    for (size_t i = 0; i < b.n; ++i) step(i, true);
}

// Slow modulation that completes whole cycles per loop (the loop's length for `len`).
double Lfo(double t, double len, int cycles, double phase = 0) {
    // cycles is an integer so that the value at t = len equals the value at 0. phase is in cycles
    // too: 0.25 starts at the crest.
    return std::sin(TwoPi * (cycles * t / len + phase));
}

// Filtered noise over the whole buffer, cutoff and gain varying with time; one channel (0, 1) or
// both (-1, independent noise per side).
template <class Cutoff, class Gain>
void NoiseBed(Buf& b, int channel, std::uint32_t seed, Svf::Mode mode, double q, Cutoff cutoff, Gain gain) {
    for (int c = 0; c < 2; ++c) {
        if (channel >= 0 && c != channel) continue;
        const std::uint32_t noise = seed + 7919u * static_cast<std::uint32_t>(c);
        Svf f;
        std::vector<float>& out = c == 0 ? b.l : b.r;
        double g = 0;
        Periodic(b, [&](size_t i, bool write) {
            // A warm-up may begin between two multiples of Block; the filter then puts out 0 until
            // the next one, and nothing is written. The written pass begins at frame 0, itself a
            // multiple, so it never runs on unset coefficients.
            if (i % Block == 0) {
                const double t = double(i) / R;
                f.Set(cutoff(t, c), q);
                g = gain(t, c);
            }
            const double y = f.Tick(Noise(noise, i), mode);
            if (write) out[i] += static_cast<float>(y * g);
        });
    }
}

// Brown (integrated) noise low-passed: the deep bed of water and fire.
void Rumble(Buf& b, std::uint32_t seed, double hz, float amp, double surgeDepth, int surgeCycles) {
    for (int c = 0; c < 2; ++c) {
        const std::uint32_t noise = seed + 31u * static_cast<std::uint32_t>(c);
        Svf f;
        f.Set(hz, 0.6);
        double brown = 0;
        std::vector<float>& out = c == 0 ? b.l : b.r;
        const double len = b.Seconds();
        Periodic(b, [&](size_t i, bool write) {
            // A leaky sum: the factor 0.995 makes old noise fade with a time constant of about 200
            // frames. That stops the level wandering off and keeps the memory far shorter than the
            // warm-up.
            brown = 0.995 * brown + 0.1 * Noise(noise, i);
            const double y = f.Tick(brown, Svf::Low);
            const double t = double(i) / R;
            // The right side's surge runs 0.3 of a cycle ahead of the left, so the swell moves
            // between them. A surgeDepth of 0.35 swings the gain between 0.65 and 1.35 times amp.
            if (write) out[i] += static_cast<float>(amp * y * (1 + surgeDepth * Lfo(t, len, surgeCycles, 0.3 * c)));
        });
    }
}

// A small stereo reverb (parallel damped combs into allpasses) mixed in at `wet`.
void Reverb(Buf& b, float wet, double room = 0.8, double damp = 0.3) {
    // Feeds its delayed output back through a one-pole low-pass held in store, so treble dies
    // sooner than bass. fb is the caller's `room` and must stay below 1, or the sound would grow
    // with each pass.
    struct Comb {
        std::vector<float> d;
        size_t p = 0;
        double store = 0;
        float Tick(float x, double fb, double dmp) {
            const float y = d[p];
            store = y * (1 - dmp) + store * dmp;
            d[p] = static_cast<float>(x + store * fb);
            if (++p == d.size()) p = 0;
            return y;
        }
    };
    struct Allpass {
        std::vector<float> d;
        size_t p = 0;
        float Tick(float x) {
            const float y = d[p];
            d[p] = x + y * 0.5f;
            if (++p == d.size()) p = 0;
            return y - x;
        }
    };
    // Delays in frames. They differ so that the echoes do not fall together, and the right side's
    // are 23 frames longer, which makes its tail differ from the left's.
    const size_t combs[] = {1116, 1188, 1277, 1356, 1422, 1491};
    const size_t aps[] = {556, 441};
    for (int c = 0; c < 2; ++c) {
        std::vector<Comb> cs;
        std::vector<Allpass> as;
        for (size_t d : combs) cs.push_back({std::vector<float>(d + 23 * static_cast<size_t>(c))});
        for (size_t d : aps) as.push_back({std::vector<float>(d + 23 * static_cast<size_t>(c))});
        std::vector<float>& out = c == 0 ? b.l : b.r;
        // Kept apart from the buffer until the pass is over, because step reads both sides as its
        // input and has to find the same values in the warm-up and the written pass.
        std::vector<float> wetOut(b.n);
        Periodic(b, [&](size_t i, bool write) {
            // Scaled down because feedback builds up: at room = 0.8 a steady input settles at 1 /
            // (1 - 0.8) = 5 times its level in each comb, 30 times over the six, and 0.015 brings
            // that to 0.45 of the sum of the sides.
            const float in = 0.015f * (b.l[i] + b.r[i]);
            float y = 0;
            for (Comb& cb : cs) y += cb.Tick(in, room, damp);
            for (Allpass& ap : as) y = ap.Tick(y);
            if (write) wetOut[i] = y;
        }, 3.0);
        for (size_t i = 0; i < b.n; ++i) out[i] += wet * wetOut[i];
    }
}

// Alters the buffer in place, so it belongs at the end of a recipe. The loudest sample is scaled
// to `peak`, which makes the amps in a recipe relative: changing one shifts the balance between
// layers, not the peak level of the clip.
AudioClipPtr Finish(std::string_view name, Buf& b, int channels, float peak) {
    if (b.loop) {  // no DC: a loop has no ending to settle it
        for (std::vector<float>* ch : {&b.l, &b.r}) {
            double mean = 0;
            for (float v : *ch) mean += v;
            mean /= double(b.n);
            for (float& v : *ch) v -= static_cast<float>(mean);
        }
    } else {  // a clean edge at both ends
        // A quarter of a millisecond and 5 ms. The first and last frames are multiplied by 0. In a
        // loop such fades would be heard as a dip at the wrap.
        const size_t fadeIn = R / 4000, fadeOut = R / 200;
        for (size_t i = 0; i < std::min(fadeIn, b.n); ++i) {
            b.l[i] *= float(i) / fadeIn;
            b.r[i] *= float(i) / fadeIn;
        }
        for (size_t i = 0; i < std::min(fadeOut, b.n); ++i) {
            b.l[b.n - 1 - i] *= float(i) / fadeOut;
            b.r[b.n - 1 - i] *= float(i) / fadeOut;
        }
    }
    // The tiny floor avoids a division by zero for a silent buffer, which then stays silent.
    double max = 1e-9;
    for (size_t i = 0; i < b.n; ++i) {
        max = std::max(max, double(std::fabs(b.l[i])));
        // With one channel the right side is dropped below, so its peak must not affect the scale.
        if (channels == 2) max = std::max(max, double(std::fabs(b.r[i])));
    }
    // One scale serves both sides, which keeps the stereo balance. With peak 0.85 the loudest
    // sample becomes 0.85 * 32767, rounded to 27852.
    const double scale = peak * 32767.0 / max;
    std::vector<std::int16_t> pcm(b.n * static_cast<size_t>(channels));
    for (size_t i = 0; i < b.n; ++i)
        for (int c = 0; c < channels; ++c) {
            const double v = std::round((c == 0 ? b.l[i] : b.r[i]) * scale);
            pcm[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<std::int16_t>(std::clamp(v, -32767.0, 32767.0));
        }
    return AudioClip::FromInt16(std::string(name), channels, R, std::move(pcm));
}

// Rounds to the nearest frame, whereas the event renderers truncate their start and length.
size_t Frames(double seconds) { return static_cast<size_t>(std::lround(seconds * R)); }

// Recipes ---------------------------------------------------------------------------------------

// A struck bell: a few inharmonic partials, the higher ones dying sooner.
void RenderBell(Buf& b, double start, double hz, float amp, float pan, double decay = 1.0) {
    constexpr int P = 4;
    const double ratios[P] = {1, 2.0, 3.01, 4.17};
    const float amps[P] = {1, 0.28f, 0.12f, 0.05f};
    std::uint32_t phase[P] = {}, inc[P];
    float level[P], fall[P];
    for (int p = 0; p < P; ++p) {
        inc[p] = static_cast<std::uint32_t>(hz * ratios[p] / R * 4294967296.0);
        level[p] = amp * amps[p];
        // Per-frame factor for a time constant of decay / (1 + 0.8 p). With decay 1 the four
        // partials fall to 37% in about 1, 0.56, 0.38 and 0.29 s. One multiplication per frame
        // then replaces a call to exp.
        fall[p] = static_cast<float>(std::exp(-1.0 / (decay / (1 + p * 0.8) * R)));
    }
    const auto [gl, gr] = Pan(pan);
    const Wavetable& sine = Sine();
    // After 3.5 time constants the lowest partial is still at about 3% of its level, so the last
    // 20 ms are faded to end without a click.
    const size_t frames = static_cast<size_t>(decay * 3.5 * R), attack = R * 3 / 1000, fade = R / 50;
    int live = P;  // partials die from the top down; dead ones are skipped
    Buf::Cursor out = b.At(static_cast<size_t>(start * R));
    for (size_t i = 0; i < frames && out.Valid(); ++i) {
        float v = 0;
        for (int p = 0; p < live; ++p) {
            phase[p] += inc[p];
            v += level[p] * sine.At(phase[p]);
            level[p] *= fall[p];
        }
        // Testing only the top partial is enough, because a higher one starts weaker and falls
        // faster than those below it. The lowest is never dropped, so live stays at least 1.
        if (live > 1 && level[live - 1] < 1e-5f * amp) --live;
        if (i < attack) v *= float(i) / attack;
        if (i + fade > frames) v *= float(frames - i) / fade;
        out.Add(v * gl, v * gr);
    }
}

// `dry` and its ping-pong echo (`delay` frames between sides) added into `b`; a loop's echo wraps.
void PingPong(Buf& b, const Buf& dry, size_t delay) {
    // Each line is fed by its own side and by the other side's echo. A left hit of 1 returns after
    // one delay as 0.6 * 0.45 = 0.27 on the left, and after two as 0.6 * 0.38 * 0.45 = 0.10 on the
    // right. delay must be above 0, and b needs at least as many frames as dry.
    std::vector<float> dl(delay), dr(delay);
    size_t p = 0;
    Periodic(dry, [&](size_t i, bool write) {
        // Read before the slot is overwritten: it was filled `delay` frames ago.
        const float el = dl[p], er = dr[p];
        dl[p] = 0.6f * dry.l[i] + 0.38f * er;
        dr[p] = 0.6f * dry.r[i] + 0.38f * el;
        if (++p == delay) p = 0;
        if (write) {
            b.l[i] += dry.l[i] + 0.45f * el;
            b.r[i] += dry.r[i] + 0.45f * er;
        }
    }, 5.0);
}

// A shaker on `eighths` eighth notes, softer on the beat.
void Shaker(Buf& b, double beat, int eighths) {
    for (int e = 0; e < eighths; ++e) {
        Sweep s;
        s.start = e * beat / 2;
        s.dur = 0.09;
        s.f0 = 7000;
        s.q = 0.9;
        s.mode = Svf::High;
        s.env = {0.004, 0, 0, 0.018};
        s.amp = e % 2 ? 0.05f : 0.025f;
        s.pan = 0.25f;
        s.seed = 100u + static_cast<std::uint32_t>(e);
        Render(b, s);
    }
}

AudioClipPtr MainMenu(std::string_view name) {
    // 84 bpm, 8 bars of 4/4: Dm9 | Dm9 | Bbmaj7 | Bbmaj7 | Fmaj7 | Fmaj7 | C6/9 | C6/9, then again.
    const double beat = std::round(R * 60.0 / 84.0) / R;
    // The beat is rounded to a whole number of frames, so 32 beats are a whole number too, and
    // four chords of 8 beats fill the loop with no remainder.
    Buf b(Frames(32 * beat), true);
    struct Chord {
        int bass;
        int pad[4];
        int arp[5];
    };
    const Chord chords[] = {
        {38, {57, 60, 62, 65}, {62, 65, 69, 72, 76}},
        {34, {58, 62, 65, 69}, {62, 65, 69, 70, 74}},
        {41, {57, 60, 64, 65}, {65, 69, 72, 76, 79}},
        {36, {55, 60, 62, 64}, {60, 64, 67, 69, 74}},
    };
    const int lead[16] = {69, 72, 74, 76, 77, 74, 72, 69, 72, 76, 81, 79, 76, 74, 72, 67};
    const int arpOrder[8] = {0, 2, 1, 3, 2, 4, 3, 1};
    const bool arpHit[2][8] = {{1, 0, 1, 1, 0, 1, 1, 0}, {1, 1, 0, 1, 1, 0, 1, 1}};

    // The bells get their own buffer so that the echo is applied to them alone before they join
    // the mix.
    Buf bells(b.n, true);
    for (int c = 0; c < 4; ++c) {
        const Chord& ch = chords[c];
        const double at = c * 8 * beat;
        for (int k = 0; k < 4; ++k) {  // pad: two detuned voices per note, spread left and right
            for (int v = 0; v < 2; ++v) {
                Tone t;
                t.start = at;
                t.f0 = Midi(ch.pad[k] + (v ? 0.06 : -0.06));
                // Lasts 2.5 s past the chord, while the envelope ends 2.2 s past it. Each pad thus
                // fades under the next, and the last chord's tail wraps onto the first.
                t.dur = 8 * beat + 2.5;
                t.env = {1.2, 8 * beat - 1.2, 2.2, 0};
                t.wave = &Soft();
                t.amp = 0.07f;
                t.pan = (v ? 0.45f : -0.45f) * (k % 2 ? 1 : 0.6f);
                Render(b, t);
            }
        }
        for (int bar = 0; bar < 2; ++bar)
            for (int half = 0; half < 2; ++half) {  // bass on beats 1 and 3
                Tone t;
                t.start = at + bar * 4 * beat + half * 2 * beat;
                t.f0 = Midi(ch.bass);
                t.dur = 2 * beat + 0.3;
                t.env = {0.02, 0, 0, 0.7};
                t.wave = &Soft();
                t.amp = half ? 0.16f : 0.22f;
                Render(b, t);
            }
        for (int bar = 0; bar < 2; ++bar)
            for (int e = 0; e < 8; ++e) {  // bell arpeggio in eighths
                // A 0 is a rest in the two-bar pattern. For a hit, arpOrder picks the chord tone:
                // e = 1 in the second bar plays ch.arp[2].
                if (!arpHit[bar][e]) continue;
                const double start = at + bar * 4 * beat + e * beat / 2;
                const float accent = e % 4 == 0 ? 1.0f : 0.7f;
                RenderBell(bells, start, Midi(ch.arp[arpOrder[e]]), 0.09f * accent, e % 2 ? 0.35f : -0.35f, 0.9);
            }
        for (int n = 0; n < 4; ++n) {  // lead: half notes with a late vibrato
            Tone t;
            t.start = at + n * 2 * beat;
            t.f0 = Midi(lead[c * 4 + n]);
            t.dur = 2 * beat + 0.4;
            t.env = {0.08, 2 * beat - 0.35, 0.45, 0};
            t.vibHz = 5;
            t.vibDepth = 0.004;
            t.wave = &Soft();
            t.amp = 0.075f;
            t.pan = 0.1f;
            Render(b, t);
        }
    }
    PingPong(b, bells, Frames(0.75 * beat));  // a dotted eighth apart
    Shaker(b, beat, 64);
    // Has to follow the echo and the shaker, so that the whole mix goes through one reverb.
    Reverb(b, 0.35f, 0.82, 0.35);
    return Finish(name, b, 2, 0.85f);
}

// Wind: band-passed noise whose colour and strength drift slowly, never repeating within a loop.
void Wind(Buf& b, std::uint32_t seed, double base, float amp, double q = 1.2) {
    const double len = b.Seconds();
    NoiseBed(
        b, -1, seed, Svf::Band, q,
        [&](double t, int c) {
            // The weights add up to 1, so m stays between -1 and 1 and the cutoff within a factor
            // of 2^0.9 = 1.87 of base. For 520 Hz that is about 279 to 970 Hz.
            const double m = 0.5 * Lfo(t, len, 1, 0.1 * c) + 0.3 * Lfo(t, len, 3, 0.4) + 0.2 * Lfo(t, len, 7, 0.2 + 0.3 * c);
            return base * std::pow(2.0, 0.9 * m);
        },
        [&](double t, int c) {
            // Moves between 0.3 and 1 times amp, so the wind never drops out altogether.
            return amp * (0.65 + 0.25 * Lfo(t, len, 2, 0.15 * c) + 0.1 * Lfo(t, len, 5, 0.6));
        });
}

AudioClipPtr UnderWater(std::string_view name) {
    Buf b(Frames(12.0), true);
    const double len = b.Seconds();
    Rumble(b, 11, 170, 0.9f, 0.35, 2);
    // Muffled wash drifting between dull and bright.
    NoiseBed(
        b, -1, 23, Svf::Band, 0.8, [&](double t, int c) { return 380 * std::pow(2.0, 0.6 * Lfo(t, len, 3, 0.25 * c)); },
        [&](double t, int) { return 0.05 * (1 + 0.5 * Lfo(t, len, 2, 0.5)); });
    // A deep drone whose two tones beat three times a loop (whole cycles: 660 and 663 per loop).
    for (double hz : {55.0, 55.25}) {
        // No attack and a hold far longer than the loop keep the gain at 1 from end to end, as
        // wholeLoop needs.
        Tone t;
        t.f0 = hz;
        t.dur = len;
        t.env = {0, 1e9, 1, 0};
        t.amp = 0.05f;
        t.wholeLoop = true;
        Render(b, t);
    }
    // Bubbles: rising chirps, alone and in little streams.
    Buf bubbles(b.n, true);
    // The fixed seed makes the clip the same in each run. Draws are taken in sequence, so adding
    // or removing one changes all the bubbles after it.
    Rng rng(4242);
    for (int stream = 0; stream < 14; ++stream) {
        const double at = rng.Range(0, len);
        const int count = 1 + static_cast<int>(rng.Uni() * 6);
        const float pan = static_cast<float>(rng.Bi() * 0.8);
        double t0 = at;
        for (int k = 0; k < count; ++k) {
            const double f = rng.Range(380, 1300);
            Tone bub;
            bub.start = t0;
            bub.f0 = f;
            bub.f1 = f * rng.Range(1.4, 2.0);
            bub.glide = 0.06;
            bub.dur = 0.12;
            bub.env = {0.002, 0, 0, rng.Range(0.015, 0.035)};
            // Lower bubbles are louder: 0.25 at 600 Hz but 0.125 at 1200 Hz.
            bub.amp = static_cast<float>(0.25 * 600 / f);
            bub.pan = pan + static_cast<float>(rng.Bi() * 0.15);
            Render(bubbles, bub);
            // A stream may run past the end of the loop; its later bubbles then wrap to the
            // beginning.
            t0 += rng.Range(0.05, 0.22);
        }
    }
    // Reverberates the bubbles alone. The rumble, wash and drone are already in b and stay dry.
    Reverb(bubbles, 0.6f, 0.7, 0.6);
    for (size_t i = 0; i < b.n; ++i) b.l[i] += bubbles.l[i], b.r[i] += bubbles.r[i];
    return Finish(name, b, 2, 0.8f);
}

AudioClipPtr AboveWater(std::string_view name) {
    Buf b(Frames(12.0), true);
    Wind(b, 31, 520, 0.35f);
    Rumble(b, 37, 110, 0.5f, 0.2, 1);
    // Four waves a loop, each swelling up, breaking and fizzing out in foam.
    const double times[] = {0.4, 3.5, 6.3, 9.2};
    const float pans[] = {-0.4f, 0.3f, -0.1f, 0.45f};
    for (int w = 0; w < 4; ++w) {
        Sweep swell;
        // The last wave starts at 9.2 s and lasts 4.5 s, so 1.7 s of it wraps into the beginning
        // of the 12 s loop.
        swell.start = times[w];
        swell.dur = 4.5;
        swell.f0 = 260;
        swell.f1 = 900;
        swell.q = 0.6;
        swell.mode = Svf::Low;
        swell.env = {1.3, 0, 0, 1.2};
        swell.amp = 0.9f;
        swell.pan = pans[w];
        swell.seed = 500u + static_cast<std::uint32_t>(w);
        Render(b, swell);
        Sweep foam;
        // Begins 1 s after the swell and peaks 0.4 s later, just behind the swell's own peak at
        // 1.3 s.
        foam.start = times[w] + 1.0;
        foam.dur = 3.5;
        foam.f0 = 5000;
        foam.f1 = 2500;
        foam.q = 0.5;
        foam.mode = Svf::High;
        foam.env = {0.4, 0, 0, 0.9};
        foam.amp = 0.22f;
        foam.pan = -pans[w] * 0.5f;
        foam.seed = 600u + static_cast<std::uint32_t>(w);
        Render(b, foam);
    }
    return Finish(name, b, 2, 0.8f);
}

AudioClipPtr UIClick(std::string_view name) {
    Buf b(Frames(0.07), false);
    Tone tick;
    tick.f0 = 2300;
    tick.f1 = 1600;
    tick.glide = 0.01;
    tick.dur = 0.06;
    tick.env = {0.0003, 0, 0, 0.006};
    tick.amp = 0.6f;
    Render(b, tick);
    Tone body;
    body.f0 = 980;
    body.f1 = 820;
    body.glide = 0.02;
    // The longest layer stops at 65 ms, where the 5 ms end fade of the 70 ms clip begins, so that
    // fade takes nothing from the sound.
    body.dur = 0.065;
    body.env = {0.0005, 0, 0, 0.013};
    body.amp = 0.5f;
    Render(b, body);
    Sweep snap;
    snap.dur = 0.01;
    snap.f0 = 4000;
    snap.mode = Svf::High;
    snap.env = {0.0002, 0, 0, 0.0012};
    snap.amp = 0.5f;
    snap.seed = 77;
    Render(b, snap);
    return Finish(name, b, 1, 0.9f);
}

AudioClipPtr LevelComplete(std::string_view name) {
    // Long enough for the parts to end inside it: the last rising bell stops at 0.36 + 0.8 * 3.5 =
    // 3.16 s and the last sparkle by 3.24 s. The rest is left to the reverb's tail.
    Buf b(Frames(3.4), false);
    const int rise[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) RenderBell(b, i * 0.12, Midi(rise[i]), 0.3f, (i - 1.5f) * 0.25f, 0.8);
    for (int note : {48, 60, 64, 67, 71, 74}) {  // a Cmaj9 swell under the last bell
        Tone t;
        t.start = 0.5;
        t.f0 = Midi(note);
        t.dur = 2.6;
        t.env = {0.18, 1.0, 1.2, 0};
        t.wave = &Soft();
        t.amp = note == 48 ? 0.22f : 0.11f;
        // note % 3 is 0, 1 or 2, giving a pan of -0.3, 0 or 0.3: 48 and 60 sit left, 64 and 67 in
        // the middle, 71 and 74 right.
        t.pan = (note % 3 - 1) * 0.3f;
        Render(b, t);
    }
    Rng rng(9);
    const int sparkle[] = {84, 86, 88, 91, 93, 96, 98, 100};
    for (int i = 0; i < 10; ++i)
        RenderBell(b, 0.55 + i * 0.1 + rng.Range(0, 0.04), Midi(sparkle[rng.Next() % 8]), 0.07f,
                   static_cast<float>(rng.Bi() * 0.7), 0.5);
    Reverb(b, 0.4f);
    return Finish(name, b, 2, 0.9f);
}

AudioClipPtr WindAmbience(std::string_view name) {
    Buf b(Frames(8.0), true);
    Wind(b, 41, 600, 0.5f);
    // At q = 7 the band is narrow and its centre about seven times stronger, so the small amp is
    // less faint than it looks.
    Wind(b, 43, 1100, 0.08f, 7.0);  // a thin whistle through gaps
    Rumble(b, 47, 90, 0.35f, 0.3, 1);
    return Finish(name, b, 2, 0.75f);
}

AudioClipPtr NightAmbience(std::string_view name) {
    Buf b(Frames(8.0), true);
    Wind(b, 51, 350, 0.25f, 0.8);
    Rng rng(53);
    struct Cricket {
        double hz, period;
        float pan;
    };
    for (const Cricket& c : {Cricket{4600, 0.62, -0.5f}, Cricket{5150, 0.81, 0.55f}}) {
        // The gap is redrawn after each chirp, up to 0.05 s either way, so the crickets do not
        // tick like clocks. A chirp close to the end wraps.
        for (double at = rng.Range(0, 0.3); at < b.Seconds(); at += c.period + rng.Range(-0.05, 0.05)) {
            for (int pulse = 0; pulse < 4; ++pulse) {
                Tone t;
                t.start = at + pulse * 0.03;
                t.f0 = c.hz;
                t.dur = 0.02;
                t.env = {0.003, 0.008, 0.006, 0};
                t.amp = 0.1f;
                t.pan = c.pan;
                Render(b, t);
            }
        }
    }
    Reverb(b, 0.25f, 0.75, 0.4);
    return Finish(name, b, 2, 0.7f);
}

AudioClipPtr Whistle(std::string_view name) {
    Buf b(Frames(1.0), false);
    Tone up;
    up.f0 = 1400;
    up.f1 = 2100;
    up.glide = 0.3;
    up.dur = 0.4;
    up.env = {0.03, 0.3, 0.06, 0};
    up.amp = 0.6f;
    Render(b, up);
    // The copy carries over the level of `up`, so a change of amp there reaches both tones. Pitch,
    // timing, envelope and vibrato are set anew.
    Tone down = up;
    down.start = 0.42;
    down.f0 = 2050;
    down.f1 = 1650;
    down.glide = 0.45;
    down.dur = 0.55;
    down.env = {0.02, 0.4, 0.12, 0};
    down.vibHz = 6;
    down.vibDepth = 0.012;
    Render(b, down);
    Sweep breath;
    breath.dur = 0.98;
    breath.f0 = 2000;
    breath.q = 1.0;
    breath.env = {0.05, 0.8, 0.1, 0};
    breath.amp = 0.06f;
    breath.seed = 61;
    Render(b, breath);
    return Finish(name, b, 1, 0.85f);
}

AudioClipPtr Whisper(std::string_view name) {
    Buf b(Frames(1.4), false);
    const double starts[] = {0.0, 0.28, 0.5, 0.82};
    for (int s = 0; s < 4; ++s) {
        for (int formant = 0; formant < 2; ++formant) {
            Sweep v;
            v.start = starts[s];
            v.dur = 0.3;
            // The two bands close in from syllable to syllable: 1100 and 2500 Hz at s = 0, 1640
            // and 2050 Hz at s = 3. Even syllables then sweep up by 1.2, odd ones down to 0.85.
            v.f0 = formant ? 2500 - 150 * s : 1100 + 180 * s;
            v.f1 = v.f0 * (s % 2 ? 0.85 : 1.2);
            v.q = 4;
            v.env = {0.05, 0, 0, 0.09};
            v.amp = formant ? 0.5f : 0.8f;
            v.seed = 70u + static_cast<std::uint32_t>(s * 2 + formant);
            Render(b, v);
        }
    }
    Sweep s;
    s.start = 1.08;
    s.dur = 0.3;
    s.f0 = 5500;
    s.mode = Svf::High;
    s.env = {0.04, 0.12, 0.12, 0};
    s.amp = 0.35f;
    s.seed = 79;
    Render(b, s);
    return Finish(name, b, 1, 0.7f);
}

AudioClipPtr WhisperStop(std::string_view name) {
    Buf b(Frames(0.7), false);
    Sweep shh;
    shh.dur = 0.68;
    shh.f0 = 2600;
    shh.f1 = 3300;
    shh.q = 0.8;
    shh.mode = Svf::High;
    shh.env = {0.06, 0.3, 0.3, 0};
    shh.amp = 1;
    shh.seed = 81;
    Render(b, shh);
    return Finish(name, b, 1, 0.7f);
}

AudioClipPtr BirdFlying(std::string_view name) {
    Buf b(Frames(1.6), false);
    double at = 0;
    for (int flap = 0; flap < 11; ++flap) {
        const float strength = 1.0f - 0.06f * flap;
        Sweep w;
        w.start = at;
        w.dur = 0.08;
        w.f0 = 1300;
        w.f1 = 420;
        w.q = 0.9;
        w.mode = Svf::Low;
        w.env = {0.008, 0, 0, 0.025};
        w.amp = strength;
        w.seed = 90u + static_cast<std::uint32_t>(flap);
        Render(b, w);
        Tone thump;
        thump.start = at;
        thump.f0 = 170;
        thump.dur = 0.06;
        thump.env = {0.004, 0, 0, 0.014};
        thump.amp = 0.3f * strength;
        Render(b, thump);
        // The gaps widen by 7 ms each time, starting from 0.09 s, so the eleventh flap begins at
        // 1.215 s and ends well inside the 1.6 s buffer.
        at += 0.09 + 0.007 * flap;
    }
    return Finish(name, b, 1, 0.85f);
}

AudioClipPtr DrinkWater(std::string_view name) {
    Buf b(Frames(1.3), false);
    for (int g = 0; g < 3; ++g) {
        // Gulps last 0.3 s and start 0.42 s apart, so a short silence separates them.
        const double at = g * 0.42;
        Tone gulp;
        gulp.start = at;
        gulp.f0 = 230 - 10 * g;
        gulp.f1 = 140;
        gulp.glide = 0.12;
        gulp.dur = 0.3;
        gulp.env = {0.01, 0, 0, 0.07};
        gulp.wave = &Soft();
        gulp.amp = 0.7f;
        Render(b, gulp);
        Tone bubble;
        bubble.start = at + 0.06;
        bubble.f0 = 620;
        bubble.f1 = 950;
        bubble.glide = 0.05;
        bubble.dur = 0.1;
        bubble.env = {0.002, 0, 0, 0.025};
        bubble.amp = 0.25f;
        Render(b, bubble);
        Sweep throat;
        throat.start = at;
        throat.dur = 0.12;
        throat.f0 = 500;
        throat.mode = Svf::Low;
        throat.env = {0.01, 0, 0, 0.04};
        throat.amp = 0.3f;
        throat.seed = 100u + static_cast<std::uint32_t>(g);
        Render(b, throat);
    }
    return Finish(name, b, 1, 0.85f);
}

AudioClipPtr RadioNotWorking(std::string_view name) {
    Buf b(Frames(2.0), true);
    Rng rng(111);
    // Static chopped into irregular blocks of loudness.
    std::vector<float> chop;
    // `at` advances in the inner loop, which also stops at b.n. chop therefore gets exactly one
    // level per frame, even when the last block is cut short.
    for (size_t at = 0; at < b.n;) {
        const size_t len = Frames(rng.Range(0.04, 0.12));
        const float level = static_cast<float>(rng.Range(0.15, 1.0));
        for (size_t i = 0; i < len && at < b.n; ++i, ++at) chop.push_back(level);
    }
    {  // smooth the chop steps (periodically) so blocks change without clicks
        double s = chop.back();
        Periodic(b, [&](size_t i, bool write) {
            // Reads chop[i] before the written pass replaces it, and the warm-up changes nothing,
            // so both passes see the raw steps. The factor 0.004 spreads a step over roughly 250
            // frames.
            s += 0.004 * (chop[i] - s);
            if (write) chop[i] = static_cast<float>(s);
        });
    }
    // Fills only the left side, the one a one-channel clip keeps. The min guards the index rebuilt
    // from t * R against passing the last level.
    NoiseBed(
        b, 0, 113, Svf::Band, 0.8, [](double, int) { return 1800.0; },
        [&](double t, int) { return 0.6 * chop[std::min(b.n - 1, static_cast<size_t>(t * R))]; });
    for (int k = 0; k < 3; ++k) {  // mains hum, whole cycles per loop
        Tone hum;
        // 50, 100 and 150 Hz make 100, 200 and 300 cycles in 2 s, so each tone meets the wholeLoop
        // rule.
        hum.f0 = 50.0 * (k + 1);
        hum.dur = b.Seconds();
        hum.env = {0, 1e9, 1, 0};
        hum.amp = 0.08f / (k + 1);
        hum.wholeLoop = true;
        Render(b, hum);
    }
    for (int c = 0; c < 25; ++c) {  // crackles
        Sweep s;
        s.start = rng.Range(0, b.Seconds());
        s.dur = 0.006;
        s.f0 = 3000;
        s.mode = Svf::High;
        s.env = {0.0002, 0, 0, 0.001};
        s.amp = static_cast<float>(rng.Range(0.3, 1.0));
        s.seed = 120u + static_cast<std::uint32_t>(c);
        Render(b, s);
    }
    Tone squeal;
    squeal.start = 1.1;
    squeal.f0 = 2300;
    squeal.f1 = 2600;
    squeal.glide = 0.3;
    squeal.dur = 0.35;
    squeal.env = {0.05, 0.2, 0.08, 0};
    squeal.amp = 0.08f;
    Render(b, squeal);
    for (size_t i = 0; i < b.n; ++i) b.r[i] = b.l[i];
    return Finish(name, b, 1, 0.7f);
}

AudioClipPtr RadioWorking(std::string_view name) {
    Buf b(Frames(2.0), true);
    const int tune[] = {72, 76, 79, 76, 74, 77, 81, 77};
    for (int n = 0; n < 8; ++n) {
        Tone t;
        t.start = n * 0.25;
        t.f0 = Midi(tune[n]);
        t.dur = 0.3;
        t.env = {0.01, 0.15, 0.08, 0};
        t.wave = &Reed();
        t.amp = 0.35f;
        Render(b, t);
        if (n % 2 == 0) {
            // Keeps the start and waveform of the melody note and plays two octaves below it, on
            // every second note.
            Tone bass = t;
            bass.f0 = Midi(tune[n] - 24);
            bass.dur = 0.55;
            bass.env = {0.01, 0.3, 0.15, 0};
            bass.amp = 0.3f;
            Render(b, bass);
        }
    }
    NoiseBed(
        b, 0, 131, Svf::High, 0.7, [](double, int) { return 3000.0; }, [](double, int) { return 0.03; });
    // A small speaker: band-limited and gently overdriven.
    Svf hp, lp;
    // Order matters: both filters run before tanh, which bends loud peaks towards 1 and so adds
    // harmonics that the low-pass no longer removes. The filters carry state, hence the pass
    // through Periodic.
    hp.Set(350, 0.7);
    lp.Set(2800, 0.9);
    std::vector<float> out(b.n);
    Periodic(b, [&](size_t i, bool write) {
        const double y = std::tanh(2.5 * lp.Tick(hp.Tick(b.l[i], Svf::High), Svf::Low));
        if (write) out[i] = static_cast<float>(y);
    });
    b.l = out;
    b.r = out;
    return Finish(name, b, 1, 0.7f);
}

AudioClipPtr BoneFire(std::string_view name) {
    Buf b(Frames(6.0), true);
    Rumble(b, 141, 220, 0.6f, 0.25, 3);
    const double len = b.Seconds();
    NoiseBed(
        b, -1, 143, Svf::High, 0.7, [](double, int) { return 3500.0; },
        [&](double t, int c) { return 0.04 * (1 + 0.5 * Lfo(t, len, 4, 0.3 * c)); });
    Rng rng(145);
    for (int c = 0; c < 90; ++c) {
        Sweep s;
        s.start = rng.Range(0, len);
        s.dur = rng.Range(0.004, 0.02);
        s.f0 = rng.Range(1500, 5500);
        s.q = 2;
        // tau is a quarter of the length, which leaves about 2% at the end of the crackle. It
        // reads s.dur, so the length has to be drawn first.
        s.env = {0.0003, 0, 0, s.dur / 4};
        // The power keeps many crackles quiet and lets a few stand out: a draw of 0.5 gives 0.44,
        // a draw of 0.9 gives 1.92.
        s.amp = static_cast<float>(std::pow(rng.Uni(), 2.5) * 2.5);
        s.pan = static_cast<float>(rng.Bi() * 0.8);
        s.seed = 150u + static_cast<std::uint32_t>(c);
        Render(b, s);
    }
    for (int p = 0; p < 8; ++p) {
        Sweep pop;
        pop.start = rng.Range(0, len);
        pop.dur = 0.08;
        pop.f0 = 800;
        pop.mode = Svf::Low;
        pop.env = {0.001, 0, 0, 0.02};
        pop.amp = 1.2f;
        pop.pan = static_cast<float>(rng.Bi() * 0.5);
        pop.seed = 250u + static_cast<std::uint32_t>(p);
        Render(b, pop);
    }
    return Finish(name, b, 2, 0.8f);
}

AudioClipPtr DecorShowUp(std::string_view name) {
    Buf b(Frames(1.2), false);
    const int notes[] = {84, 88, 91, 96, 100};
    // Each bell would ring for 0.35 * 3.5 = 1.225 s, longer than the buffer has left, so all five
    // are cut at the end and rely on the closing fade in Finish.
    for (int i = 0; i < 5; ++i) RenderBell(b, 0.06 + i * 0.08, Midi(notes[i]), 0.25f, 0, 0.35);
    Sweep rise;
    rise.dur = 0.6;
    rise.f0 = 600;
    rise.f1 = 4500;
    rise.q = 2;
    // Peaks at 0.4 s, just after the last bell enters at 0.38 s.
    rise.env = {0.4, 0.05, 0.15, 0};
    rise.amp = 0.35f;
    rise.seed = 161;
    Render(b, rise);
    return Finish(name, b, 1, 0.85f);
}

AudioClipPtr DecorFlee(std::string_view name) {
    Buf b(Frames(0.7), false);
    Sweep whoosh;
    whoosh.dur = 0.65;
    whoosh.f0 = 3200;
    whoosh.f1 = 350;
    whoosh.q = 1.5;
    whoosh.env = {0.06, 0, 0, 0.18};
    whoosh.amp = 1;
    whoosh.seed = 171;
    Render(b, whoosh);
    Tone fall;
    fall.f0 = 900;
    fall.f1 = 280;
    fall.glide = 0.4;
    fall.dur = 0.45;
    fall.env = {0.02, 0, 0, 0.12};
    fall.amp = 0.12f;
    Render(b, fall);
    return Finish(name, b, 1, 0.85f);
}

AudioClipPtr DecorSwing(std::string_view name) {
    Buf b(Frames(0.6), false);
    for (int k = 0; k < 2; ++k) {
        Sweep s;
        // The second stroke begins 40 ms before the first ends. The first sweeps up and the second
        // down, like a movement there and back.
        s.start = k * 0.26;
        s.dur = 0.3;
        s.f0 = k ? 2300 : 500;
        s.f1 = k ? 600 : 2500;
        s.q = 1.8;
        s.env = {0.08, 0.02, 0.15, 0};
        s.amp = k ? 0.8f : 1.0f;
        s.seed = 181u + static_cast<std::uint32_t>(k);
        Render(b, s);
    }
    return Finish(name, b, 1, 0.85f);
}

AudioClipPtr LampHeadAwake(std::string_view name) {
    Buf b(Frames(1.3), false);
    Tone hum;
    hum.f0 = 55;
    hum.f1 = 100;
    hum.glide = 0.8;
    hum.dur = 1.25;
    hum.env = {0.7, 0.3, 0.2, 0};
    hum.wave = &Buzz();
    hum.amp = 0.35f;
    // Rendered separately so that the flicker scales the hum alone; the later layers go straight
    // into b.
    Buf humBuf(b.n, false);
    Render(humBuf, hum);
    Rng rng(191);
    float flicker = 1;
    for (size_t i = 0; i < b.n; ++i) {  // a flickering start that steadies
        // Draws a new level every 900 frames until 0.6 s, then stays at full level while the hum's
        // envelope goes on rising to 0.7 s.
        if (i % 900 == 0) flicker = static_cast<float>(double(i) / R > 0.6 ? 1.0 : rng.Range(0.2, 1.0));
        b.l[i] += humBuf.l[i] * flicker;
    }
    Tone power;
    power.f0 = 300;
    power.f1 = 1200;
    power.glide = 0.85;
    power.dur = 0.9;
    // Gone by 0.88 s, handing over to the bell that enters at 0.86 s.
    power.env = {0.8, 0, 0.08, 0};
    power.amp = 0.12f;
    Render(b, power);
    RenderBell(b, 0.86, 1500, 0.3f, 0, 0.3);
    return Finish(name, b, 1, 0.85f);
}

AudioClipPtr LampHeadShot(std::string_view name) {
    Buf b(Frames(0.8), false);
    Tone zap;
    zap.f0 = 2400;
    zap.f1 = 120;
    zap.glide = 0.25;
    zap.dur = 0.35;
    // The three layers start together and differ in decay: 0.05 s for the burst, 0.08 s for the
    // zap and 0.15 s for the thump, so the bass is what remains.
    zap.env = {0.002, 0, 0, 0.08};
    zap.wave = &Buzz();
    zap.amp = 0.4f;
    Render(b, zap);
    Sweep burst;
    burst.dur = 0.2;
    burst.f0 = 6000;
    burst.f1 = 500;
    burst.mode = Svf::Low;
    burst.env = {0.001, 0, 0, 0.05};
    burst.amp = 0.8f;
    burst.seed = 201;
    Render(b, burst);
    Tone thump;
    thump.f0 = 95;
    thump.f1 = 45;
    thump.glide = 0.2;
    thump.dur = 0.7;
    thump.env = {0.002, 0, 0, 0.15};
    thump.amp = 0.8f;
    Render(b, thump);
    return Finish(name, b, 1, 0.9f);
}

// Kill answers: each kind of prey heard at its death, short and dry so that they sit under the
// limiter over the level's ambience.

AudioClipPtr SwimmerSplash(std::string_view name) {
    Buf b(Frames(0.75), false);
    Sweep burst;  // the water thrown up: bright noise that darkens as it falls back
    burst.dur = 0.55;
    burst.f0 = 3200;
    burst.f1 = 500;
    burst.q = 0.9;
    burst.env = {0.004, 0, 0, 0.12};
    burst.seed = 211;
    Render(b, burst);
    Tone plop;  // the body going under
    plop.f0 = 210;
    plop.f1 = 70;
    plop.glide = 0.12;
    plop.dur = 0.3;
    plop.env = {0.003, 0, 0, 0.08};
    plop.amp = 0.8f;
    Render(b, plop);
    Rng rng(212);
    for (int d = 0; d < 7; ++d) {  // droplets landing after it
        Tone drop;
        drop.start = 0.12 + 0.06 * d + rng.Range(0, 0.04);
        drop.f0 = rng.Range(900, 1700);
        // Derived from f0, which must be drawn first: each drop chirps up by a factor of 1.6 in 30
        // ms.
        drop.f1 = drop.f0 * 1.6;
        drop.glide = 0.03;
        drop.dur = 0.06;
        drop.env = {0.001, 0, 0, 0.015};
        drop.amp = 0.22f;
        drop.pan = static_cast<float>(rng.Bi() * 0.5);
        Render(b, drop);
    }
    return Finish(name, b, 1, 0.85f);
}

AudioClipPtr SwimmerCry(std::string_view name) {
    Buf b(Frames(0.8), false);
    // A short yelp: up, then breaking downward, with a voice's shake; two layers an octave apart
    // give it a throat rather than a whistle.
    for (int layer = 0; layer < 2; ++layer) {
        Tone cry;
        cry.start = 0.03;
        cry.f0 = layer ? 980 : 490;
        // Both layers fall by the same factor (310 / 490 = 620 / 980), so they stay an octave
        // apart throughout the glide.
        cry.f1 = layer ? 620 : 310;
        cry.glide = 0.6;
        cry.dur = 0.7;
        cry.vibHz = 7.5;
        cry.vibDepth = 0.035;
        cry.env = {0.04, 0.25, 0.35, 0};
        cry.wave = layer ? &Soft() : &Reed();
        cry.amp = layer ? 0.35f : 0.7f;
        Render(b, cry);
    }
    Sweep breath;
    breath.start = 0.03;
    breath.dur = 0.5;
    breath.f0 = 1800;
    breath.f1 = 1100;
    breath.q = 2.5;
    breath.env = {0.03, 0.1, 0.3, 0};
    breath.amp = 0.3f;
    breath.seed = 221;
    Render(b, breath);
    return Finish(name, b, 1, 0.8f);
}

AudioClipPtr BoatCrunch(std::string_view name) {
    Buf b(Frames(1.0), false);
    Tone thump;  // the hull stove in
    thump.f0 = 110;
    thump.f1 = 38;
    thump.glide = 0.25;
    thump.dur = 0.6;
    thump.env = {0.002, 0, 0, 0.14};
    Render(b, thump);
    Rng rng(231);
    for (int k = 0; k < 18; ++k) {  // planks and fittings splintering, densest at the start
        Sweep crack;
        // The power crowds the cracks towards the start. Leaving out the random part, k = 9 falls
        // at 0.175 s and the last, k = 17, at 0.466 s.
        crack.start = 0.01 + 0.5 * std::pow(k / 18.0, 1.6) + rng.Range(0, 0.02);
        crack.dur = rng.Range(0.03, 0.09);
        crack.f0 = rng.Range(700, 3500);
        crack.f1 = crack.f0 * 0.6;
        crack.q = 3;
        crack.env = {0.001, 0, 0, 0.02};
        crack.amp = static_cast<float>(rng.Range(0.5, 1.0) * (1 - k / 24.0));
        crack.pan = static_cast<float>(rng.Bi() * 0.4);
        crack.seed = 232u + static_cast<std::uint32_t>(k);
        Render(b, crack);
    }
    RenderBell(b, 0.02, 410, 0.25f, 0.1f, 0.35);  // a fitting rung by the blow
    return Finish(name, b, 1, 0.85f);
}

AudioClipPtr BossHit(std::string_view name) {
    Buf b(Frames(1.2), false);
    Tone body;  // a heavy body struck: deep, falling and slow to die
    body.f0 = 72;
    body.f1 = 34;
    body.glide = 0.5;
    body.dur = 1.15;
    // With 0.3 s against 0.05 s for the knock and 0.07 s for the impact, the body is the layer
    // that outlasts the blow.
    body.env = {0.003, 0, 0, 0.3};
    Render(b, body);
    Tone knock;
    knock.f0 = 180;
    knock.f1 = 90;
    knock.glide = 0.08;
    knock.dur = 0.25;
    knock.env = {0.001, 0, 0, 0.05};
    knock.amp = 0.6f;
    Render(b, knock);
    Sweep impact;
    impact.dur = 0.4;
    impact.f0 = 1400;
    impact.f1 = 200;
    impact.mode = Svf::Low;
    impact.env = {0.001, 0, 0, 0.07};
    impact.amp = 0.8f;
    impact.seed = 241;
    Render(b, impact);
    return Finish(name, b, 1, 0.9f);
}

// make receives the table's name and gives it to the clip. loop is set by hand and must agree with
// the flag the recipe passes to its Buf.
struct Recipe {
    std::string_view name;
    AudioClipPtr (*make)(std::string_view);
    bool loop;
};

// An entry's position is also its slot in the cache. The name is the public one and may differ
// from the function's, as with UnderWaterLoop. Raise the count with each new entry: a count that
// is too high leaves an entry with an empty name and a null function.
constexpr std::array<Recipe, 24> kRecipes{{
    {"MainMenu", MainMenu, true},
    {"UnderWaterLoop", UnderWater, true},
    {"AboveWaterLoop", AboveWater, true},
    {"UIClick", UIClick, false},
    {"LevelComplete", LevelComplete, false},
    {"WindAmbience", WindAmbience, true},
    {"NightAmbience", NightAmbience, true},
    {"Whistle", Whistle, false},
    {"Whisper", Whisper, false},
    {"WhisperStop", WhisperStop, false},
    {"BirdFlying", BirdFlying, false},
    {"DrinkWater", DrinkWater, false},
    {"RadioNotWorking", RadioNotWorking, true},
    {"RadioWorking", RadioWorking, true},
    {"BoneFire", BoneFire, true},
    {"DecorShowUp", DecorShowUp, false},
    {"DecorFlee", DecorFlee, false},
    {"DecorSwing", DecorSwing, false},
    {"LampHeadAwake", LampHeadAwake, false},
    {"LampHeadShot", LampHeadShot, false},
    {"SwimmerSplash", SwimmerSplash, false},
    {"SwimmerCry", SwimmerCry, false},
    {"BoatCrunch", BoatCrunch, false},
    {"BossHit", BossHit, false},
}};

// Derived from the table at compile time, so the two cannot drift apart. The views refer to string
// literals and stay valid for the whole run.
constexpr std::array<std::string_view, kRecipes.size()> kNames = [] {
    std::array<std::string_view, kRecipes.size()> names{};
    for (size_t i = 0; i < kRecipes.size(); ++i) names[i] = kRecipes[i].name;
    return names;
}();

// Exact, case-sensitive match. The pointer refers to the static table, so the deferred maker in
// Get can keep it.
const Recipe* Find(std::string_view name) {
    for (const Recipe& r : kRecipes)
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace

std::span<const std::string_view> AudioClips::Names() { return kNames; }

// Renders on the calling thread each time and stores nothing. An unknown name gives null.
AudioClipPtr AudioClips::Synthesize(std::string_view name) {
    const Recipe* r = Find(name);
    return r ? r->make(r->name) : nullptr;
}

// Answers from the table without rendering. An unknown name gives false, the same as a one-shot.
bool AudioClips::IsLoop(std::string_view name) {
    const Recipe* r = Find(name);
    return r && r->loop;
}

namespace {
struct Cache {
    // One flag per clip, so a first request for one clip does not wait for another.
    std::array<std::once_flag, kRecipes.size()> once;
    std::array<AudioClipPtr, kRecipes.size()> clips;
};
Cache& TheCache() {
    // Built on first use, once even if several threads arrive together. It holds its clips until
    // the program ends.
    static Cache cache;
    return cache;
}
}  // namespace

AudioClipPtr AudioClips::Get(std::string_view name) {
    const Recipe* r = Find(name);
    if (!r) return nullptr;
    Cache& cache = TheCache();
    // r points into kRecipes, so the difference is the entry's index.
    const size_t i = static_cast<size_t>(r - kRecipes.data());
    // The clip exists at once; its samples are synthesised when first used.
    std::call_once(cache.once[i], [&] { cache.clips[i] = AudioClip::Deferred(std::string(r->name), [r] { return r->make(r->name); }); });
    // call_once has returned, so the slot is filled. Later calls share the same clip, and the
    // cache's own reference keeps it alive after callers let go.
    return cache.clips[i];
}

}  // namespace tf
