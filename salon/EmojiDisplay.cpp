#include "salon/EmojiDisplay.h"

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

void EmojiDisplay::Init() {
    if (isInit) return;
    if (Image* slot = emojiSlot.Get()) rect = slot->rectTransform();
    isInit = true;
}

void EmojiDisplay::Play() {
    Init();
    if (curSeq.IsActive()) curSeq.Kill(false);
    Image* slot = emojiSlot.Get();
    if (!slot || !rect) {
        Log::Warning("emoji display on " + gameObject()->name + ": no emoji slot to play in");
        return;
    }
    RectTransform* r = rect;
    auto alphaOf = [slot] { return slot->color.a; };
    auto setAlpha = [slot](float a) { slot->color.a = a; };
    const float d = scale_duration;
    switch (animationType) {
        case AnimationType::Scale:
            curSeq = Sequence::Create(this);
            curSeq.OnStart([slot, r] {
                r->SetLocalScale({0, 0, 0});
                slot->color = Color::White();
                slot->gameObject()->SetActive(true);
            });
            curSeq.Append(TweenScale(r, Vector3{1, 1, 1}, d));
            break;
        case AnimationType::Fade:
            curSeq = Sequence::Create(this);
            curSeq.OnStart([slot, r] {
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
            curSeq.Join(Tween::To(slot, alphaOf, setAlpha, 1.f, d));
            break;
    }
    if (doneFadeout) {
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
    SetEmoji(row->sprite.Get());
}

void EmojiDisplay::SetEmoji(Sprite* sprite) {
    if (Image* slot = emojiSlot.Get()) slot->sprite = sprite;
}

void EmojiDisplay::SetEmoji(Texture2D* t2D) {
    if (!t2D) return;
    auto made = Sprite::Create(t2D, Rect{0, 0, static_cast<float>(t2D->width), static_cast<float>(t2D->height)}, {0, 0});
    SetEmoji(made.get());
    madeSprite_ = std::move(made);
}

void EmojiDisplay::SwitchEmoji() {
    SetEmoji(SICK);
    Play();
}

void EmojiDisplay::PrintAllEmojiKey() {
    generatedEmojiText.clear();
    EmojiSheetData* sheet = Sheet();
    if (!sheet) return;
    for (const EmojiDataRow& row : sheet->Table) {
        std::string upper = row.key;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        generatedEmojiText += "\npublic static readonly string " + upper + " = \"" + row.key + "\";";
    }
}
