/*
 * Chooses the sprite of an image slot and plays its appearance as one tween sequence. A key is
 * resolved through the shared sheet and a texture is wrapped in a sprite this object owns; both
 * end in the overload that writes the slot. Play does not touch the sprite: it drives only the
 * slot's scale, colour and active state, so a picture should be set before it, as SwitchEmoji
 * does.
 */
#include "salon/EmojiDisplay.h"

#include <locale.h>
#include <wctype.h>

#include <cctype>

#include "kit/services/MyLogger.h"
#include "platform/base/Log.h"
#include "platform/object/Reflect.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Texture2D.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/RectTransform.h"

SALON_REGISTER(EmojiDisplay, Component) {
    t.Field("playOnStart", &EmojiDisplay::playOnStart);
    t.Field("doneFadeout", &EmojiDisplay::doneFadeout);
    t.Field("emojiSlot", &EmojiDisplay::emojiSlot);
    t.Field("animationType", &EmojiDisplay::animationType);
    t.Field("generatedEmojiText", &EmojiDisplay::generatedEmojiText);
    t.Method("Play", &EmojiDisplay::Play);
    t.Method("SwitchEmoji", &EmojiDisplay::SwitchEmoji);
    t.Method("PrintAllEmojiKey", &EmojiDisplay::PrintAllEmojiKey);
    // SetEmoji has three overloads, so its bare address would be ambiguous here; the private
    // wrapper has a single signature and stands for the lookup by name.
    t.Method("SetEmoji", &EmojiDisplay::SetEmojiByName);
}

EmojiSheetData* EmojiDisplay::Sheet() {
    if (!dataSheet.Get()) dataSheet = Resources::Load<EmojiSheetData>("Data/EmojiSheet");
    return dataSheet.Get();
}

void EmojiDisplay::Start() {
    Init();
    if (playOnStart) Play();
}

// Play calls this too, so it works before Start has run. The slot must be assigned before the
// first call, because the flag is set even without one and rect is not looked up again.
void EmojiDisplay::Init() {
    if (isInit) return;
    if (Image* slot = emojiSlot.Get()) rect = slot->rectTransform();
    isInit = true;
}

void EmojiDisplay::Play() {
    Init();
    // Only one sequence may drive the slot's scale and alpha, so a replay first stops the one
    // still running.
    if (curSeq.IsActive()) curSeq.Kill(false);
    Image* slot = emojiSlot.Get();
    if (!slot || !rect) {
        Log::Warning("emoji display on " + gameObject()->name + ": no emoji slot to play in");
        return;
    }
    RectTransform* r = rect;
    // The lambdas hold the slot itself, not the member, so a sequence stays with the slot it began
    // on even if emojiSlot is reassigned.
    auto alphaOf = [slot] { return slot->color.a; };
    auto setAlpha = [slot](float a) { slot->color.a = a; };
    const float d = scale_duration;
    switch (animationType) {
        case AnimationType::Scale:
            curSeq = Sequence::Create(this);
            curSeq.OnStart([slot, r] {
                r->SetLocalScale({0, 0, 0});
                // A previous fade-out leaves alpha at 0; without this reset a repeated Scale play
                // would grow an invisible picture.
                slot->color = Color::White();
                slot->gameObject()->SetActive(true);
            });
            curSeq.Append(TweenScale(r, Vector3{1, 1, 1}, d));
            break;
        case AnimationType::Fade:
            curSeq = Sequence::Create(this);
            curSeq.OnStart([slot, r] {
                // Full size is restored because a Scale or Mixed play stopped halfway may have
                // left the slot smaller.
                r->SetLocalScale({1, 1, 1});
                slot->color = Color{1, 1, 1, 0};
                slot->gameObject()->SetActive(true);
            });
            curSeq.Append(Tween::To(slot, alphaOf, setAlpha, 1.f, d));
            break;
        case AnimationType::Mixed:
            // both appearances at once: growing from nothing while fading in
            curSeq = Sequence::Create(this);
            curSeq.OnStart([slot, r] {
                r->SetLocalScale({0, 0, 0});
                slot->color = Color{1, 1, 1, 0};
                slot->gameObject()->SetActive(true);
            });
            curSeq.Append(TweenScale(r, Vector3{1, 1, 1}, d));
            // Join starts the fade together with the growth; Append would hold it back until the
            // growth had ended.
            curSeq.Join(Tween::To(slot, alphaOf, setAlpha, 1.f, d));
            break;
    }
    if (doneFadeout) {
        // Follows the appearance with no pause: with d at 1, the picture appears from 0 to 1 s and
        // fades from 1 to 2 s. Without doneFadeout the slot stays active and opaque.
        curSeq.Append(Tween::To(slot, alphaOf, setAlpha, 0.f, d));
        curSeq.OnComplete([slot] { slot->gameObject()->SetActive(false); });
    }
}

