// The fingerprint of the content a run was made with: the program's version, the first scene and
// every asset file the run read (its path inside the asset folder and a hash of its bytes). A
// recording keeps it; a replay made against other content would not end where the recording did.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "runner/ReplayFile.h"

// "salon <the project's version>": part of every fingerprint, so a new release refuses the old
// recordings unless told to play them anyway.
const char* ProgramVersion();

// Collects the asset files confined reads deliver while it is watching (one at a time).
class ContentLedger {
public:
    // Starts watching reads below the asset folder (as it is at the first read).
    void Watch();
    void Stop();
    ~ContentLedger() { Stop(); }
    // The files read so far, by path.
    std::vector<ReplayData::Asset> Assets() const;

private:
    bool watching_ = false;
    std::string folder_;  // the asset folder, links resolved, with a trailing '/'
    std::map<std::string, uint64_t> files_;
};

uint64_t ContentFingerprint(const std::string& scene, const std::vector<ReplayData::Asset>& assets);
// The same files as they are now in the asset folder: a file that cannot be read hashes as 0.
std::vector<ReplayData::Asset> CurrentAssets(const std::vector<ReplayData::Asset>& recorded);
// 64-bit FNV-1a of `n` bytes.
uint64_t ContentHash(const void* data, size_t n, uint64_t h = 0xcbf29ce484222325ull);
