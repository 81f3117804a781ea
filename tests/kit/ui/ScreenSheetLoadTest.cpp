// The screen sheet and a screen template as content: loaded from JSON files, the sheet's row
// names the template, and the start button's action is bound by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kit/ui/BasePanel.h"
#include "kit/ui/PanelData.h"
#include "kit/ui/PanelManager.h"
#include "platform/object/Reflect.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "support/Harness.h"

namespace {
// Counts presses of the start button, so the test can tell that the action named in the JSON
// reached this very screen.
class SheetMenuScreen : public BasePanel<SheetMenuScreen> {
    SALON_TYPE(SheetMenuScreen)
public:
    int starts = 0;
    void OnTapToStartPressed() { ++starts; }
};
}  // namespace

SALON_REGISTER(SheetMenuScreen, BasePanel<SheetMenuScreen>) {
    // Makes the method reachable by the text used in the template's onClick entry. The two strings
    // must match, as nothing checks them at compile time.
    t.Method("OnTapToStartPressed", &SheetMenuScreen::OnTapToStartPressed);
}

namespace {
class ScreenSheetLoadTest : public ::testing::Test {
protected:
    // Asset paths resolve against the temporary folder from here on. TearDown runs before the
    // fixture's members are destroyed, so the root is reset while h is still alive.
    void SetUp() override {
        root = h.TempFolder();
        Resources::SetRoot(root);
    }
    void TearDown() override { Resources::SetRoot(""); }
    // Creates the parent folders first, because an ofstream does not make them. The stream is a
    // temporary, so the file is flushed and closed by the end of its statement and can be loaded
    // straight away.
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::path p = std::filesystem::path(root) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

    Harness h;
    std::string root;
};

TEST_F(ScreenSheetLoadTest, SheetRowsNameTemplatesWhoseButtonsCallTheScreenByName) {
    // The screen is placed on the root, and the button's target picks it by its registered type
    // name. The sheet refers to this file as "Templates/Menu", its path below the root without the
    // extension.
    Write("Templates/Menu.json", R"({
        "name": "MainMenu", "rect": true,
        "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{"type": "CanvasGroup"}, {"type": "SheetMenuScreen"}],
        "children": [{
            "name": "TapToStart", "rect": true,
            "transform": {"sizeDelta": [400, 150], "anchoredPosition": [0, -600]},
            "components": [
                {"type": "Image", "color": "#FFCC00"},
                {"type": "Button", "onClick": [
                    {"target": {"ref": "", "component": "SheetMenuScreen"}, "method": "OnTapToStartPressed"}]}
            ]
        }]
    })");
    // Names are stored as numbers, and 0 is read as MainMenu. The two rows replace the four a new
    // sheet starts with, and the second leaves out prefeb, which is allowed.
    Write("Data/PanelSheet.json", R"({
        "type": "PanelData",
        "Table": [
            {"name": 0, "isPopup": false, "prefeb": {"asset": "Templates/Menu"}},
            {"name": 5, "isPopup": true}
        ]
    })");
    auto* sheet = Resources::Load<PanelData>("Data/PanelSheet");
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->Table.size(), 2u);
    EXPECT_TRUE(sheet->Table[1].isPopup);
    const PanelDataRow* row = sheet->Find(PanelName::MainMenu);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->prefeb);

    GameObject* canvas = h.world().CreateGameObject("UIRoot", nullptr, true);
    canvas->AddComponent<Canvas>();
    GameObject* menu = h.world().Instantiate(*row->prefeb, canvas->transform());
    // Both the name and the popup flag come from the loaded row, so the sheet decides how the
    // screen is opened.
    ASSERT_TRUE(PanelManager::Instance().LoadPanel(row->name, menu, row->isPopup));
    // With the centre at y = 960 and y growing upwards, the button's middle is at 960 - 600 = 360.
    h.Click({540, 360});  // the button sits 600 units below the centre
    EXPECT_EQ(menu->GetComponent<SheetMenuScreen>()->starts, 1);
    EXPECT_EQ(SheetMenuScreen::Instance(), menu->GetComponent<SheetMenuScreen>());
}

TEST_F(ScreenSheetLoadTest, AMalformedRowIsReportedWithFileAndFieldAndTheRestLoads) {
    // A string stands where isPopup needs a bool. The field keeps its default of false, its row is
    // still added, and loading goes on to the second row, whose name 2 is Victory.
    Write("Data/BadSheet.json", R"({
        "type": "PanelData",
        "Table": [{"name": 0, "isPopup": "yes"}, {"name": 2, "isPopup": true}]
    })");
    auto* sheet = Resources::Load<PanelData>("Data/BadSheet");
    ASSERT_NE(sheet, nullptr);
    // The error has to name both the file and the field, so that whoever edits the content can
    // find the bad value.
    EXPECT_TRUE(h.Logged(LogLevel::Error, "BadSheet"));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "isPopup"));
    ASSERT_EQ(sheet->Table.size(), 2u);
    EXPECT_FALSE(sheet->Table[0].isPopup);
    EXPECT_EQ(sheet->Table[1].name, PanelName::Victory);
}
}  // namespace