void EmojiDisplay::SetEmoji(const std::string& name) {
    EmojiSheetData* sheet = Sheet();
    if (!sheet) {
        Log::Warning("emoji display: no emoji sheet at Data/EmojiSheet, \"" + name + "\" not shown");
        return;
    }
    const EmojiDataRow* row = sheet->Find(name);
    if (!row) {
        Log::Warning("emoji display: the emoji sheet has no key \"" + name + "\"");
        return;
    }
    // A row without a picture passes null on and so empties the slot, unlike a missing key.
    SetEmoji(row->sprite.Get());
}

void EmojiDisplay::SetEmoji(Sprite* sprite) {
    if (Image* slot = emojiSlot.Get()) slot->sprite = sprite;
}

void EmojiDisplay::SetEmoji(Texture2D* t2D) {
    if (!t2D) return;
    auto made = Sprite::Create(t2D, Rect{0, 0, static_cast<float>(t2D->width), static_cast<float>(t2D->height)}, {0, 0});
    // The slot gets the new sprite before the member takes ownership, since that assignment
    // destroys the previous made sprite, which the slot may still be showing.
    SetEmoji(made.get());
    madeSprite_ = std::move(made);
}

void EmojiDisplay::SwitchEmoji() {
    SetEmoji(SICK);
    Play();
}

namespace {
// Upper case as the invariant culture gives it: each letter's simple upper-case mapping, beyond
// ASCII too ("café" -> "CAFÉ", "ß" stays); text that is not UTF-8 keeps its bytes.
std::string UpperInvariant(const std::string& text) {
    // Created once and used for character mapping only, whatever locale the process runs in. If it
    // cannot be created, characters beyond ASCII pass through unchanged.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so 2 bytes. A continuation byte
        // (0x80 to 0xBF) cannot lead and gives 0.
        const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t cp = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        // A sequence cut short by the end of the text fails here, before a byte past the end is
        // read.
        bool ok = n > 0 && i + n <= text.size();
        for (size_t k = 1; ok && k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            ok = (c >> 6) == 2;
            // Each continuation byte adds six bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9 (é).
            // Its upper case 0xC9 is written back below as C3 89.
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            // Copies just one byte and resumes at the next, so a valid character after a stray
            // byte is still converted.
            out += text[i++];
            continue;
        }
        char32_t up = n == 1 ? static_cast<char32_t>(std::toupper(static_cast<int>(cp)))
                     : utf8 ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), utf8)) : cp;
        // The output length follows the mapped character, not n, because the two can differ: the
        // two-byte "ſ" (U+017F) becomes the one-byte S.
        if (up < 0x80) {
            out += static_cast<char>(up);
        } else if (up < 0x800) {
            out += static_cast<char>(0xC0 | (up >> 6));
            out += static_cast<char>(0x80 | (up & 0x3F));
        } else if (up < 0x10000) {
            out += static_cast<char>(0xE0 | (up >> 12));
            out += static_cast<char>(0x80 | ((up >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (up & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (up >> 18));
            out += static_cast<char>(0x80 | ((up >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((up >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (up & 0x3F));
        }
        i += n;
    }
    return out;
}
}  // namespace

void EmojiDisplay::PrintAllEmojiKey() {
    // Cleared before the sheet is looked up, so a missing sheet leaves the text empty. A row keyed
    // Sick adds a newline and then: public static readonly string SICK = "Sick";
    generatedEmojiText.clear();
    EmojiSheetData* sheet = Sheet();
    if (!sheet) return;
    for (const EmojiDataRow& row : sheet->Table) {
        generatedEmojiText += "\npublic static readonly string " + UpperInvariant(row.key) + " = \"" + row.key + "\";";
    }
}
