// Emoji reactions and the speed-up guide: the sheet's keys and lookups, the three appearances and
// their fade-out, replaying during a play, the key listing; the guide's timed hint.
#include <gtest/gtest.h>

#include "platform/scene/Resources.h"
#include "platform/scene/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "salon/EmojiDisplay.h"
#include "salon/GuideManager.h"
#include "support/Harness.h"

namespace {
// Holds the harness and the slot that the newest display draws into. slot stays null until
// NewDisplay has run, so a test calls that before it reads slot or Scale().
class EmojiTest : public ::testing::Test {
protected:
    EmojiDisplay* NewDisplay(EmojiDisplay::AnimationType type, bool fadeout) {
        GameObject* canvas = h.world().CreateGameObject("UI", nullptr, true);
        canvas->AddComponent<Canvas>();
        GameObject* go = canvas->CreateChild("Emoji", true);
        GameObject* slotObj = go->CreateChild("Slot", true);
        slot = slotObj->AddComponent<Image>();
        auto* d = go->AddComponent<EmojiDisplay>();
        // The slot has to be assigned before the frame below, because its rectangle is taken on
        // that first activation. The type and the fade-out flag are set here too, ahead of any
        // play.
        d->emojiSlot = slot;
        d->animationType = type;
        d->doneFadeout = fadeout;
        h.Frames(1);  // first activation: the slot's rectangle is taken
        return d;
    }
    Vector3 Scale() const { return slot->transform()->localScale(); }

