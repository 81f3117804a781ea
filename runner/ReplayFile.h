// A recorded session: the seed, the screen size, the save as the run found it, each frame's time
// step, and every input event and direct console command with the frame it was fed to. The file is
// text, one record a line (the format is described in docs/replay-format.md):
//
//   salon-replay 2
//   seed 1
//   scene Main                        (the first scene, assets/Scenes/Main.json)
//   pref int Salon_gold 1200          (a key's value when the run first read it; "none" if absent)
//   size 0 540 960                    (the screen size from frame 0 on, in pixels)
//   dt 0 3600 0.0166666675            (3,600 frames from frame 0 stepped by 1/60 s)
//   down 12 270.5 480.5               (queued before frame 12 steps: pointer down at x, y)
//   command 40 gold%20100             (a console command run before frame 40, percent-encoded)
//   asset Scenes/Main.json 0123456789abcdef   (an asset file the run read, and its bytes' hash)
//   content 5e1f0c2d3b4a6978          (the fingerprint: program, scene and every asset above)
//   end 3600 9f3c0a1b2c3d4e5f         (frames in all; FNV-1a 64 of every byte above this line)
//
// A replay is data, never a script: the only commands it may hold are the two that act on the
// game directly ("gold N", "level win|fail"), every number is range-checked, and nothing is
// allocated in proportion to a number before it was checked. A file that is cut short, altered,
// or malformed is refused as damaged, naming the line or the check that failed; a file of a newer
// format is refused as such. Format 1 (no asset and content records) is still read.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Input.h"
#include "runner/FrameDriver.h"

class PrefStore;

struct ReplayData {
    static constexpr int kVersion = 2;
    // The most frames a replay holds: the program's own cap on one stretch of a run.
    static constexpr int64_t kMaxFrames = static_cast<int64_t>(FrameDriver::kMaxFrames);
    // The longest time step a frame takes (the --step cap), in seconds.
    static constexpr float kMaxStep = 1.f;
    // Screen sizes run from 1 to this many pixels a side (the --width cap); pointer positions lie
    // within one screen of that size past any edge (a drag may leave the window).
    static constexpr float kMaxScreen = 16384.f;
    // Larger files are refused before they are read: a week of play at 60 frames a second with
    // input in every frame stays well below.
    static constexpr size_t kMaxFileBytes = 256u << 20;

    struct Pref {
        enum class Type { None, Int, Float, String } type = Type::None;
        std::string key;
        int i = 0;
        float f = 0;
        std::string s;
    };
    struct InputEvent {
        int64_t frame = 0;
        enum class Kind { Move, Down, Up, KeyDown, KeyUp, Size } kind = Kind::Move;
        Vector2 pos;  // pointer position, or the screen size of a Size record
        KeyCode key = KeyCode::None;
    };
    struct Command {
        int64_t frame = 0;
        std::string line;
    };

    // Frames [from, from + count) stepped by `step` seconds.
    struct StepRun {
        int64_t from = 0, count = 0;
        float step = 0;
    };
    struct Asset {
        std::string path;  // relative to the asset folder
        uint64_t hash = 0;
    };

    int version = kVersion;  // the format of the file read
    uint64_t seed = 1;
    std::string scene = "Main";
    Vector2 screen{1080, 1920};  // the screen size from the start (the first size record at frame 0)
    std::vector<Pref> prefs;
    int64_t frames = 0;           // frames in all
    std::vector<StepRun> steps;   // in frame order, covering frames 0 to frames - 1
    std::vector<InputEvent> inputs;    // in frame order, then as queued
    std::vector<Command> commands;
    std::vector<Asset> assets;    // format 2: the asset files the recorded run read
    bool hasContent = false;      // format 2: a content record was read
    uint64_t content = 0;         // its fingerprint

    // The time step of `frame` (0 <= frame < frames).
    float StepAt(int64_t frame) const;

    // A memory store holding the save as the recorded run found it.
    std::unique_ptr<PrefStore> MakeStore() const;
};

// Reads a replay file; false with the reason (one line, naming the file's fault) when refused.
bool ReadReplay(const std::string& path, ReplayData& out, std::string& why);
// The same from the file's text.
bool ParseReplay(const std::string& text, ReplayData& out, std::string& why);

// Writes a replay file a record at a time, as the run goes.
class ReplayWriter {
public:
    ~ReplayWriter();
    // False with the reason when the file cannot be made.
    bool Open(const std::string& path, std::string& why);
    void Header(uint64_t seed, const std::string& scene);
    void AddPref(const ReplayData::Pref& pref);
    // The time step of the next frame; runs of equal steps share one record.
    void AddStep(float dt);
    void AddInput(const ReplayData::InputEvent& input);
    void AddCommand(int64_t frame, const std::string& line);
    // The asset files the run read and the content fingerprint over them, just before the end.
    void Content(const std::vector<ReplayData::Asset>& assets, uint64_t fingerprint);
    // Writes the end record; false when any write failed.
    bool Finish(std::string& why);
    int64_t frames() const { return frames_; }

private:
    void Line(const std::string& text);
    void FlushSteps();

    std::FILE* file_ = nullptr;
    uint64_t hash_ = 0xcbf29ce484222325ull;
    int64_t frames_ = 0;
    int64_t runStart_ = 0, runCount_ = 0;
    float runStep_ = 0;
    bool failed_ = false, finished_ = false;
};

// Whether `line` is a console command a replay may hold: "gold N" (N an integer of the purse's
// range) or "level win" / "level fail", words separated by single spaces.
bool IsReplayCommand(const std::string& line);

// Percent-encoding of keys, texts and command lines: every byte but letters, digits and "_.-" is %XX.
std::string ReplayEncode(const std::string& text);
bool ReplayDecode(const std::string& text, std::string& out);
