// The upgrade screen's prices in the running game: whatever the window's shape, a price keeps clear
// of its coin and its button's edge once it is bought up.
#include <gtest/gtest.h>

#include "kit/feedback/FitText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "salon/SalonGame.h"
#include "screens/MainMenuPanel.h"
#include "screens/UpgradePanel.h"

TEST(SalonPriceFit, PricesStayInsideTheirRectanglesInPortraitAndLandscape) {
    for (Vector2 screen : {Vector2{540, 960}, Vector2{1280, 720}}) {
        SalonGame g;
        SalonGame::Saved(1, 9, 9, 9, 2000000000);
        g.h.world().input().screenSize = screen;
        ASSERT_TRUE(g.Launch());
        MainMenuPanel::Instance()->OnTapToStartPressed();
        g.h.Frames(3);
        UpgradePanel* panel = UpgradePanel::Instance();
        ASSERT_NE(panel, nullptr);
        panel->AddGrowSpeed();
        g.h.Seconds(2);  // the price counts up to its new amount
        for (TextLabel* label : {panel->addHairMoneyText.Get(), panel->growSpeedMoneyText.Get(), panel->incomeMoneyText.Get()}) {
            ASSERT_NE(label, nullptr);
            if (!label->gameObject()->activeInHierarchy()) continue;
            auto* rt = dynamic_cast<RectTransform*>(label->transform());
            auto* fit = label->gameObject()->GetComponent<FitText>();
            ASSERT_TRUE(rt && fit) << label->text;
            float width = FitText::WidthPerFontSize(label->text) * label->fontSize;
            EXPECT_LE(width + 2 * fit->margin, rt->rect().width + 0.01f)
                << screen.x << "x" << screen.y << ": \"" << label->text << "\" at " << label->fontSize;
        }
    }
}
