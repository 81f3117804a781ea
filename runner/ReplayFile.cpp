/*
 * Writes a recorded run as a text file, one record to a line, and reads such a file back into a
 * ReplayData that can be played. On the way out ReplayWriter encodes each record, adds its bytes
 * to a running hash and keeps equal time steps back until they can go out as one run; its Finish
 * closes the file with the frame count and that hash. On the way in ReadReplay loads the bytes,
 * ParseReplay checks format, completeness and checksum, and ParseBody then checks the records one
 * by one. Both directions share the magic word, the input words, the hash and the percent
 * encoding, so a change to one of these has to suit both. A refusal leaves its reason in `why`,
 * phrased to follow the file's name.
 */
#include "runner/ReplayFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/store/PrefStore.h"

namespace {
// Open writes this word and ParseReplay compares it, so changing it makes existing recordings
// unreadable.
constexpr const char* kMagic = "salon-replay";

// FNV-1a, with the running hash passed in and handed back: the writer hashes line by line and the
// reader hashes the whole body at once, and both reach the same sum. The cast to unsigned char
// keeps bytes above 127 from being sign-extended into the upper bits.
uint64_t Fnv(uint64_t h, const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 0x100000001b3ull;
    }
    return h;
}

// A step of 1/60 comes out as "0.0166666675", which FloatOf turns back into the same bits.
std::string FloatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));  // 9 digits give the float back exactly
    return buf;
}

