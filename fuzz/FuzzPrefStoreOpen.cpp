// Opening the preference store over a byte image of a damaged save: the database file, and with
// the first two bytes saying how much of the rest is the database, a -wal beside it.
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "platform/store/SqlitePrefStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = (fuzz::QuietPlatform(), fuzz::Scratch() + "/save");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/prefs.db";
    size_t dbSize = size;
    if (size >= 2) {
        dbSize = static_cast<size_t>(data[0] | (data[1] << 8));
        data += 2;
        size -= 2;
        if (dbSize > size) dbSize = size;
    }
    fuzz::WriteFile(path, data, dbSize);
    if (dbSize < size) fuzz::WriteFile(path + "-wal", data + dbSize, size - dbSize);
    {
        std::unique_ptr<PrefStore> store = OpenSqlitePrefStore(path);
        (void)store->GetInt("Salon_CurrentGold");
        (void)store->GetFloat("Salon_CurrentGold");
        (void)store->GetString("Salon_CurrentGold");
        (void)store->HasKey("Salon_CurrentLevel");
        store->SetInt("Salon_CurrentGold", 5);
        store->DeleteKey("Salon_CurrentLevel");
        store->Save();
    }
    fuzz::ForgetLog();
    return 0;
}
