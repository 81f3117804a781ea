/*
 * Loads all the scenes and resource files of an asset folder with the log captured, then prints
 * each distinct warning or error and derives the exit status from the counts. The loaders' log
 * lines are the whole result; the files are not parsed here. Capture therefore starts before the
 * project settings load, and the console log comes back on after the captured lines have been
 * printed.
 */
#include "app/ContentCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "app/GameRun.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/World.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/PrefStore.h"

namespace fs = std::filesystem;

namespace {
// The JSON files below Resources/, as the store names them (relative, without ".json"), sorted.
std::vector<std::string> ResourceFiles() {
    std::vector<std::string> out;
    const fs::path root = fs::path(App::AssetFolder()) / "Resources";
    std::error_code ec;
    // The error_code overloads keep a missing or unreadable folder from throwing; without a
    // Resources folder the list is empty.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".json" || !it->is_regular_file(ec)) continue;
        // Resources/ui/Menu.json becomes "ui/Menu", with forward slashes on each platform.
        out.push_back(fs::relative(it->path(), root, ec).replace_extension().generic_string());
    }
    // Directory order is unspecified; sorting keeps the order of loading, and so of the messages,
    // the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

int CheckContent(const std::string& assetDir) {
    if (!assetDir.empty()) App::SetAssetFolder(assetDir);
    const std::string folder = App::AssetFolder();
    std::error_code ec;
    if (!fs::is_directory(fs::path(folder) / "Scenes", ec)) {
        std::fprintf(stderr, "salon --check: %s has no Scenes folder; is it an asset folder?\n", folder.c_str());
        return 2;
    }
    App::SetDebugBuild(false);
    // Every line is kept and printed once at the end: a template several scenes use is read in
    // each scene's world, and its problems would otherwise show once per scene.
    Log::SetConsole(false);
    Log::SetCapture(true);
    Log::ClearCapture();
    ProjectSettings::LoadDefault();
    Prefs::SetCurrent(MakeMemoryPrefStore());

    const std::vector<std::string> scenes = ListScenes();
    for (const std::string& name : scenes) {
        World world;
        SceneLoader::LoadScene(world, "Scenes/" + name);
        world.Quit();
    }
    const std::vector<std::string> files = ResourceFiles();
    {
        World world;  // the resource store is a world's
        // Declared after the world, so it is destroyed first, while the world still exists.
        WorldScope scope{world};
        for (const std::string& file : files) Resources::Load(file);
        Resources::UnloadAll();
    }
    Prefs::SetCurrent(nullptr);

    int errors = 0, warnings = 0;
    std::set<std::string> seen;
    for (const LogLine& line : Log::Captured()) {
        // Lines are compared by text alone, so a text logged at two levels counts under the level
        // seen first. Info lines are dropped before they enter the set.
        if (line.level == LogLevel::Info || !seen.insert(line.text).second) continue;
        const bool error = line.level == LogLevel::Error;
        ++(error ? errors : warnings);
        std::fprintf(stderr, "%s: %s\n", error ? "error" : "warning", line.text.c_str());
    }
    Log::SetConsole(true);
    std::printf("salon --check: %zu scenes and %zu files below Resources/ of %s: %d content error%s, %d warning%s\n",
                scenes.size(), files.size(), folder.c_str(), errors, errors == 1 ? "" : "s", warnings,
                warnings == 1 ? "" : "s");
    // Warnings alone leave the status at 0.
    return errors > 0 ? 1 : 0;
}