    Harness h;
    Image* slot = nullptr;
};

TEST_F(EmojiTest, TheSheetHoldsEveryKeyTheCodeNamesWithAPicture) {
    EmojiSheetData* sheet = EmojiDisplay::Sheet();
    ASSERT_NE(sheet, nullptr);
    // The list holds pointers to the static keys, so the test breaks at compile time if one is
    // removed. A key added later has to be added here by hand.
    for (const std::string* key : {&EmojiDisplay::CUTE, &EmojiDisplay::BAD, &EmojiDisplay::SAD, &EmojiDisplay::ANGRY,
                                   &EmojiDisplay::HAPPY, &EmojiDisplay::SICK, &EmojiDisplay::SILENT, &EmojiDisplay::GOOD,
                                   &EmojiDisplay::UNHAPPY, &EmojiDisplay::FEAR}) {
        const EmojiDataRow* row = sheet->Find(*key);
        // ASSERT rather than EXPECT: the following lines dereference row, sprite and texture in
        // turn, so the test has to stop at the first null.
        ASSERT_NE(row, nullptr) << *key;
        ASSERT_NE(row->sprite.Get(), nullptr) << *key;
        const Texture2D* tex = row->sprite->texture.Get();
        ASSERT_NE(tex, nullptr) << *key;
        EXPECT_EQ(tex->width, 128) << *key;
    }
}

TEST_F(EmojiTest, LookupIsByExactKeyFirstMatchWinsAndAMissingKeyKeepsThePicture) {
    EmojiSheetData sheet;
    // Only the addresses of these two sprites matter: they tell which of the two "Happy" rows was
    // found.
    Sprite first, second;
    sheet.Table = {{"Happy", &first}, {"Happy", &second}, {"Sad", nullptr}};
    struct Case {
        const char* key;
        const Sprite* found;
    };
    // "happy" differs in case and "Happy " by a trailing space, so neither matches. The empty key
    // matches no row either, and none of these lookups falls back to the first row.
    const Case cases[] = {{"Happy", &first}, {"happy", nullptr}, {"Happy ", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        const EmojiDataRow* row = sheet.Find(c.key);
        EXPECT_EQ(row ? row->sprite.Get() : nullptr, c.found) << '"' << c.key << '"';
    }

    // From here on the display looks its keys up in the shared sheet, not in the local one above.
    EmojiDisplay* d = NewDisplay(EmojiDisplay::AnimationType::Scale, true);
    d->SetEmoji(EmojiDisplay::HAPPY);
    Sprite* happy = slot->sprite.Get();
    ASSERT_NE(happy, nullptr);
    d->SetEmoji(std::string("Nope"));
    // An unknown key leaves the previous sprite in place and logs a warning, so the slot does not
    // go blank.
    EXPECT_EQ(slot->sprite.Get(), happy);
    EXPECT_TRUE(h.Logged(LogLevel::Warning, "no key \"Nope\""));
}

TEST_F(EmojiTest, ATextureBecomesAWholePictureWithALowerLeftPivot) {
    EmojiDisplay* d = NewDisplay(EmojiDisplay::AnimationType::Scale, true);
    Texture2D tex;
    // Width and height differ so that a swap of the two would show in the rectangle.
    tex.width = 64;
    tex.height = 32;
    d->SetEmoji(&tex);
    ASSERT_NE(slot->sprite.Get(), nullptr);
    EXPECT_EQ(slot->sprite->rect, (Rect{0, 0, 64, 32}));
    EXPECT_EQ(slot->sprite->pivot, (Vector2{0, 0}));
}

TEST_F(EmojiTest, AppearancesAndTheFadeOut) {
    struct Case {
        EmojiDisplay::AnimationType type;
        bool fadeout;
        float midScale, midAlpha;  // half way through the appearance
        bool shownAtEnd;           // after 2.1 s
        float endAlpha;
    };
    const Case cases[] = {
        {EmojiDisplay::AnimationType::Scale, false, -1, 1, true, 1},  // stays at full size
        {EmojiDisplay::AnimationType::Scale, true, -1, 1, false, 0},
        {EmojiDisplay::AnimationType::Fade, true, 1, -1, false, 0},
        {EmojiDisplay::AnimationType::Mixed, true, -1, -1, false, 0},
    };
    for (const Case& c : cases) {
        // Each case gets its own world, so no running animation or elapsed time carries over. The
        // fixture's slot is not used here and stays null.
        Harness fresh;
        GameObject* canvas = fresh.world().CreateGameObject("UI", nullptr, true);
        canvas->AddComponent<Canvas>();
        GameObject* go = canvas->CreateChild("Emoji", true);
        Image* s = go->CreateChild("Slot", true)->AddComponent<Image>();
        auto* d = go->AddComponent<EmojiDisplay>();
        d->emojiSlot = s;
        d->animationType = c.type;
        d->doneFadeout = c.fadeout;
        // Set before the first frame, so the play starts by itself and no call to Play() is
        // needed.
        d->playOnStart = true;
        fresh.Frames(1);
        fresh.Seconds(0.5);
        const int type = static_cast<int>(c.type);
        const float scale = s->transform()->localScale().x;
        // -1: on its way, strictly between 0 and 1
        auto expectMid = [type](float got, float want) {
            if (want < 0) {
                EXPECT_GT(got, 0.f) << type;
                EXPECT_LT(got, 1.f) << type;
            } else {
                EXPECT_EQ(got, want) << type;
            }
        };
        expectMid(scale, c.midScale);
        expectMid(s->color.a, c.midAlpha);
        // 0.5 s + 1.6 s gives the 2.1 s of the end columns, late enough for the appearance and the
        // fade-out to be over.
        fresh.Seconds(1.6);
        EXPECT_EQ(s->gameObject()->activeSelf(), c.shownAtEnd) << type;
        // The scale ends at 1 in the hidden cases too: the fade-out works through alpha and the
        // active flag and does not shrink the slot.
        EXPECT_EQ(s->transform()->localScale().x, 1.f) << type;
        EXPECT_NEAR(s->color.a, c.endAlpha, 1e-6) << type;
    }
}

// The second play starts 0.6 s after the first. At 0.6 + 1.5 = 2.1 s the first play's fade-out
// would already have hidden the slot, yet it must still show, since the second play is only 1.5 s
// old. Another 0.6 s brings the second play to 2.1 s, and its own fade-out has hidden the slot.
TEST_F(EmojiTest, PlayingAgainRestartsFromTheBeginningWithOneFadeOut) {
    EmojiDisplay* d = NewDisplay(EmojiDisplay::AnimationType::Scale, true);
    d->Play();
    h.Seconds(0.6);
    EXPECT_GT(Scale().x, 0.5f);
    d->Play();
    h.Frames(1);
    EXPECT_LT(Scale().x, 0.1f) << "started over from scale 0";
    h.Seconds(1.5);
    EXPECT_TRUE(slot->gameObject()->activeSelf()) << "the first play's fade-out does not hide it early";
    h.Seconds(0.6);
    EXPECT_FALSE(slot->gameObject()->activeSelf());
    // Switching changes the picture and also leaves the display playing, although the play before
    // it had ended with the slot hidden.
    d->SwitchEmoji();
    EXPECT_EQ(slot->sprite.Get(), EmojiDisplay::Sheet()->Find("Sick")->sprite.Get());
    EXPECT_TRUE(d->isPlaying());
}

TEST_F(EmojiTest, TheKeyListingHasOneDeclarationPerRow) {
    EmojiDisplay* d = NewDisplay(EmojiDisplay::AnimationType::Scale, true);
    d->PrintAllEmojiKey();
    // 47 characters are the leading newline, the 44 of the first declaration, the next newline and
    // the "p" that opens the second declaration. The check thus covers the separator without
    // depending on the sheet's other rows.
    EXPECT_EQ(d->generatedEmojiText.substr(0, 47), "\npublic static readonly string CUTE = \"Cute\";\np");
    EmojiSheetData* sheet = EmojiDisplay::Sheet();
    // The sheet is shared, so its rows are put back at the end. Keep the checks in between as
    // EXPECT: a failing ASSERT would return early and leave the replaced table behind for other
    // tests.
    std::vector<EmojiDataRow> saved = sheet->Table;
    sheet->Table = {{"Cute", nullptr}, {"Happy", nullptr}};
    d->PrintAllEmojiKey();
    // The whole text is compared: a second listing replaces the first instead of adding to it, and
    // no newline follows the last row.
    EXPECT_EQ(d->generatedEmojiText,
              "\npublic static readonly string CUTE = \"Cute\";\npublic static readonly string HAPPY = \"Happy\";");
    // upper case beyond ASCII, letter by letter as the invariant culture maps them
    sheet->Table = {{"Café", nullptr}, {"Straße", nullptr}, {"ÿœ", nullptr}};
    // One letter maps to one letter, so ß stays ß and does not become SS. ÿ (U+00FF) becomes Ÿ
    // (U+0178), which lies outside Latin-1, so a fixed offset between the cases would not do.
    d->PrintAllEmojiKey();
    EXPECT_EQ(d->generatedEmojiText, "\npublic static readonly string CAFÉ = \"Café\";\npublic static readonly string STRAßE = "
                                     "\"Straße\";\npublic static readonly string ŸŒ = \"ÿœ\";");
    sheet->Table = saved;
}

// The routines start at 0 s and 1 s and last 2 s each, so they end at 2 s and 3 s. The hint is
// checked at 2.05 s, switched on by hand at 2.55 s and found hidden again at 3.05 s.
TEST(GuideManagerTest, TheHintShowsForItsTimeAndEachRoutineHidesAtItsOwnEnd) {
    Harness h;
    GameObject* hint = h.world().CreateGameObject("Hint");
    // Starts hidden, so that finding it active later proves ShowGuide switched it on.
    hint->SetActive(false);
    auto* guide = h.world().CreateGameObject("Guide")->AddComponent<GuideManager>();
    guide->obj_UpSpeedGuide = hint;
    auto* later = h.world().CreateGameObject("Guide2")->AddComponent<GuideManager>();
    EXPECT_EQ(GuideManager::Instance(), guide) << "the first manager stays the instance";
    (void)later;

    guide->ShowGuide(2, GuideManager::GuideType::UpSpeed);
    EXPECT_TRUE(hint->activeSelf());
    h.Seconds(1);
    guide->ShowGuide(2, GuideManager::GuideType::UpSpeed);  // restarts nothing
    h.Seconds(1.05);
    EXPECT_FALSE(hint->activeSelf()) << "the first routine hides the hint at its own end";
    h.Seconds(0.5);
    // Without this the hint would already be off, and the second routine's hiding could not be
    // seen.
    hint->SetActive(true);
    h.Seconds(0.5);
    EXPECT_FALSE(hint->activeSelf()) << "and the second at its own";

    guide->ShowGuide(1, GuideManager::GuideType::None);
    h.Seconds(1.1);
    EXPECT_FALSE(hint->activeSelf());
}
}  // namespace
