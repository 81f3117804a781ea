// Scenes and resources stay inside their folders: a link leading out is refused, and a link
// swapped between the check of a path and the read of its file never lets the read out.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/base/App.h"
#include "platform/object/ProjectSettings.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TextAsset.h"
#include "support/Harness.h"

namespace fs = std::filesystem;

namespace {
// Remembers the asset folder when it is constructed and puts it back at the end of the test, also
// when an ASSERT leaves early. It must therefore be declared before SetAssetFolder is called.
struct AssetFolderScope {
    std::string before = App::AssetFolder();
    ~AssetFolderScope() {
        App::SetAssetFolder(before);
        Resources::SetRoot("");
    }
};
}  // namespace

TEST(PathConfinement, SceneThroughALinkOrByAbsolutePathIsRefused) {
    Harness h;
    AssetFolderScope scope;
    const std::string assets = h.TempFolder() + "/assets", outside = h.TempFolder() + "/outside";
    fs::create_directories(assets + "/Scenes");
    fs::create_directories(outside);
    std::ofstream(outside + "/Evil.json") << R"({"objects": [{"name": "Evil"}]})";
    std::ofstream(assets + "/Scenes/Good.json") << R"({"objects": [{"name": "Good"}]})";
    // One link leads to a single file and the other to a whole folder, so an escape is tried both
    // at the last part of a path and in the middle of one.
    fs::create_symlink(outside + "/Evil.json", assets + "/Scenes/Leak.json");
    fs::create_directory_symlink(outside, assets + "/Scenes/Out");
    App::SetAssetFolder(assets);

    // Shows that the folder is set up properly, so the refusals below are not just files that were
    // not found.
    EXPECT_TRUE(SceneLoader::LoadScene(h.world(), "Scenes/Good"));
    for (const std::string& path :
         {std::string("Scenes/Leak"), std::string("Scenes/Out/Evil"), outside + "/Evil.json", std::string("../outside/Evil.json")}) {
        SCOPED_TRACE(path);
        Log::ClearCapture();
        EXPECT_FALSE(SceneLoader::LoadScene(h.world(), path));
        EXPECT_TRUE(h.Logged(LogLevel::Error, "LoadScene: refused \"" + path + "\""));
    }
    EXPECT_EQ(h.world().Find("Evil"), nullptr);
}

TEST(PathConfinement, ALinkSwappedAfterTheCheckIsNeverReadThrough) {
    Harness h;
    AssetFolderScope scope;
    const std::string root = h.TempFolder() + "/Resources", outside = h.TempFolder() + "/secret.txt";
    fs::create_directories(root + "/Data");
    std::ofstream(outside) << "secret";
    std::ofstream(root + "/Data/Real.txt") << "fine";
    const std::string link = root + "/Data/Swap.txt", spare = root + "/Data/Spare.txt";
    // A relative link target is resolved from the link's own folder, so this points to
    // Data/Real.txt.
    fs::create_symlink("Real.txt", link);
    Resources::SetRoot(root);

    // Another thread keeps pointing the link inside and outside, each swap one atomic rename.
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        // The new link is built under the spare name and renamed over the old one, so Swap.txt
        // exists at every moment. A leftover spare is removed first because create_symlink fails
        // on an existing name. The error_code forms matter: an exception leaving a thread would
        // end the program.
        for (bool out = true; !stop; out = !out) {
            std::error_code ec;
            fs::remove(spare, ec);
            fs::create_symlink(out ? outside : "Real.txt", spare, ec);
            fs::rename(spare, link, ec);
        }
    });
    int inside = 0, leaked = 0;
    for (int i = 0; i < 5000; ++i) {
        // Drops what is loaded, so that each round goes back to the file and not to the result of
        // an earlier round.
        Resources::UnloadAll();
        // A null result is a refused or failed load and is counted on neither side.
        if (TextAsset* t = Resources::LoadText("Data/Swap")) (t->text == "secret" ? leaked : inside) += 1;
    }
    // The flag has to be set before join, or the loop never ends. Avoid a fatal assertion between
    // starting the thread and this point: returning with a joinable thread terminates the program.
    stop = true;
    swapper.join();
    Log::ClearCapture();
    EXPECT_EQ(leaked, 0);
    EXPECT_GT(inside, 0) << "the link pointed inside part of the time";
}

// The product name names the save and log folder: a path, or no name, is refused with one line
// and the folder stays inside the user's data folder.
TEST(PathConfinement, AProductNameThatIsAPathIsRefused) {
    Harness h;
    const std::string before = App::ProductName();
    for (const char* name : {"../../etc", "a/b", "..", ".", "", "tab\there"}) {
        SCOPED_TRACE(name);
        const std::string file = h.TempFolder() + "/ProjectSettings.json";
        std::ofstream(file) << "{\"productName\": \"" << (std::string(name) == "tab\there" ? "tab\\there" : name) << "\"}";
        Log::ClearCapture();
        EXPECT_FALSE(ProjectSettings::Load(file));
        EXPECT_TRUE(h.Logged(LogLevel::Error, "productName: expected a name for the save folder"));
        EXPECT_EQ(App::ProductName(), before);
    }
    EXPECT_FALSE(App::IsFolderName("x/y"));
    EXPECT_TRUE(App::IsFolderName("Salon Deluxe"));
}
