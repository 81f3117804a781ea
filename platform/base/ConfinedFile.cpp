#include "platform/base/ConfinedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/base/App.h"
#include "platform/base/SharedContent.h"

namespace fs = std::filesystem;

namespace {
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Where the opened file really is, links resolved. On Linux, the kernel's name for the descriptor,
// so a link swapped in after the open cannot mislead the check. A browser's packed file system
// (read-only, made by the build) has no such race and no /proc: there, the path resolved.
fs::path WhereOpened(int fd, const fs::path& path, std::error_code& ec) {
#ifdef __linux__
    (void)path;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
#else
    (void)fd;
    return fs::canonical(path, ec);
#endif
}

// Whether `p` lies inside `root` (both canonical), compared by whole path components.
bool IsInside(const fs::path& p, const fs::path& root) {
    auto r = root.begin(), q = p.begin();
    for (; r != root.end(); ++r, ++q) {
        if (r->empty()) continue;  // a trailing separator
        if (q == p.end() || *q != *r) return false;
    }
    return true;
}
}  // namespace

fs::path RealPath(const fs::path& path, std::error_code& ec) {
#ifdef __linux__
    // O_PATH: nothing is read, so a folder, a pipe or a file without read permission opens alike
    Fd at{::open(path.c_str(), O_PATH | O_CLOEXEC)};
    if (at.fd >= 0) {
        fs::path real = fs::read_symlink("/proc/self/fd/" + std::to_string(at.fd), ec);
        if (!ec) return real;
    }
    ec.clear();  // no /proc (a sandbox): resolved a component at a time below
#endif
    return fs::canonical(path, ec);
}

namespace {
ConfinedReadWatcher& Watcher() {
    static ConfinedReadWatcher w;
    return w;
}
}  // namespace

void SetConfinedReadWatcher(ConfinedReadWatcher watcher) { Watcher() = std::move(watcher); }

bool ReadAssetFile(const std::string& relative, std::vector<uint8_t>& out, std::string& why) {
    return ReadConfinedFile(App::AssetFolder(), relative, out, why);
}

bool ReadConfinedFile(const std::string& folder, const std::string& relative, std::vector<uint8_t>& out,
                      std::string& why, size_t maxBytes) {
    if (const SharedContent::File* shared = SharedContent::Find(folder, relative); shared && shared->bytes.size() <= maxBytes) {
        out = shared->bytes;
        if (Watcher()) Watcher()(shared->realPath, out);
        return true;
    }
    std::error_code ec;
    const fs::path realFolder = RealPath(folder, ec);
    if (ec) {
        why = "the folder " + folder + " cannot be found (" + ec.message() + ")";
        return false;
    }
    // Non-blocking, so that a named pipe put in place of an asset cannot stall the open.
    Fd file{::open((fs::path(folder) / relative).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st{};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
        return false;
    }
    const fs::path real = WhereOpened(file.fd, fs::path(folder) / relative, ec);
    if (ec || !IsInside(real, realFolder)) {
        why = ec ? "where it lies cannot be told (" + ec.message() + ")" : kOutsideFolder;
        return false;
    }
    auto tooLarge = [&] {
        why = "it is larger than " + std::to_string(maxBytes) + " bytes";
        out.clear();
        return false;
    };
    if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge();
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            if (got >= maxBytes) {
                // the file grew since fstat: one byte more tells whether it went past the cap
                char extra;
                ssize_t n = ::read(file.fd, &extra, 1);
                if (n > 0) return tooLarge();
                break;
            }
            out.resize(std::min(out.size() + 4096, maxBytes));
        }
        ssize_t n = ::read(file.fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    SharedContent::Noted(folder, relative, real.string(), out);
    if (Watcher()) Watcher()(real.string(), out);
    return true;
}
