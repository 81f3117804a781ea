// Archive helpers the kit declares but does not implement: every operation does nothing, and
// ZipDirectoryContents yields nothing. Nothing calls them.
#pragma once
#include <optional>
#include <string>
#include <vector>

class ZipUtil {
public:
    ZipUtil() = delete;

    static void Zip(const std::string& sourcePath, const std::string& zipPath);
    static void Unzip(const std::string& zipPath, const std::string& targetFolder);
    // The archive of a folder's contents: nothing, always.
    static std::optional<std::vector<unsigned char>> ZipDirectoryContents(const std::string& folder);
};
