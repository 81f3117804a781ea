// The tests name the content and their fixtures relative to the build folder, where the build
// links assets/ and fixtures/ (see the top CMakeLists.txt; no compile line names the tree's place,
// so a compiler cache serves another clone too). Started from any folder, they run from there.
#include <filesystem>
#include <system_error>

namespace {
const bool kInBuildFolder = [] {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) std::filesystem::current_path(program.parent_path(), ec);
    return !ec;
}();
}  // namespace