// The whole text has to be the number: "12x" stops before the end and fails, as do a leading blank
// or '+' and a value too large for T.
template <class T>
bool Number(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// strtof also accepts "inf" and "nan", so a caller that needs a bounded value has to check it with
// Finite as well. errno is cleared first because strtof sets it on a range error but does not
// reset it on success.
bool FloatOf(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && errno == 0;
}

// Splitting at white space works because ReplayEncode leaves no blanks inside a field.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The writer and ParseBody both take the words from here, so a new kind needs its word here and an
// entry in ParseBody's `kinds` table.
const char* InputWord(ReplayData::InputEvent::Kind k) {
    using K = ReplayData::InputEvent::Kind;
    switch (k) {
        case K::Move: return "move";
        case K::Down: return "down";
        case K::Up: return "up";
        case K::KeyDown: return "keydown";
        case K::KeyUp: return "keyup";
        case K::Size: return "size";
    }
    return "?";
}

bool Finite(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// The length is checked first because from_chars would also take a shorter number; the writer pads
// its hashes to 16 digits.
bool Hex64(const std::string& text, uint64_t& out) {
    if (text.size() != 16) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    return ec == std::errc() && p == text.data() + text.size();
}

// ParseBody casts a key event's number to KeyCode once it has passed this list, so a key the input
// gains must be added here or its recordings are refused.
bool KnownKey(int code) {
    return code == 8 || code == 9 || code == 13 || code == 27 || code == 32 || (code >= '0' && code <= '9') ||
           (code >= 'a' && code <= 'z') || (code >= 273 && code <= 276);
}

// An asset's path as the recorder writes it: relative, no empty, "." or ".." parts.
bool PlainAssetPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    // "Scenes/Main.json" gives "Scenes" (0 to 6), then "Main.json" (7 to 16), and at 17 the loop
    // ends. A doubled slash shows up as an empty part.
    for (size_t at = 0; at <= path.size();) {
        size_t slash = std::min(path.find('/', at), path.size());
        std::string part = path.substr(at, slash - at);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (static_cast<unsigned char>(c) < 32) return false;
        at = slash + 1;
    }
    return true;
}

// Reads the lines between the first and the last; `frames` comes from the end record and bounds
// every frame number. It stops at the first fault, and `out` may then be partly filled, so a
// caller must not use it after false.
bool ParseBody(const std::vector<std::string>& lines, ReplayData& out, int64_t frames, std::string& why) {
    using K = ReplayData::InputEvent::Kind;
    // One line's fault, as the refusal names it.
    auto bad = [&why](int line, const std::string& what) {
        why = "is damaged: line " + std::to_string(line) + ": " + what;
        return false;
    };
    // In a version 1 file "asset" and "content" are not recognised and end up refused as unknown
    // records.
    const bool v2 = out.version >= 2;
    bool seed = false;
    // Inputs and time steps are checked for order separately, because the writer holds steps back:
    // an input of frame 50 can stand before the "dt" line that starts at frame 0.
    int64_t lastFrame = 0, covered = 0;
    for (size_t n = 1; n + 1 < lines.size(); ++n) {
        const int lineNo = static_cast<int>(n) + 1;
        std::vector<std::string> f = Fields(lines[n]);
        if (f.empty()) return bad(lineNo, "empty line");
        const std::string& word = f[0];
        auto count = [&](size_t want) { return f.size() == want; };
        // A second content record is let through here so that it gets its own message below.
        if (out.hasContent && word != "content") return bad(lineNo, "a record after the content record");
        if (word == "seed") {
            if (!count(2) || !Number(f[1], out.seed)) return bad(lineNo, "expected \"seed N\"");
            seed = true;
        } else if (word == "scene") {
            // a scene's name, never a path: it is only ever looked up in the scenes folder
            bool ok = count(2) && ReplayDecode(f[1], out.scene) && !out.scene.empty();
            for (char c : out.scene) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
            if (!ok) return bad(lineNo, "expected \"scene NAME\" (letters, digits, '_' and '-')");
        } else if (word == "pref") {
            // A string may come with three fields, its value then being empty; the writer itself
            // puts "%" there.
            ReplayData::Pref p;
            bool ok = f.size() >= 3 && ReplayDecode(f[2], p.key);
            if (ok && f[1] == "none" && count(3)) p.type = ReplayData::Pref::Type::None;
            else if (ok && f[1] == "int" && count(4) && Number(f[3], p.i)) p.type = ReplayData::Pref::Type::Int;
            else if (ok && f[1] == "float" && count(4) && FloatOf(f[3], p.f)) p.type = ReplayData::Pref::Type::Float;
            else if (ok && f[1] == "string" && (count(3) || (count(4) && ReplayDecode(f[3], p.s))))
                p.type = ReplayData::Pref::Type::String;
            else return bad(lineNo, "expected \"pref none|int|float|string KEY [VALUE]\"");
            out.prefs.push_back(std::move(p));
        } else if (word == "dt") {
            // Runs must join without gap or overlap: after "dt 0 120 0.0166666675" the next has to
            // start at 120.
            ReplayData::StepRun run;
            if (!count(4) || !Number(f[1], run.from) || !Number(f[2], run.count) || !FloatOf(f[3], run.step) ||
                run.count <= 0 || !Finite(run.step, 0, ReplayData::kMaxStep) || run.step <= 0)
                return bad(lineNo, "expected \"dt FRAME COUNT STEP\" with a positive count and a step above 0 and at most 1 s");
            if (run.from != covered)
                return bad(lineNo, "the time steps do not follow on from frame " + std::to_string(covered));
            // Since covered never exceeds frames, the subtraction cannot overflow, whereas covered
            // + count could for a huge count.
            if (run.count > frames - covered) return bad(lineNo, "time steps beyond the last frame");
            covered += run.count;
            out.steps.push_back(run);
        } else if (word == "command") {
            ReplayData::Command c;
            if (!count(3) || !Number(f[1], c.frame) || !ReplayDecode(f[2], c.line) || c.line.empty())
                return bad(lineNo, "expected \"command FRAME TEXT\"");
            // The text is encoded again for the message, so control characters from the file do
            // not reach the console.
            if (!IsReplayCommand(c.line))
                return bad(lineNo, "a replay holds only the commands \"gold N\" and \"level win|fail\", not \"" +
                                       ReplayEncode(c.line) + "\"");
            if (c.frame < 0 || c.frame >= frames) return bad(lineNo, "a frame outside the recording");
            // Equal frames are allowed, as one frame may have several commands; they keep their
            // order in the file.
            if (!out.commands.empty() && c.frame < out.commands.back().frame)
                return bad(lineNo, "commands out of frame order");
            out.commands.push_back(std::move(c));
        } else if (v2 && word == "asset") {
            ReplayData::Asset a;
            if (!count(3) || !ReplayDecode(f[1], a.path) || !PlainAssetPath(a.path) || !Hex64(f[2], a.hash))
                return bad(lineNo, "expected \"asset PATH HASH\" (a path inside the asset folder, 16 hex digits)");
            // Strictly ascending paths rule out duplicates as well as disorder.
            if (!out.assets.empty() && !(out.assets.back().path < a.path))
                return bad(lineNo, "asset records out of order or repeated");
            out.assets.push_back(std::move(a));
        } else if (v2 && word == "content") {
            if (out.hasContent) return bad(lineNo, "a second content record");
            if (!count(2) || !Hex64(f[1], out.content)) return bad(lineNo, "expected \"content FINGERPRINT\" (16 hex digits)");
            out.hasContent = true;
        } else {
            // Every word not handled above must be an input event, or it is an unknown record.
            ReplayData::InputEvent e;
            static const K kinds[] = {K::Move, K::Down, K::Up, K::KeyDown, K::KeyUp, K::Size};
            bool known = false;
            for (K k : kinds)
                if (word == InputWord(k)) {
                    e.kind = k;
                    known = true;
                }
            if (!known) return bad(lineNo, "unknown record \"" + word + "\"");
            bool key = e.kind == K::KeyDown || e.kind == K::KeyUp;
            int code = 0;
            bool ok = f.size() >= 2 && Number(f[1], e.frame);
            // Key events carry a code and the others two floats; for the others `code` stays 0.
            if (key) ok = ok && count(3) && Number(f[2], code);
            else ok = ok && count(4) && FloatOf(f[2], e.pos.x) && FloatOf(f[3], e.pos.y);
            if (!ok)
                return bad(lineNo, key ? "expected \"" + word + " FRAME KEYCODE\"" : "expected \"" + word + " FRAME X Y\"");
            if (key && !KnownKey(code)) return bad(lineNo, "key code " + std::to_string(code) + " is no key the input knows");
            // A pointer may lie outside the window, by up to one largest screen on either side:
            // with the 16384 named below, from -16384 to 32768. A size has to be at least 1.
            const float lo = e.kind == K::Size ? 1.f : -ReplayData::kMaxScreen;
            const float hi = e.kind == K::Size ? ReplayData::kMaxScreen : 2 * ReplayData::kMaxScreen;
            if (!key && (!Finite(e.pos.x, lo, hi) || !Finite(e.pos.y, lo, hi)))
                return bad(lineNo, e.kind == K::Size ? "a screen size outside 1 to 16384 pixels"
                                                     : "a pointer position that is not a finite point near the screen");
            if (e.frame < 0 || e.frame >= frames) return bad(lineNo, "a frame outside the recording");
            if (e.frame < lastFrame) return bad(lineNo, "input events out of frame order");
            lastFrame = e.frame;
            e.key = static_cast<KeyCode>(code);
            out.inputs.push_back(e);
        }
    }
    if (!seed) {
        why = "is damaged: it has no seed record";
        return false;
    }
    if (v2 && !out.hasContent) {
        why = "is damaged: it has no content record";
        return false;
    }
    // The recorder's first input is the screen size at frame 0, and it doubles as the starting
    // size. Without it out.screen keeps its default.
    if (!out.inputs.empty() && out.inputs[0].frame == 0 && out.inputs[0].kind == K::Size)
        out.screen = out.inputs[0].pos;
    // Too many steps were refused in the loop, so this catches too few: steps up to 240 with an
    // end record of 300 are refused.
    if (covered != frames) {
        why = "is damaged: its time steps cover " + std::to_string(covered) + " frames, its end record says " +
              std::to_string(frames);
        return false;
    }
    out.frames = frames;
    return true;
}
}  // namespace

