// A button's touch feedback under quick taps: however the taps overlap the motions they start, the
// button, its price and its picture come back to rest, and the price never grows past its pulse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/feedback/PressFeedback.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"

namespace {
// A button at the centre of a portrait canvas at the reference size (one unit, one pixel), with a
// price inside it that the purchase pulses.
struct PressFeedbackTest : ::testing::Test {
    Harness h;
    GameObject* button = nullptr;
    GameObject* price = nullptr;
    PressFeedback* feedback = nullptr;
    const Vector2 centre{540, 960};
    const Color base{0.2f, 0.4f, 0.8f, 1};

    void SetUp() override {
        GameObject* canvas = h.world().CreateGameObject("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        button = canvas->CreateChild("Button", true);
        dynamic_cast<RectTransform*>(button->transform())->sizeDelta = {300, 300};
        button->AddComponent<Image>()->color = base;
        button->AddComponent<Button>();
        price = button->CreateChild("Price", true);
        dynamic_cast<RectTransform*>(price->transform())->sizeDelta = {200, 80};
        feedback = button->AddComponent<PressFeedback>();
        feedback->pulse = Ref<GameObject>(price);
        h.Frames(1);
    }

    struct Seen {
        float priceScale = 0;  // the price's largest scale
        float shift = 0;       // the button's furthest move from its place
    };
    // `taps` clicks on consecutive frames, then a second for every motion to end.
    Seen TapQuickly(int taps) {
        Seen seen;
        auto look = [&] {
            seen.priceScale = std::max(seen.priceScale, price->transform()->localScale().x);
            seen.shift = std::max(seen.shift, std::abs(button->transform()->localPosition().x));
        };
        for (int i = 0; i < taps; ++i) {
            h.Click(centre);
            look();
        }
        for (int i = 0; i < 60; ++i) {
            h.Frames(1);
            look();
        }
        return seen;
    }

    void ExpectAtRest(const std::string& what) {
        Transform* t = button->transform();
        EXPECT_FLOAT_EQ(t->localScale().x, 1) << what << ": the button's scale";
        EXPECT_FLOAT_EQ(t->localPosition().x, 0) << what << ": the button's place";
        EXPECT_FLOAT_EQ(price->transform()->localScale().x, 1) << what << ": the price's scale";
        Color c = button->GetComponent<Image>()->color;
        EXPECT_NEAR(c.r, base.r, 1e-4f) << what << ": the button's colour";
        EXPECT_NEAR(c.b, base.b, 1e-4f) << what << ": the button's colour";
    }
};
}  // namespace

TEST_F(PressFeedbackTest, QuickTapsThatBuyPulseThePriceAndComeBackToRest) {
    for (int taps : {1, 2, 3, 5}) {
        Seen seen = TapQuickly(taps);
        EXPECT_GT(seen.priceScale, 1.05f) << taps << " taps: the price pulses";
        EXPECT_LE(seen.priceScale, feedback->pulseScale + 1e-4f) << taps << " taps: never past the pulse's peak";
        ExpectAtRest(std::to_string(taps) + " buying taps");
    }
}

TEST_F(PressFeedbackTest, QuickRefusedTapsShakeTheButtonBackToItsPlace) {
    button->GetComponent<Button>()->interactable = false;
    for (int taps : {1, 2, 3, 5}) {
        Seen seen = TapQuickly(taps);
        EXPECT_GT(seen.shift, 4) << taps << " taps: the button shakes";
        EXPECT_EQ(seen.priceScale, 1.f) << taps << " taps: a refused tap leaves the price alone";
        ExpectAtRest(std::to_string(taps) + " refused taps");
    }
}

TEST_F(PressFeedbackTest, AHeldButtonStaysShrunkUntilReleased) {
    h.Press(centre);
    h.Frames(30);
    EXPECT_FLOAT_EQ(button->transform()->localScale().x, feedback->pressedScale);
    h.Release(centre);
    h.Frames(1);
    h.Press(centre);  // pressed again while it springs back
    h.Frames(30);
    EXPECT_FLOAT_EQ(button->transform()->localScale().x, feedback->pressedScale);
    h.Release(centre);
    h.Frames(60);
    ExpectAtRest("released");
}
