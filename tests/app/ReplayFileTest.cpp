// The replay file: what the writer puts down comes back exactly (floats to the bit, texts with any
// byte), and every fault a file can have is refused with its own reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/store/PrefStore.h"
#include "runner/ReplayFile.h"

namespace {
// Runs fill on a writer between Open and Finish, then returns the bytes of the finished file. The
// file is read in binary so that line ends and non-ASCII bytes reach the caller unchanged. A
// failed Open or Finish is reported but does not stop the test.
std::string Written(const std::function<void(ReplayWriter&)>& fill) {
    std::string path = testing::TempDir() + "/replay-file-test.rep";
    ReplayWriter w;
    std::string why;
    EXPECT_TRUE(w.Open(path, why)) << why;
    fill(w);
    EXPECT_TRUE(w.Finish(why)) << why;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file's text with its end record made to match what is above it, as a writer would have.
std::string Resealed(const std::string& body, int64_t frames) {
    // The checksum covers every byte above the end record, line ends included. Each byte is mixed
    // in by xor and then a multiplication that wraps at 64 bits, so the order of the bytes counts.
    // The loop reads unsigned char because a negative char would be sign-extended and flip the
    // upper bits too.
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : body) h = (h ^ c) * 0x100000001b3ull;
    // The longest record fits: 4 characters for "end ", up to 20 for the frame count, a space, 16
    // hex digits, the line end and the terminator make 43. The checksum is padded with zeros to
    // its full 16 digits.
    char end[64];
    std::snprintf(end, sizeof end, "end %lld %016llx\n", static_cast<long long>(frames), static_cast<unsigned long long>(h));
    return body + end;
}
}  // namespace

TEST(ReplayFile, WhatIsWrittenIsReadBackExactly) {
    using K = ReplayData::InputEvent::Kind;
    // Nine significant digits are enough to bring any float back to the same bits, which is why
    // the steps below can be compared with EXPECT_EQ instead of a tolerance.
    const float oddStep = 0.0166666675f, otherStep = 0.0123456789f;
    std::string text = Written([&](ReplayWriter& w) {
        w.Header(42, "Gallery_2");
        w.AddInput({0, K::Size, {540, 960}, KeyCode::None});
        w.AddPref({ReplayData::Pref::Type::Int, "Salon_gold", 1200, 0, ""});
        w.AddPref({ReplayData::Pref::Type::Float, "Salon grow time", 0, 5.8f, ""});
        // Records are single lines with fields parted by spaces, so a text with a line end,
        // spaces, a percent sign and multi-byte letters comes back only if the writer escapes it
        // and the reader undoes that.
        w.AddPref({ReplayData::Pref::Type::String, "Salon_list", 0, 0, "[1, 2]\n% ünï"});
        w.AddPref({ReplayData::Pref::Type::String, "empty", 0, 0, ""});
        // Type None stands for a key that was not in the save. It differs from the empty string
        // above: the store made from the replay has "empty" but not "absent".
        w.AddPref({ReplayData::Pref::Type::None, "absent", 0, 0, ""});
        w.AddStep(oddStep);
        w.AddInput({1, K::Down, {270.333333f, 0.1f}, KeyCode::None});
        w.AddInput({1, K::KeyDown, {}, KeyCode::Space});
        w.AddCommand(1, "gold 100");
        // Four steps make three runs: frames 0 and 1 share one, frame 2 has its own, and frame 3
        // starts another although its step equals the first. The input and command added between
        // the first two steps do not split their run.
        w.AddStep(oddStep);
        w.AddStep(otherStep);
        w.AddStep(oddStep);
        // Content goes last, since a format 2 file may hold no record after it. The first path has
        // a space and the second hash a leading zero digit, so both escaping and padding are
        // exercised.
        w.Content({{"Resources/a b.png", 7}, {"Scenes/Main.json", 0x0123456789abcdefull}}, 0xfedcba9876543210ull);
    });
    EXPECT_NE(text.find("dt 0 2 0.0166666675\n"), std::string::npos) << "equal steps share a record:\n" << text;

    ReplayData d;
    std::string why;
    ASSERT_TRUE(ParseReplay(text, d, why)) << why << "\n" << text;
    EXPECT_EQ(d.seed, 42u);
    EXPECT_EQ(d.scene, "Gallery_2");
    EXPECT_EQ(d.screen.x, 540);
    EXPECT_EQ(d.version, 2);
    ASSERT_EQ(d.frames, 4);
    EXPECT_EQ(d.StepAt(0), oddStep);
    EXPECT_EQ(d.StepAt(1), oddStep);
    EXPECT_EQ(d.StepAt(2), otherStep);
    // Frame 3 must be looked up in the third run; matching on the step's value or stopping at the
    // first run would go unnoticed only for frames 0 and 1.
    EXPECT_EQ(d.StepAt(3), oddStep);
    ASSERT_TRUE(d.hasContent);
    // This value has its top bit set, so it survives only if it is read as an unsigned 64-bit
    // number.
    EXPECT_EQ(d.content, 0xfedcba9876543210ull);
    ASSERT_EQ(d.assets.size(), 2u);
    EXPECT_EQ(d.assets[0].path, "Resources/a b.png");
    EXPECT_EQ(d.assets[1].hash, 0x0123456789abcdefull);
    ASSERT_EQ(d.inputs.size(), 3u);
    EXPECT_EQ(d.inputs[1].pos.x, 270.333333f);
    EXPECT_EQ(d.inputs[2].key, KeyCode::Space);
    ASSERT_EQ(d.commands.size(), 1u);
    EXPECT_EQ(d.commands[0].line, "gold 100");

    std::unique_ptr<PrefStore> store = d.MakeStore();
    // The defaults -1 and "?" differ from the stored values, so a key that was lost cannot pass
    // for one that was read.
    EXPECT_EQ(store->GetInt("Salon_gold", -1), 1200);
    EXPECT_EQ(store->GetFloat("Salon grow time", -1), 5.8f);
    EXPECT_EQ(store->GetString("Salon_list", "?"), "[1, 2]\n% ünï");
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_FALSE(store->HasKey("absent"));
}

