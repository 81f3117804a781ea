/*
 * Boils the content a run was made with down to one 64-bit number. A ledger hooks the confined
 * reads and keeps one hash for each path below the asset folder; its list goes with the version
 * and the scene into ContentFingerprint. CurrentAssets hashes the same paths again in the order
 * given, so its result can be fingerprinted the same way and compared.
 */
#include "runner/ContentPrint.h"

#include <filesystem>
#include <system_error>

#include "platform/base/App.h"
#include "platform/base/ConfinedFile.h"

#ifndef SALON_VERSION
#define SALON_VERSION "0"
#endif

const char* ProgramVersion() { return "salon " SALON_VERSION; }

uint64_t ContentHash(const void* data, size_t n, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

void ContentLedger::Watch() {
    watching_ = true;
    SetConfinedReadWatcher([this](const std::string& real, const std::vector<uint8_t>& bytes) {
        if (folder_.empty()) {
            // the asset folder as the run set it up, at its first read
            std::error_code ec;
            folder_ = std::filesystem::canonical(App::AssetFolder(), ec).string();
            if (ec) folder_ = App::AssetFolder();
            // The closing slash keeps sibling folders out of the prefix test: "/a/assets/" does
            // not match "/a/assets2/x.json".
            if (folder_.empty() || folder_.back() != '/') folder_ += '/';
        }
        if (real.compare(0, folder_.size(), folder_) != 0) return;
        // emplace leaves an existing entry alone, so a file read twice keeps the hash of its first
        // read.
        files_.emplace(real.substr(folder_.size()), ContentHash(bytes.data(), bytes.size()));
    });
}

void ContentLedger::Stop() {
    // The watcher holds `this`, so it has to go before the ledger does; a ledger that never
    // watched leaves the current watcher in place.
    if (watching_) SetConfinedReadWatcher(nullptr);
    watching_ = false;
}

std::vector<ReplayData::Asset> ContentLedger::Assets() const {
    std::vector<ReplayData::Asset> out;
    for (const auto& [path, hash] : files_) out.push_back({path, hash});
    return out;
}

uint64_t ContentFingerprint(const std::string& scene, const std::vector<ReplayData::Asset>& assets) {
    std::string text = std::string(ProgramVersion()) + "\nscene " + scene + "\n";
    // Order counts here: the same assets listed differently give another fingerprint.
    for (const ReplayData::Asset& a : assets) text += a.path + " " + std::to_string(a.hash) + "\n";
    return ContentHash(text.data(), text.size());
}

std::vector<ReplayData::Asset> CurrentAssets(const std::vector<ReplayData::Asset>& recorded) {
    std::vector<ReplayData::Asset> now;
    for (const ReplayData::Asset& a : recorded) {
        std::vector<uint8_t> bytes;
        std::string why;
        uint64_t hash = ReadConfinedFile(App::AssetFolder(), a.path, bytes, why) ? ContentHash(bytes.data(), bytes.size()) : 0;
        now.push_back({a.path, hash});
    }
    return now;
}
