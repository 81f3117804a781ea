// Car sites: the border found by name and green at start, blinking without end by default, a
// second blink replacing the first where it stands, a counted blink stopping at its second colour,
// the steady colour after a blink, and the collider switched off.
#include <gtest/gtest.h>

#include "kit/puzzle/CarSite.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "support/Harness.h"

namespace {
struct Site {
    Harness h;
    CarSite* site = nullptr;
    Image* border = nullptr;
    explicit Site(bool withBorder = true) {
        GameObject* go = h.world().CreateGameObject("Site");
        go->SetActive(false);
        go->AddComponent<BoxCollider>();
        GameObject* frame = h.world().CreateGameObject("Frame", go->transform(), true);
        frame->AddComponent<Image>()->color = Color::White();
        if (withBorder) border = h.world().CreateGameObject("Border", go->transform(), true)->AddComponent<Image>();
        site = go->AddComponent<CarSite>();
        go->SetActive(true);
    }
    Color now() const { return border->color; }
};
bool Same(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
           std::fabs(a.a - b.a) < 1e-4f;
}
}  // namespace

TEST(CarSite, FindsItsBorderByNameAndStartsGreen) {
    Site s;
    EXPECT_EQ(s.site->GetBorder(), s.border);
    EXPECT_TRUE(Same(s.now(), Color{0, 1, 0, 1}));
    EXPECT_EQ(s.site->carType, CarType::Car);
    s.site->SetCarSiteBorderColor(Color::Red());
    EXPECT_TRUE(Same(s.now(), Color::Red()));

    Site none(false);
    EXPECT_EQ(none.site->GetBorder(), nullptr);
    none.site->SetCarSiteBorderColor(Color::Red());  // nothing to colour: a warning, no crash
}

TEST(CarSite, BlinksBetweenTheTwoColoursEveryTenthOfASecondWithoutEnd) {
    Site s;
    s.h.step = 0.01f;
    s.site->ActiveBorderShining(Color::Red(), Color::Blue());
    for (int cycle = 0; cycle < 20; ++cycle) {
        s.h.Frames(10);  // 0.1 s
        EXPECT_TRUE(Same(s.now(), Color::Red())) << "cycle " << cycle;
        s.h.Frames(10);
        EXPECT_TRUE(Same(s.now(), Color::Blue())) << "cycle " << cycle;
    }
}

TEST(CarSite, ASecondBlinkStopsTheFirstAndStartsFromTheColourReached) {
    Site s;
    s.h.step = 0.01f;
    s.site->ActiveBorderShining(Color::Red(), Color::Blue(), 0.5f);
    s.h.Frames(25);
    const Color reached = s.now();
    EXPECT_FALSE(Same(reached, Color{0, 1, 0, 1}));
    EXPECT_FALSE(Same(reached, Color::Red()));
    s.site->ActiveBorderShining(Color::White(), Color::Black(), 0.5f, 1);
    s.h.Frames(1);
    // on its way from the reached colour to white, not to red any more
    EXPECT_GT(s.now().b, reached.b);
    s.h.Frames(110);
    EXPECT_TRUE(Same(s.now(), Color::Black()));  // played once: stops at its second colour
    s.h.Seconds(0.5);
    EXPECT_TRUE(Same(s.now(), Color::Black()));
}

TEST(CarSite, StoppingABlinkLeavesTheGivenColourAndDisablingSwitchesTheColliderOff) {
    Site s;
    s.site->DisactiveBorderShining(Color::Blue());  // no blink running: only the colour
    EXPECT_TRUE(Same(s.now(), Color::Blue()));
    s.site->ActiveBorderShining(Color::Red(), Color::Green());
    s.h.Seconds(0.15);
    s.site->DisactiveBorderShining(Color::White());
    s.h.Seconds(0.5);
    EXPECT_TRUE(Same(s.now(), Color::White()));
    s.site->DisableCarSite();
    EXPECT_FALSE(s.site->GetComponent<BoxCollider>()->enabled());
}