TEST(ReplayFile, FaultsAreRefusedWithTheirReason) {
    // The smallest useful recording, and the base for the damaged copies below. Two frames are
    // numbered 0 and 1, so the press on frame 1 is on the last one allowed.
    const std::string good = Resealed("salon-replay 1\nseed 1\nsize 0 540 960\ndt 0 2 0.5\ndown 1 3 4\n", 2);
    ReplayData d;
    std::string why;
    ASSERT_TRUE(ParseReplay(good, d, why)) << why;
    EXPECT_EQ(d.version, 1) << "a format-1 file is still read";
    EXPECT_FALSE(d.hasContent);
    for (const char* line : {"gold 100", "gold -5", "level win", "level fail"}) EXPECT_TRUE(IsReplayCommand(line)) << line;
    // These must match a whole command, not just its first word: 2147483648 is one more than a
    // 32-bit int holds, and "level win; state" would carry a second command behind an allowed one.
    for (const char* line : {"gold", "gold +5", "gold 5 6", "gold 2147483648", "level", "level win; state", "state",
                             "screenshot x.png", "wait 1", "tap salon"})
        EXPECT_FALSE(IsReplayCommand(line)) << line;

    struct Case {
        std::string text;
        const char* reason;
    };
    std::string altered = good;
    // Offset 7 from the "d" is the x position, so the line becomes "down 1 5 4". It is still a
    // well-formed record, and only the checksum gives the change away.
    altered[altered.find("down 1 3") + 7] = '5';
    const Case cases[] = {
        {"", "is empty"},
        {"PK\x03\x04 zip\n", "is not a salon replay"},
        {Resealed("salon-replay 3\nseed 1\n", 0), "newer version of the program (format 3"},
        {"salon-replay 3\ngarbage that a newer format may hold", "newer version"},
        {good.substr(0, good.size() - 1), "ends in the middle of a line"},
        {good.substr(0, good.find("dt ")), "has no end record"},
        {altered, "checksum does not match"},
        {good.substr(0, good.find("end ")) + "end 2 zz\n", "expected \"end FRAMES CHECKSUM\""},
        {Resealed("salon-replay 1\ndt 0 1 0.5\nsize 0 5 5\n", 1), "no seed record"},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 0.5\n", 3), "cover 2 frames, its end record says 3"},
        {Resealed("salon-replay 1\nseed 1\ndt 1 2 0.5\n", 3), "line 3: the time steps do not follow on from frame 0"},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 -0.5\n", 2), "line 3: expected \"dt FRAME COUNT STEP\""},
        // numbers a hand edit could plant: each refused on its line before anything is allocated
        {Resealed("salon-replay 1\nseed 1\ndt 1 9223372036854775807 0.5\n", 2), "line 3: the time steps do not follow on"},
        {Resealed("salon-replay 1\nseed 1\ndt 0 9223372036854775807 0.5\n", 2), "line 3: time steps beyond the last frame"},
        {Resealed("salon-replay 1\nseed 1\ndt 0 100000000000 0.5\n", 100000000000), "100000000000 frames are more than"},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 inf\n", 2), "line 3: expected \"dt FRAME COUNT STEP\""},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 nan\n", 2), "line 3: expected \"dt FRAME COUNT STEP\""},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 0\n", 2), "line 3: expected \"dt FRAME COUNT STEP\""},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 2\n", 2), "line 3: expected \"dt FRAME COUNT STEP\""},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 0.5\ndown 1 nan 4\n", 2), "line 4: a pointer position"},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 0.5\nmove 1 1e30 4\n", 2), "line 4: a pointer position"},
        {Resealed("salon-replay 1\nseed 1\nsize 0 0 960\ndt 0 2 0.5\n", 2), "line 3: a screen size outside"},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 0.5\nkeydown 1 999\n", 2), "line 4: key code 999"},
        // a replay is data: no command but the two that act on the game directly
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 0.5\ncommand 1 screenshot%20%2Ftmp%2Fx.png\n", 2),
         "line 4: a replay holds only the commands"},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 0.5\ncommand 1 wait%201\n", 2), "line 4: a replay holds only"},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 0.5\ncommand 1 gold%205%3Bstate\n", 2), "line 4: a replay holds only"},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 0.5\ncommand 1 gold%2099999999999\n", 2), "line 4: a replay holds only"},
        // format 2: the content fingerprint closes the body
        {Resealed("salon-replay 2\nseed 1\ndt 0 2 0.5\n", 2), "it has no content record"},
        {Resealed("salon-replay 2\nseed 1\ncontent 0123456789abcdef\ndt 0 2 0.5\n", 2), "line 4: a record after the content"},
        {Resealed("salon-replay 2\nseed 1\ndt 0 2 0.5\nasset ..%2Fetc%2Fpasswd 0123456789abcdef\n", 2),
         "line 4: expected \"asset PATH HASH\""},
        {Resealed("salon-replay 2\nseed 1\ndt 0 2 0.5\ncontent 12\n", 2), "line 4: expected \"content FINGERPRINT\""},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 0.5\ncontent 0123456789abcdef\n", 2), "line 4: unknown record \"content\""},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 0.5\ndown 2 1 1\n", 2), "line 4: a frame outside the recording"},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 0.5\ndown 1 1 1\nup 0 1 1\n", 2), "line 5: input events out of frame order"},
        {Resealed("salon-replay 1\nseed 1\ndt 0 2 0.5\nkeydown 1 x\n", 2), "line 4: expected \"keydown FRAME KEYCODE\""},
        {Resealed("salon-replay 1\nseed 1\nwarp 0 1\n", 0), "line 3: unknown record \"warp\""},
        {Resealed("salon-replay 1\nseed 1\npref int k%G 1\n", 0), "line 3: expected \"pref"},
        {Resealed("salon-replay 1\nseed 1\n\n", 0), "line 3: empty line"},
        {Resealed("salon-replay 1\nseed 1\nscene ..%2Fsecrets\n", 0), "line 3: expected \"scene NAME\""},
    };
    // The same d is passed to every row, so nothing is asserted about its contents after a
    // refusal; only the result and the reason count. The reason is a fresh string each time, so a
    // message left by an earlier row cannot satisfy a later one.
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(ParseReplay(c.text, d, reason)) << c.reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << "expected \"" << c.reason << "\", got \"" << reason << "\"";
    }
    // A file that cannot be opened goes through ReadReplay, which reports it in the same way as a
    // fault in the text: false and a reason.
    EXPECT_FALSE(ReadReplay(testing::TempDir() + "/no-such-replay.rep", d, why));
    EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
}
