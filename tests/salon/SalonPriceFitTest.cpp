// The upgrade screen's prices in the running game, measured where the player sees them: the ink of
// each amount as the renderer lays it out, in window pixels, through every scale its button and
// price are drawn at. Whatever the window's shape, a price keeps clear of its coin and of its
// button's edge at rest, while its button is held, through the pulse of a purchase and after
// quick repeated purchases, and at the longest amount the purse allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "salon/SalonGame.h"
#include "screens/MainMenuPanel.h"
#include "screens/UpgradePanel.h"

namespace {
// Canvas units (of the 1080 × 1920 reference) kept free between a price's ink and its coin or its
// button's edge: about 3 pixels in a 720-high window.
constexpr float kClearance = 8;

struct Window {
    float w, h;
};
std::string Named(Window w) { return std::to_string(int(w.w)) + "x" + std::to_string(int(w.h)); }
void PrintTo(const Window& w, std::ostream* os) { *os << Named(w); }
const Window kWindows[] = {{540, 960}, {1080, 1920}, {1280, 720}, {720, 1280}};

// A price, the coin beside it, the button around it and the button's icon (null: none), by their
// paths in the upgrade screen.
struct PriceBox {
    const char *price, *coin, *box, *icon;
};
const PriceBox kBoxes[] = {{"Hair/Money/Price", "Hair/Money/Coin", "Hair", "Hair/Icon"},
                           {"GrowSpeed/Money/Price", "GrowSpeed/Money/Coin", "GrowSpeed", "GrowSpeed/Icon"},
                           {"Income/Money/Price", "Income/Money/Coin", "Income", "Income/Icon"},
                           {"NewGuest/Money/Price", "NewGuest/Money/Coin", "NewGuest", "NewGuest/Icon"},
                           {"Gold/Amount", "Gold/Coin", "Gold", nullptr}};

// Whether two rectangles come closer than `gap` to each other.
bool Near(Rect a, Rect b, float gap) {
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

struct Span {
    float left, right;
};

// The horizontal extent of a label's glyphs in window pixels, without the distance field's
// padding around each glyph: where the letters' edges are drawn.
Span InkOf(FontAtlas& font, const TextLabel& label) {
    RectLayout l = RectTransform::LayoutOf(label.gameObject());
    Rect local{-l.pivot.x * l.size.x, -l.pivot.y * l.size.y, l.size.x, l.size.y};
    TextLayout layout;
    std::vector<GlyphQuad> quads;
    layout.Build(font, label.text, label.fontSize, local, label.alignment, label.wordWrap, quads);
    float pad = FontAtlas::kPadding * label.fontSize / FontAtlas::kBasePixels;
    Span s{1e9f, -1e9f};
    for (const GlyphQuad& q : quads) {
        s.left = std::min(s.left, q.x0 + pad);
        s.right = std::max(s.right, q.x1 - pad);
    }
    return {l.pivotPosition.x + s.left * l.unit.x, l.pivotPosition.x + s.right * l.unit.x};
}

struct PriceFit : ::testing::TestWithParam<Window> {
    SalonGame g;
    FontAtlas font;
    Transform* panel = nullptr;
    float scale = 1;  // window pixels per canvas unit
    int checked = 0;

    void SetUp() override {
        std::string error;
        if (!font.Load(FontAtlas::DefaultFontPath(), error)) GTEST_SKIP() << error;
    }

    // Starts the salon in a window of the test's size at the upgrade screen.
    void Start() {
        Window w = GetParam();
        g.h.world().input().screenSize = {w.w, w.h};
        ASSERT_TRUE(g.Launch());
        MainMenuPanel::Instance()->OnTapToStartPressed();
        g.h.Frames(3);
        ASSERT_NE(UpgradePanel::Instance(), nullptr);
        panel = UpgradePanel::Instance()->transform();
        Canvas* canvas = panel->gameObject()->GetComponentInParent<Canvas>();
        ASSERT_NE(canvas, nullptr);
        scale = canvas->rootCanvas()->scaleFactor();
    }

    RectTransform* RectAt(const char* path) {
        Transform* t = panel->Find(path);
        return t ? dynamic_cast<RectTransform*>(t) : nullptr;
    }

    // Every shown amount, as drawn now, against its coin and its box.
    void CheckShown(const std::string& when) {
        g.h.world().RunBeforeDraw();  // what a picture drawn now shows
        for (const PriceBox& b : kBoxes) {
            RectTransform *price = RectAt(b.price), *coin = RectAt(b.coin), *box = RectAt(b.box);
            ASSERT_TRUE(price && coin && box) << b.price;
            if (!price->gameObject()->activeInHierarchy()) continue;
            auto* label = price->gameObject()->GetComponent<TextLabel>();
            ASSERT_NE(label, nullptr) << b.price;
            if (label->text.empty()) continue;
            Span ink = InkOf(font, *label);
            Rect c = coin->ScreenRect(), r = box->ScreenRect();
            float clear = kClearance * scale;
            EXPECT_GE(ink.left, c.x + c.width + clear)
                << when << ": \"" << label->text << "\" of " << b.price << " touches its coin";
            EXPECT_LE(ink.right, r.x + r.width - clear)
                << when << ": \"" << label->text << "\" of " << b.price << " touches the edge of " << b.box;
            EXPECT_GE(ink.left, r.x + clear) << when << ": \"" << label->text << "\" of " << b.price;
            if (b.icon) {
                RectTransform* icon = RectAt(b.icon);
                ASSERT_NE(icon, nullptr) << b.icon;
                Rect i = icon->ScreenRect(), p = price->ScreenRect();
                EXPECT_FALSE(Near(i, c, clear)) << when << ": the coin of " << b.price << " touches " << b.icon;
                EXPECT_FALSE(Near(i, {ink.left, p.y, ink.right - ink.left, p.height}, clear))
                    << when << ": \"" << label->text << "\" of " << b.price << " touches " << b.icon;
            }
            ++checked;
        }
    }

    // Clicks a button through the pointer, as a player would, checking every frame.
    void Click(const char* button, const std::string& when) {
        RectTransform* rt = RectAt(button);
        ASSERT_NE(rt, nullptr) << button;
        Rect r = rt->ScreenRect();
        Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
        g.h.Press(at);
        g.h.Frames(1);
        CheckShown(when + ", " + button + " held");
        g.h.Release(at);
        g.h.Frames(1);
        CheckShown(when + ", " + button + " released");
    }

    void WriteLongestAmount() {
        const std::string longest = GameManager::FormatMoneyValue(2147483647.f, false);
        for (const PriceBox& b : kBoxes)
            if (auto* label = RectAt(b.price)->gameObject()->GetComponent<TextLabel>()) label->text = longest;
        g.h.Frames(1);
        CheckShown(Named(GetParam()) + ", \"" + longest + "\"");
    }

    void RunChecking(int frames, const std::string& when) {
        for (int i = 0; i < frames; ++i) {
            g.h.Frames(1);
            CheckShown(when + ", frame " + std::to_string(i + 1));
        }
    }
};

}  // namespace

// Prices in the hundreds of millions (four guests, the tracks four levels short of their top) fill
// their rectangles; each button is bought once and then twice in quick succession, so pulses
// overlap and are restarted mid-way.
TEST_P(PriceFit, PricesKeepClearOfCoinAndEdgeThroughPurchasePulses) {
    SalonGame::Saved(4, 6, 6, 6, 2000000000);
    Start();
    const std::string size = Named(GetParam());
    CheckShown(size + " at rest");
    for (const char* button : {"Hair", "GrowSpeed", "Income"}) {
        Click(button, size);
        RunChecking(30, size + ", after buying " + std::string(button));
        Click(button, size);
        Click(button, size);
        RunChecking(60, size + ", after buying " + std::string(button) + " twice quickly");
    }
    // everything settled: the prices are drawn at the size they were fitted at
    for (const PriceBox& b : kBoxes)
        for (Transform* t = RectAt(b.price); t && t != panel; t = t->parent())
            EXPECT_EQ(t->localScale().x, 1.f) << size << ": " << t->gameObject()->name << " is still scaled";
    EXPECT_GT(checked, 1000);
}

// The longest amount up to the purse's cap, written into every amount the screen shows: the tracks'
// prices and the counter while the tracks can still be bought, the new guest's price once they are
// full (its button shows only then).
TEST_P(PriceFit, TheLongestAmountFitsTheTracksPricesAndTheCounter) {
    SalonGame::Saved(4, 7, 7, 7, 2147483647);
    Start();
    WriteLongestAmount();
    EXPECT_EQ(checked, 4) << "three prices and the counter";
}

TEST_P(PriceFit, TheLongestAmountFitsTheNewGuestsPrice) {
    SalonGame::Saved(3, 10, 10, 10, 2147483647);
    Start();
    ASSERT_TRUE(RectAt("NewGuest")->gameObject()->activeInHierarchy());
    WriteLongestAmount();
    EXPECT_EQ(checked, 2) << "the new guest's price and the counter";
}

INSTANTIATE_TEST_SUITE_P(Salon, PriceFit, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) { return Named(info.param); });
