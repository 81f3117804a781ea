// Labels kept inside their rectangles: the width table against the font as the renderer lays it
// out, and every amount up to the purse's cap fitted clear of the price rectangle's sides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MoneyText.h"
#include "kit/feedback/FitText.h"
#include "platform/object/GameObject.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "support/Harness.h"

namespace {
const std::vector<std::string>& Amounts() {
    // the longest texts of each unit, up to the cap of a whole-number purse
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (float v : {0.f, 9.99f, 99.99f, 999.9f, 9999.f, 99999.f, 999999.f, 9999999.f, 999999999.f, 2147483647.f})
            out.push_back(FormatMoneyText(v, false));
        out.push_back("+ " + FormatMoneyText(2147483647.f, false));
        return out;
    }();
    return texts;
}
}  // namespace

TEST(FitText, TheWidthTableCoversTheDrawnWidthOfEveryAmount) {
    FontAtlas font;
    std::string error;
    if (!font.Load(FontAtlas::DefaultFontPath(), error)) GTEST_SKIP() << error;
    TextLayout layout;
    std::vector<GlyphQuad> quads;
    for (const std::string& text : Amounts()) {
        layout.Build(font, text, 48, Rect{0, 0, 4000, 100}, TextAlignment::MiddleLeft, false, quads);
        float drawn = layout.size().x, table = FitText::WidthPerFontSize(text) * 48;
        EXPECT_GE(table, drawn * 0.98f) << text << ": the table must not undercut the font";
        EXPECT_LE(table, drawn * 1.12f) << text << ": nor shrink labels much more than needed";
    }
}

TEST(FitText, EveryAmountUpToTheCapStaysClearOfItsRectanglesSides) {
    Harness h;
    GameObject* go = h.world().CreateGameObject("Price", nullptr, true);
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    rt->sizeDelta = {178, 80};  // an upgrade button's price rectangle
    auto* label = go->AddComponent<TextLabel>();
    label->fontSize = 48;
    auto* fit = go->AddComponent<FitText>();
    fit->margin = 12;
    h.Frames(1);
    ASSERT_EQ(fit->maxFontSize, 48);
    for (const std::string& text : Amounts()) {
        label->text = text;
        h.Frames(1);
        h.world().RunBeforeDraw();  // the fit is made for the picture
        float width = FitText::WidthPerFontSize(text) * label->fontSize;
        EXPECT_LE(width + 2 * fit->margin, 178.01f) << text << " at " << label->fontSize;
        EXPECT_LE(label->fontSize, 48) << text;
        EXPECT_GE(label->fontSize, 20) << text << ": still readable";
    }
    label->text = "20";
    h.Frames(1);
    h.world().RunBeforeDraw();
    EXPECT_EQ(label->fontSize, 48) << "short prices keep the full size";
}
