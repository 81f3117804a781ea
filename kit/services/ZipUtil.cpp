/*
 * Stubs that ignore their arguments: no archive is read or written, and no failure is reported.
 */
#include "kit/services/ZipUtil.h"

void ZipUtil::Zip(const std::string&, const std::string&) {}
void ZipUtil::Unzip(const std::string&, const std::string&) {}
std::optional<std::vector<unsigned char>> ZipUtil::ZipDirectoryContents(const std::string&) { return std::nullopt; }
