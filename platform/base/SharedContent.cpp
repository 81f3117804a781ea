#include "platform/base/SharedContent.h"

#include <filesystem>

namespace {
// The table confined reads are served from, and the one being filled: both set only while no other
// thread reads content (before a sweep's threads start and after they end).
const SharedContent* g_shared = nullptr;
SharedContent* g_recording = nullptr;
}  // namespace

std::string SharedContent::Key(const std::string& folder, const std::string& relative) {
    return (std::filesystem::path(folder) / relative).lexically_normal().string();
}

void SharedContent::Record(const std::function<void()>& play) {
    SharedContent* before = g_recording;
    g_recording = this;
    play();
    g_recording = before;
}

size_t SharedContent::ByteCount() const {
    size_t n = 0;
    for (const auto& [key, file] : files_) n += file.bytes.size();
    return n;
}

void SharedContent::Share(const SharedContent* content) { g_shared = content; }

const SharedContent::File* SharedContent::Find(const std::string& folder, const std::string& relative) {
    if (!g_shared) return nullptr;
    auto it = g_shared->files_.find(Key(folder, relative));
    return it == g_shared->files_.end() ? nullptr : &it->second;
}

void SharedContent::Noted(const std::string& folder, const std::string& relative, const std::string& realPath,
                          const std::vector<uint8_t>& bytes) {
    if (g_recording) g_recording->files_[Key(folder, relative)] = File{realPath, bytes};
}