// Bytes outside letters, digits, '_', '.' and '-' become '%' and two upper-case hex digits: "gold
// 50" turns into "gold%2050". A '%' in the text becomes "%25", so it cannot be mistaken for an
// escape.
std::string ReplayEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '_' || c == '.' || c == '-') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out.empty() ? "%" : out;  // "%" alone stands for the empty text, so a field is never missing
}

// Undoes ReplayEncode: in "gold%2050" the digits 2 and 0 give 2 * 16 + 0 = 32, the blank.
// Lower-case hex digits and a cut-off escape are refused. `out` is cleared before `text` is read,
// so the two must not be the same string.
bool ReplayDecode(const std::string& text, std::string& out) {
    out.clear();
    if (text == "%") return true;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        int hi = digit(text[i + 1]), lo = digit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// The checks run from the outside in: format, whole lines, end record, frame limit, checksum, then
// the records. That way a shortened file is reported as cut short rather than as a checksum
// mismatch.
bool ParseReplay(const std::string& text, ReplayData& out, std::string& why) {
    out = ReplayData{};
    if (text.empty()) {
        why = "is empty";
        return false;
    }
    // The first line alone names the format; a newer one may differ in everything after it.
    std::vector<std::string> head = Fields(text.substr(0, text.find('\n')));
    int version = 0;
    if (head.size() != 2 || head[0] != kMagic || !Number(head[1], version) || version < 1) {
        why = "is not a salon replay (its first line is not \"salon-replay VERSION\")";
        return false;
    }
    // This comes before any look at the end record, whose layout a newer format might have
    // changed.
    if (version > ReplayData::kVersion) {
        why = "was written by a newer version of the program (format " + std::to_string(version) +
              "; this program reads format " + std::to_string(ReplayData::kVersion) + " and older)";
        return false;
    }
    std::vector<std::string> lines;
    // Where each line begins in `text`; the last entry marks where the checksummed part stops.
    std::vector<size_t> starts;
    for (size_t at = 0; at < text.size();) {
        size_t nl = text.find('\n', at);
        // The writer ends every line with a newline, so a last line without one means the tail is
        // missing.
        if (nl == std::string::npos) {
            why = "is damaged: it ends in the middle of a line (cut short?)";
            return false;
        }
        starts.push_back(at);
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    std::vector<std::string> end = Fields(lines.back());
    int64_t frames = 0;
    uint64_t sum = 0;
    if (end.empty() || end[0] != "end") {
        why = "is damaged: it has no end record (cut short?)";
        return false;
    }
    // end[2] exists only when there are three fields, so any other count is given a ready-made
    // error instead of being parsed.
    auto [p, ec] = end.size() == 3 ? std::from_chars(end[2].data(), end[2].data() + end[2].size(), sum, 16)
                                   : std::from_chars_result{nullptr, std::errc::invalid_argument};
    if (end.size() != 3 || !Number(end[1], frames) || frames < 0 || ec != std::errc() || p != end[2].data() + end[2].size()) {
        why = "is damaged: line " + std::to_string(lines.size()) + ": expected \"end FRAMES CHECKSUM\"";
        return false;
    }
    if (frames > ReplayData::kMaxFrames) {
        why = "is refused: line " + std::to_string(lines.size()) + ": " + std::to_string(frames) +
              " frames are more than a run may take (" + std::to_string(ReplayData::kMaxFrames) + ")";
        return false;
    }
    // The sum covers every byte before the end line, newlines included, just as ReplayWriter::Line
    // hashed them.
    if (Fnv(0xcbf29ce484222325ull, text.data(), starts.back()) != sum) {
        why = "is damaged: its checksum does not match its contents";
        return false;
    }
    // ParseBody reads the version from `out` to decide which records it accepts.
    out.version = version;
    return ParseBody(lines, out, frames, why);
}

bool ReadReplay(const std::string& path, ReplayData& out, std::string& why) {
    // Non-blocking open and a regular file only: a named pipe or a device is no recording.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    std::string text;
    // Asking the open descriptor rather than the path makes sure the file checked is the one read.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) why = "cannot be read (it is not a regular file)";
    if (ok && static_cast<uint64_t>(st.st_size) > ReplayData::kMaxFileBytes) {
        why = "is refused: it is larger than " + std::to_string(ReplayData::kMaxFileBytes >> 20) + " MB";
        ok = false;
    }
    char buf[65536];
    // The size is checked again while reading, because the file may grow after fstat. A read
    // interrupted by a signal is simply repeated.
    while (ok) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot be read (") + std::strerror(errno) + ")";
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text.size() + static_cast<size_t>(n) > ReplayData::kMaxFileBytes) {
            why = "is refused: it is larger than " + std::to_string(ReplayData::kMaxFileBytes >> 20) + " MB";
            ok = false;
        } else {
            text.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return ok && ParseReplay(text, out, why);
}

// Finds the first run that starts after `frame` and takes the one before it. With runs from 0 and
// 120, frame 119 gets the first step and frame 120 the second. This needs the runs in ascending
// order, which ParseBody enforces. A frame before the first run, or an empty list, gives 0; one
// past the end gets the last step.
float ReplayData::StepAt(int64_t frame) const {
    auto it = std::upper_bound(steps.begin(), steps.end(), frame,
                               [](int64_t f, const StepRun& r) { return f < r.from; });
    return it == steps.begin() ? 0.f : std::prev(it)->step;
}

// The match is exact: "gold 50" and "gold -5" pass, while "gold 5x", a second blank before the
// number or an amount beyond int do not.
bool IsReplayCommand(const std::string& line) {
    if (line == "level win" || line == "level fail") return true;
    if (line.rfind("gold ", 0) != 0) return false;
    int amount = 0;
    std::string number = line.substr(5);
    return !number.empty() && number[0] != '+' && Number(number, amount);
}

// Builds a new in-memory store on each call, so what a replay saves does not touch the player's
// own data. A key recorded as None is left out and therefore reads as absent.
std::unique_ptr<PrefStore> ReplayData::MakeStore() const {
    std::unique_ptr<PrefStore> store = MakeMemoryPrefStore();
    for (const Pref& p : prefs) {
        switch (p.type) {
            case Pref::Type::None: break;
            case Pref::Type::Int: store->SetInt(p.key, p.i); break;
            case Pref::Type::Float: store->SetFloat(p.key, p.f); break;
            case Pref::Type::String: store->SetString(p.key, p.s); break;
        }
    }
    return store;
}

// Reached with an open file when Finish was not called; the file then has no end record and
// ParseReplay refuses it.
ReplayWriter::~ReplayWriter() {
    if (file_) std::fclose(file_);
}

// An existing file at the path is emptied. The format line goes through Line, so the checksum
// covers it too.
bool ReplayWriter::Open(const std::string& path, std::string& why) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        why = std::string("cannot be written (") + std::strerror(errno) + ")";
        return false;
    }
    Line(std::string(kMagic) + " " + std::to_string(ReplayData::kVersion));
    return true;
}

