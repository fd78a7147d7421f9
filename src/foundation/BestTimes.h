#pragma once
// The player's best time for each level of each mode, kept in a preference key of its own
// ("BEST_TIMES") beside the progress record, whose format does not change; and each level's star
// thresholds, read from the level data file assets/data/LevelTimes.json.
//
// The key holds JSON: {"modes": [[s0, s1, s2, s3, s4], ...]} with seconds or null per level. An
// entry that cannot be read or held (not JSON, not a number, outside [MinSeconds, MaxSeconds]) is
// dropped with one warning naming it; every other entry is kept, even when the text as a whole is
// damaged. The next record sets such a text aside under a key of its own before rewriting the key.

#include <optional>
#include <string>

#include "foundation/GameData.h"

namespace BestTimes {

inline constexpr const char* Key = "BEST_TIMES";
inline constexpr int ModeCount = 3;
/// The times a best or a star threshold can be: less shows as "0:00.0", and no level is played
/// for a hundred hours, so values outside are damage, not times.
inline constexpr float MinSeconds = 0.05f;
inline constexpr float MaxSeconds = 360000.0f;

/// The stored best of `level` in `mode`, in seconds; nothing when never completed.
std::optional<float> Best(int mode, int level);
/// Where a damaged key is kept: the first free one of "BEST_TIMES_UNREADABLE", "..._2", ...
std::string SetAsideKey();
/// Records a completion in `seconds`: stored and saved when it beats the best (or is the first).
/// Returns true when it is the new best. A key that held entries it could not read is first
/// copied to SetAsideKey().
bool Record(int mode, int level, float seconds);

/// Seconds for two and for three stars; a level without thresholds (the tutorial) has none.
struct StarTimes {
    float twoStars = 0, threeStars = 0;
};
/// The thresholds of `level` in `mode` from the level data file; nothing when it gives none.
/// A broken file is reported once per run and gives none.
std::optional<StarTimes> Thresholds(int mode, int level);
/// 1 for a completion, 2 within the two-star time, 3 within the three-star time; 0 when the
/// level has no thresholds.
int Stars(int mode, int level, float seconds);

/// "1:05.3": minutes, seconds and tenths.
std::string Format(float seconds);

/// What the next star of `level` in `mode` needs after a best of `best`: "1 star for a clear"
/// before any, "2 stars under 0:50", "3 stars under 0:25" (a whole-second limit without its
/// tenths); "" with all three or without thresholds.
std::string NextStar(int mode, int level, const std::optional<float>& best);

}  // namespace BestTimes
