// The progress record's save and load, and a preferences save of one changed flag.
// TIDEFANG_BENCH_DIR chooses the folder the store lives in (default: the system's temp folder),
// since a commit's cost is mostly the file system's sync.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/DataEncryption.h"
#include "foundation/GameData.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/ComponentRegistry.h"

namespace {

using Progress = DataManagementX::DataBase<GameData>;

class BenchDir {
public:
    BenchDir() {
        const char* base = std::getenv("TIDEFANG_BENCH_DIR");
        std::string pattern =
            ((base && *base) ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
            "tidefang-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        m_Path = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// A record part-way through the game, so the text is the size a player's is.
GameData PlayedRecord() {
    GameData data;
    data.SelectedMode = 1;
    data.GameplayModes[1].IsUnlocked = true;
    data.GameplayModes[0].LevelsUnlocked = 4;
    data.GameplayModes[1].LevelsUnlocked = 2;
    data.GameplayModes[1].SelectedLevel = 2;
    return data;
}

void BM_ProgressSave(benchmark::State& state) {
    tf::Log::SetEnabled(false);
    BenchDir dir;
    tf::Prefs::Open(dir.Path());
    Progress::Override_Data(PlayedRecord());
    for (auto _ : state) {
        Progress::Instance().CurrentMode().SelectedLevel ^= 1;  // a real change each time
        Progress::Save();
    }
    Progress::Unload();
    tf::Prefs::Close();
}
BENCHMARK(BM_ProgressSave)->Unit(benchmark::kMicrosecond);

void BM_ProgressLoad(benchmark::State& state) {
    tf::Log::SetEnabled(false);
    BenchDir dir;
    tf::Prefs::Open(dir.Path());
    Progress::Override_Data(PlayedRecord());
    for (auto _ : state) {
        Progress::Load();
        benchmark::DoNotOptimize(Progress::Instance().SelectedMode);
    }
    Progress::Unload();
    tf::Prefs::Close();
}
BENCHMARK(BM_ProgressLoad)->Unit(benchmark::kMicrosecond);

void BM_ProgressDecodeAndParse(benchmark::State& state) {
    const std::string stored = DataManagementX::DataEncryption::AESEncryption(PlayedRecord().ToJson());
    for (auto _ : state) {
        GameData data = GameData::FromJson(DataManagementX::DataEncryption::AESDecryption(stored));
        benchmark::DoNotOptimize(data.SelectedMode);
    }
}
BENCHMARK(BM_ProgressDecodeAndParse)->Unit(benchmark::kMicrosecond);

void BM_PrefsSaveOneFlag(benchmark::State& state) {
    BenchDir dir;
    auto store = tf::PrefsStore::Open(dir.Path());
    for (int i = 0; i < 50; ++i) store->SetString("KEY_" + std::to_string(i), "value " + std::to_string(i));
    store->Save();
    long long flag = 0;
    for (auto _ : state) {
        store->SetInt("PERSONALIZED_ADS", flag ^= 1);
        if (!store->Save()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_PrefsSaveOneFlag)->Unit(benchmark::kMicrosecond);

}  // namespace
