// The tap mask keeps presses on UI controls from counting as salon taps; the haptics manager
// pulses at most once per cooldown.
#include <gtest/gtest.h>

#include "platform/base/Haptics.h"
#include "platform/object/Input.h"
#include "platform/object/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "salon/InputMask.h"
#include "salon/VibratorManager.h"
#include "support/Harness.h"

namespace {
// Counts taps the way the guests do: a press begun this frame that no mask claimed.
class TapCounter : public Component {
    SALON_TYPE(TapCounter)
public:
    int taps = 0;
    void Update() override {
        // This relies on the order within a frame: the press reaches the mask before Update runs,
        // and the flag is cleared only after it. Clearing it earlier would let a press on a button
        // count as a tap.
        if (Input::GetMouseButtonDown(0) && !InputMask::isMask) ++taps;
    }
};

// Switches its own object off when pressed, after the mask beside it has seen the press.
class HideOnPress : public Component, public IPointerDownHandler {
    SALON_TYPE(HideOnPress)
public:
    void OnPointerDown(const PointerEventData&) override { gameObject()->SetActive(false); }
};

// Takes the place of the device through Haptics::SetCurrent and counts the pulses that get past
// the cooldown.
class CountingHaptics : public Haptics {
public:
    int pulses = 0;
    void PlayLightImpact() override { ++pulses; }
};
}  // namespace

// The anonymous namespace is closed around the two registrations and reopened after them; both
// types can still be named here, as it is the same source file.
SALON_REGISTER_AS(TapCounter, Component, "SalonTestTapCounter") {}
SALON_REGISTER_AS(HideOnPress, Component, "SalonTestHideOnPress") {}

namespace {
class InputMaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* canvas = h.world().CreateGameObject("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        button = canvas->CreateChild("AddHair", true);
        dynamic_cast<RectTransform*>(button->transform())->sizeDelta = {300, 120};
        button->AddComponent<Image>();
        button->AddComponent<Button>();
        button->AddComponent<InputMask>();
        counter = h.world().CreateGameObject("Guest")->AddComponent<TapCounter>();
        h.Frames(1);
    }
    // Press and release get a frame each, so one call raises the count by one at most.
    void Tap(Vector2 at) {
        h.Press(at);
        h.Frames(1);
        h.Release(at);
        h.Frames(1);
    }

    Harness h;
    GameObject* button = nullptr;
    TapCounter* counter = nullptr;
    // In pixels of the 1080 x 1920 screen. The 300 x 120 button is centred on (540, 960) and
    // covers y from 900 to 1020, so y = 300 is well clear of it.
    static constexpr Vector2 onButton{540, 960}, onSalon{540, 300};
};

TEST_F(InputMaskTest, APressOnAMaskedControlIsNotATapButTheNextFramesPressIs) {
    h.Press(onButton);
    h.Frames(1);
    EXPECT_EQ(counter->taps, 0);
    EXPECT_FALSE(InputMask::isMask) << "cleared at the end of the frame";
    h.Release(onButton);
    // Both events are handled in a single frame. The press counts because the flag set by the
    // earlier press was cleared when that frame ended.
    h.Press(onSalon);  // released and pressed again on the salon, in the next frame
    h.Frames(1);
    EXPECT_EQ(counter->taps, 1);
    h.Release(onSalon);
    h.Frames(1);
    Tap(onSalon);
    EXPECT_EQ(counter->taps, 2);

    // The mask answers to the press itself and not to the button's state, so the count stays at 2.
    button->GetComponent<Button>()->interactable = false;  // a greyed button still masks
    Tap(onButton);
    EXPECT_EQ(counter->taps, 2);
}

TEST_F(InputMaskTest, TheFlagIsClearedEvenWhenTheMaskWentInactiveInThatFrame) {
    // Added after the InputMask from SetUp, so the mask sees the press first and the object goes
    // inactive afterwards. The clearing therefore cannot depend on the mask still being active at
    // the end of the frame; a flag left up would swallow the salon tap below.
    button->AddComponent<HideOnPress>();
    h.Press(onButton);
    h.Frames(1);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_EQ(counter->taps, 0);
    EXPECT_FALSE(InputMask::isMask);
    h.Release(onButton);
    h.Frames(1);
    Tap(onSalon);
    EXPECT_EQ(counter->taps, 1);
}

class VibratorTest : public ::testing::Test {
protected:
    void SetUp() override { Haptics::SetCurrent(&haptics); }
    // The current haptics is held from outside the fixture, so it is reset here, before the
    // haptics member is destroyed.
    void TearDown() override { Haptics::SetCurrent(nullptr); }
    Harness h;
    CountingHaptics haptics;
};

TEST_F(VibratorTest, PulsesAtMostOncePerCooldown) {
    struct Case {
        float cd;
        double gap;  // seconds between the two cuts
        int pulses;
    };
    // With a cooldown of 0.5 s, a second cut after 0.1 s is dropped and one after 0.6 s pulses
    // again. A cooldown of 0 lets both through, even with no time between them.
    for (Case c : {Case{0.5f, 0.1, 1}, Case{0.5f, 0.6, 2}, Case{0.f, 0.0, 2}, Case{0.f, 0.1, 2}}) {
        SCOPED_TRACE("cd " + std::to_string(c.cd) + " gap " + std::to_string(c.gap));
        // A new world, manager and counter for each case, so neither a running cooldown nor
        // earlier pulses carry over.
        Harness run;
        CountingHaptics counted;
        Haptics::SetCurrent(&counted);
        auto* v = run.world().CreateGameObject("Vibrator")->AddComponent<VibratorManager>();
        v->cd = c.cd;
        run.Frames(1);
        // The first cut pulses at once, with no cooldown to wait out after the start: the case
        // with two pulses depends on it.
        VibratorManager::Instance()->Vibrator();
        // A gap of 0 runs no frame at all, so both cuts fall at the same moment.
        if (c.gap > 0) run.Seconds(c.gap);
        VibratorManager::Instance()->Vibrator();
        EXPECT_EQ(counted.pulses, c.pulses);
    }
}

TEST_F(VibratorTest, TheFirstManagerStaysTheInstance) {
    auto* first = h.world().CreateGameObject("A")->AddComponent<VibratorManager>();
    h.world().CreateGameObject("B")->AddComponent<VibratorManager>();
    EXPECT_EQ(VibratorManager::Instance(), first);
}

TEST(Haptics, DesktopImplementationWritesOneLinePerPulse) {
    Harness h;
    // With nothing set, Current() falls back to the desktop implementation, which only logs.
    Haptics::SetCurrent(nullptr);
    Haptics::Current().PlayLightImpact();
    int lines = 0;
    // The comparison adds 1 for a matching line and 0 for others, so unrelated log output does not
    // disturb the count.
    for (const LogLine& l : Log::Captured()) lines += l.text == "Haptics: light impact" && l.level == LogLevel::Debug;
    EXPECT_EQ(lines, 1);
}
}  // namespace
