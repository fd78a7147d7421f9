// The stored progress record's decode path, as Load() runs it on an entry of the store.
// First byte even: the rest is the stored (Base64) text. Odd: the rest is a record's plain text,
// encrypted first, so the parser is reached by every input rather than by almost none.
// A record that loads (whatever its values: only the cipher, Base64 and JSON fail a load) must
// come back equal through a save and a load.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/DataEncryption.h"
#include "foundation/GameData.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

using Progress = DataManagementX::DataBase<GameData>;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tf::Log::SetEnabled(false);
    tf::Prefs::OpenInMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string stored = data[0] % 2 == 0 ? rest : DataManagementX::DataEncryption::AESEncryption(rest);

    Progress::Unload();
    tf::Prefs::SetString("GameData_DATA_KEY", stored);
    try {
        const GameData loaded = Progress::Instance();
        Progress::Save();
        Progress::Unload();
        if (!(Progress::Instance() == loaded)) std::abort();
        if (!(GameData::FromJson(loaded.ToJson()) == loaded)) std::abort();
    } catch (const std::exception&) {
        // A failed load must leave nothing half-loaded and the entry as it was.
        if (Progress::IsLoaded()) std::abort();
        if (tf::Prefs::GetString("GameData_DATA_KEY") != stored) std::abort();
    }
    return 0;
}