// Does nothing before Open or after Finish. A failed write is only noted in failed_, so callers
// need not check each record; Finish reports it.
void ReplayWriter::Line(const std::string& text) {
    if (!file_ || finished_) return;
    std::string l = text + "\n";
    hash_ = Fnv(hash_, l.data(), l.size());
    if (std::fwrite(l.data(), 1, l.size(), file_) != l.size()) failed_ = true;
}

void ReplayWriter::Header(uint64_t seed, const std::string& scene) {
    Line("seed " + std::to_string(seed));
    Line("scene " + ReplayEncode(scene));
}

// The line carries no frame: a key is recorded when the run first touches it, which may be in
// mid-run, yet it describes the save from before the run.
void ReplayWriter::AddPref(const ReplayData::Pref& p) {
    using T = ReplayData::Pref::Type;
    std::string key = ReplayEncode(p.key);
    switch (p.type) {
        case T::None: Line("pref none " + key); break;
        case T::Int: Line("pref int " + key + " " + std::to_string(p.i)); break;
        case T::Float: Line("pref float " + key + " " + FloatText(p.f)); break;
        case T::String: Line("pref string " + key + " " + ReplayEncode(p.s)); break;
    }
}

// Writes the pending run and moves runStart_ past it, so the next run joins on as ParseBody
// demands. With nothing pending it does nothing, so a second call is harmless.
void ReplayWriter::FlushSteps() {
    if (runCount_ == 0) return;
    Line("dt " + std::to_string(runStart_) + " " + std::to_string(runCount_) + " " + FloatText(runStep_));
    runStart_ += runCount_;
    runCount_ = 0;
}

