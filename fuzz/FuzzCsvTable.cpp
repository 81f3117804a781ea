// CSV tables as the game reads them: a text asset from the resource store, registered and queried.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "kit/services/CSVLoader.h"
#include "platform/scene/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string root = (fuzz::QuietPlatform(), fuzz::Scratch() + "/Resources");
    fuzz::WriteFile(root + "/Tables/Fuzz.csv", data, size);
    Resources::SetRoot(root);
    Resources::UnloadAll();  // the store keeps a file for the run: forget the previous input
    CSVLoader& loader = CSVLoader::Instance();
    loader.LoadTable("Tables", "Fuzz");
    if (CSVTable* table = loader.Table("Fuzz")) {
        (void)table->GetLastLine();
        (void)table->GetLine(0);
        (void)table->GetLine(-1);
        for (const auto& [key, cells] : table->contentDict) (void)table->GetLine(key);
    }
    loader.UnloadAll();
    fuzz::ForgetLog();
    return 0;
}
