// Content read once and shared by every world of the process, read-only. A sweep plays thousands
// of salons on many threads: each world still builds its own objects, resource store and save, but
// the asset files' bytes are read from disk once, by a first run on one thread, and every later
// confined read of the same file is served from that copy.
//
//   SharedContent content;
//   content.Record([&] { ...load what the runs will load... });   // one thread, no other reader
//   SharedContent::Share(&content);   // before the threads start
//   ...worlds on threads...
//   SharedContent::Share(nullptr);    // after they have ended
//
// Once shared the table is never written again, so threads read it without a lock. A file read
// while recording passed the confined read's checks (inside the folder, a regular file, under the
// size cap); a file not in the table is read from disk as before, uncached.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class SharedContent {
public:
    struct File {
        std::string realPath;  // where it was read from, links resolved (for a watcher)
        std::vector<uint8_t> bytes;
    };

    // Runs `play` and keeps every file a confined read delivers meanwhile. Not while shared.
    void Record(const std::function<void()>& play);
    size_t FileCount() const { return files_.size(); }
    size_t ByteCount() const;

    // Serves confined reads from `content` (null: from disk again). Call it while no other thread
    // reads content; `content` must outlive its sharing.
    static void Share(const SharedContent* content);

    // For the confined read: the file at `folder`/`relative` when a shared table holds it, else null;
    // and, while recording, the file just read.
    static const File* Find(const std::string& folder, const std::string& relative);
    static void Noted(const std::string& folder, const std::string& relative, const std::string& realPath,
                      const std::vector<uint8_t>& bytes);

private:
    static std::string Key(const std::string& folder, const std::string& relative);
    std::map<std::string, File> files_;
};