void ReplayWriter::AddStep(float dt) {
    // Comparing bits rather than values keeps steps exact. After 120 steps of 1/60 a step of 1/30
    // first writes "dt 0 120 0.0166666675", then opens a run at frame 120.
    if (runCount_ > 0 && std::memcmp(&dt, &runStep_, sizeof dt) != 0) FlushSteps();
    runStep_ = dt;
    ++runCount_;
    ++frames_;
}

// For a size event `pos` holds the width and height, so it is written like a pointer position.
void ReplayWriter::AddInput(const ReplayData::InputEvent& e) {
    using K = ReplayData::InputEvent::Kind;
    std::string l = std::string(InputWord(e.kind)) + " " + std::to_string(e.frame);
    if (e.kind == K::KeyDown || e.kind == K::KeyUp) l += " " + std::to_string(static_cast<int>(e.key));
    else l += " " + FloatText(e.pos.x) + " " + FloatText(e.pos.y);
    Line(l);
}

void ReplayWriter::AddCommand(int64_t frame, const std::string& line) {
    Line("command " + std::to_string(frame) + " " + ReplayEncode(line));
}

// Call this after the last frame and before Finish, since the reader refuses records that follow
// the content line. The assets must come sorted by path without repeats, or the reader refuses the
// file.
void ReplayWriter::Content(const std::vector<ReplayData::Asset>& assets, uint64_t fingerprint) {
    FlushSteps();  // the content record closes the body
    char hex[24];
    for (const ReplayData::Asset& a : assets) {
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(a.hash));
        Line("asset " + ReplayEncode(a.path) + " " + hex);
    }
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fingerprint));
    Line(std::string("content ") + hex);
}

bool ReplayWriter::Finish(std::string& why) {
    if (!file_ || finished_) return !failed_;
    // Still needed when Content was not called; after Content nothing is pending.
    FlushSteps();
    char end[64];
    // Written directly and not through Line, because the checksum cannot include itself.
    std::snprintf(end, sizeof end, "end %lld %016llx\n", static_cast<long long>(frames_), static_cast<unsigned long long>(hash_));
    if (std::fputs(end, file_) < 0) failed_ = true;
    finished_ = true;
    // fclose writes out what is still buffered, so a full disk may only show here. Clearing file_
    // afterwards keeps the destructor from closing it twice.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) why = "the replay file could not be written in full (disk full?)";
    return !failed_;
}
