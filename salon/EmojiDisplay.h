// A reaction bubble: an image slot that pops up an emoji picture from the emoji sheet by scaling up
// (Scale), fading in (Fade) or both at once (Mixed), then, with doneFadeout, fades it out and hides
// it. Scenes place it; no game code calls it.
#pragma once
#include <memory>
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/object/WorldRef.h"
#include "platform/scene/Sprite.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/Image.h"
#include "salon/EmojiSheetData.h"

class RectTransform;
class Texture2D;

class EmojiDisplay : public Component {
    SALON_TYPE(EmojiDisplay)
public:
    enum class AnimationType : int32_t { Scale = 0, Fade = 1, Mixed = 2 };

    static inline const std::string CUTE = "Cute";
    static inline const std::string BAD = "Bad";
    static inline const std::string SAD = "Sad";
    static inline const std::string ANGRY = "Angry";
    static inline const std::string HAPPY = "Happy";
    static inline const std::string SICK = "Sick";
    static inline const std::string SILENT = "Silent";
    static inline const std::string GOOD = "Good";
    static inline const std::string UNHAPPY = "Unhappy";
    static inline const std::string FEAR = "Fear";

    bool playOnStart = false;
    bool doneFadeout = true;
    Ref<Image> emojiSlot;
    AnimationType animationType = AnimationType::Scale;
    std::string generatedEmojiText;

    // The sheet shared by every display: "Data/EmojiSheet", loaded on the first read that finds it.
    static EmojiSheetData* Sheet();

    void Start() override;
    void Init();
    void Play();
    // The picture of the sheet's first row keyed `name`; a missing key keeps the picture shown
    // and logs a warning.
    void SetEmoji(const std::string& name);
    void SetEmoji(Sprite* sprite);
    // A picture of the whole texture, pivot at its lower-left corner.
    void SetEmoji(Texture2D* t2D);
    // Sick, then play.
    void SwitchEmoji();
    // One declaration line per sheet row, for copying into source files.
    void PrintAllEmojiKey();

    bool isPlaying() const { return curSeq.IsActive(); }

private:
    void SetEmojiByName(const std::string& name) { SetEmoji(name); }

    static inline WorldRef<EmojiSheetData> dataSheet;  // the current world's sheet
    RectTransform* rect = nullptr;
    Sequence curSeq;
    bool isInit = false;
    float scale_duration = 1;
    std::unique_ptr<Sprite> madeSprite_;  // the picture made from a texture, while shown
};
