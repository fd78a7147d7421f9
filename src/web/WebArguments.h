#pragma once
// The page's URL parameters as the command line's options, so that a browser run is checked and
// behaves as the same command would:
//   scene=NAME  autoplay[=1|0]  seed=N  dt=SECONDS  frames=N  input=URL  record  replay=URL  log
//   ads=URL  offline  window=WxH  digest=frame|objects
// Files named by URL (input, replay, ads) are fetched by the page before the game starts, into
// the folders below; record writes a file the page offers as a download when the run ends.

#include <string>
#include <string_view>
#include <vector>

namespace tidefang::web {

inline constexpr const char* kInputFile = "/run/input.json";
inline constexpr const char* kReplayFile = "/run/replay.json";
inline constexpr const char* kAdsFile = "/run/ads.json";
inline constexpr const char* kRecordFile = "/run/record.json";
inline constexpr const char* kDumpFile = "/run/dump.json";
inline constexpr const char* kDataDir = "/data";
inline constexpr const char* kAssetsDir = "/assets";

/// A file the page fetches before the game starts: the parameter, its address and where it lands.
struct FetchedFile {
    std::string parameter, address, file;
};

struct WebArguments {
    std::vector<std::string> args;      ///< for ParseCommandLine
    bool logToConsole = false;          ///< `log`: every log line as JSON on the console
    std::vector<FetchedFile> fetched;   ///< in the order of the query
};

/// "?scene=Menu&autoplay" (the leading "?" optional). Throws UsageError naming a parameter that is
/// unknown, repeated or malformed; values are percent-decoded.
WebArguments ParseQuery(std::string_view query);

/// `message` with each fetched file's path replaced by its parameter and address, so that an error
/// in a fetched input names what the player gave ("replay=runs/a.json"), not the page's own folder.
std::string NameAddresses(std::string message, const std::vector<FetchedFile>& fetched);

}  // namespace tidefang::web
