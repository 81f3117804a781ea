// The replay body behind its checksum: the target seals whatever it is given as a writer would, so
// the fuzzer reaches every record past the checksum. The input is the end record's frame count on
// its first line, then the file's text up to its end record. Every body is read or refused with
// a reason; a read one holds only what a replay may hold, within its caps.
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "runner/ContentPrint.h"
#include "runner/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (fuzz::QuietPlatform(), true);
    (void)ready;
    std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nl = input.find('\n');
    if (nl == std::string::npos) return 0;
    std::string body = input.substr(nl + 1);
    if (!body.empty() && body.back() != '\n') body += '\n';
    char end[64];
    std::snprintf(end, sizeof end, "end %s %016llx\n", input.substr(0, nl).c_str(),
                  static_cast<unsigned long long>(ContentHash(body.data(), body.size())));
    const std::string text = body + end;
    ReplayData replay;
    std::string why;
    if (!ParseReplay(text, replay, why)) {
        if (why.empty()) __builtin_trap();  // a refusal names its reason
        fuzz::ForgetLog();
        return 0;
    }
    if (replay.frames < 0 || replay.frames > ReplayData::kMaxFrames) __builtin_trap();
    for (const ReplayData::Command& c : replay.commands)
        if (!IsReplayCommand(c.line)) __builtin_trap();  // data, never a script
    for (const ReplayData::StepRun& r : replay.steps)
        if (!(r.step > 0 && r.step <= ReplayData::kMaxStep) || replay.StepAt(r.from) != r.step) __builtin_trap();
    if (replay.hasContent) ContentFingerprint(replay.scene, CurrentAssets(replay.assets));
    replay.MakeStore();
    fuzz::ForgetLog();
    return 0;
}
