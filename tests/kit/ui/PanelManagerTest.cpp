// The screen stack and the screen base: pages hide what is below, popups do not, popping shows it
// again; hooks at creation, show and close; stopwatches; one instance per screen class.
#include <gtest/gtest.h>

#include "kit/ui/BasePanel.h"
#include "kit/ui/PanelData.h"
#include "kit/ui/PanelManager.h"
#include "platform/object/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "support/Harness.h"

namespace {
// Shared by all recording screens, so it keeps the order of hooks across different screens and
// classes. It outlives a single test and has to be cleared before use.
std::vector<std::string> g_hooks;

// A screen that records its hooks and lets the test reach the protected stopwatches.
template <class T>
class RecordingPanel : public BasePanel<T> {
public:
    // Each override runs the base hook first and then records "<object name>.<hook>", for example
    // "Upgrade.InitData". Going by object name tells two screens of one class apart.
    void InitData() override {
        BasePanel<T>::InitData();
        g_hooks.push_back(this->gameObject()->name + ".InitData");
    }
    void OnShow() override {
        BasePanel<T>::OnShow();
        g_hooks.push_back(this->gameObject()->name + ".OnShow");
    }
    void OnClose() override {
        BasePanel<T>::OnClose();
        g_hooks.push_back(this->gameObject()->name + ".OnClose");
    }
    // These forward to protected members of BasePanel. The this-> is required because the base
    // class depends on T, so the compiler does not look names up in it otherwise.
    void Register(const std::string& n) { this->RegisterTimer(n); }
    void Remove(const std::string& n) { this->RemoveTimer(n); }
    float Get(const std::string& n) const { return this->GetTimer(n); }
    bool counting() const { return this->isCounting; }
    void SetCounting(bool on) { this->isCounting = on; }
    int emptyTicks() const { return this->empty_visit_count; }
};

// Every screen needs a class of its own, because BasePanel<T> keeps one instance per T.
class MenuScreen : public RecordingPanel<MenuScreen> {
    SALON_TYPE(MenuScreen)
};
class ShopScreen : public RecordingPanel<ShopScreen> {
    SALON_TYPE(ShopScreen)
};
// Kept apart from the other two because destroying a screen of a class leaves that class without
// an instance for the rest of the run.
class DoomedScreen : public RecordingPanel<DoomedScreen> {
    SALON_TYPE(DoomedScreen)
};
}  // namespace

SALON_REGISTER_AS(MenuScreen, BasePanel<MenuScreen>, "PanelTestMenuScreen") {}
SALON_REGISTER_AS(ShopScreen, BasePanel<ShopScreen>, "PanelTestShopScreen") {}
SALON_REGISTER_AS(DoomedScreen, BasePanel<DoomedScreen>, "PanelTestDoomedScreen") {}

namespace {
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_hooks.clear();
        uiRoot = h.world().CreateGameObject("UIRoot", nullptr, true);
        uiRoot->AddComponent<Canvas>();
    }

    // Instantiates a screen template (screen component and canvas group on its root) under the UI
    // root, as the game manager does.
    template <class T>
    T* Open(const std::string& name) {
        // The template is freed when this returns; the screen handed back is a separate copy owned
        // by the world. Instantiating is enough to run the creation and show hooks, without any
        // LoadPanel call, and building the template records none.
        auto tpl = GameObject::CreateTemplate(name, true);
        tpl->AddComponent<CanvasGroup>();
        tpl->AddComponent<T>();
        GameObject* go = uiRoot->world()->Instantiate(*tpl, uiRoot->transform());
        return go->GetComponent<T>();
    }
    static CanvasGroup* Group(Component* screen) { return screen->GetComponent<CanvasGroup>(); }
    // Counts captured lines that equal text exactly, so a message logged twice is noticed too.
    int LinesWith(const std::string& text) const {
        int n = 0;
        for (const LogLine& l : Log::Captured()) n += l.text == text;
        return n;
    }

    Harness h;
    GameObject* uiRoot = nullptr;
    // Must be declared after h: members are initialized in order, and Instance() gives the stack
    // of the current world, which h creates.
    PanelManager& stack = PanelManager::Instance();
};

TEST_F(PanelTest, PageHidesTheScreenBelowPopupDoesNotAndPoppingShowsIt) {
    for (bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "popup" : "page");
        Harness run;  // a fresh run: a fresh stack
        g_hooks.clear();
        // The fixture's uiRoot belongs to the outer world. Open instantiates into uiRoot's world,
        // so it has to point into the new run first.
        uiRoot = run.world().CreateGameObject("UIRoot", nullptr, true);
        // The member named stack still refers to the outer run, so this test has to fetch the
        // stack of the new one.
        PanelManager& s = PanelManager::Instance();
        ASSERT_TRUE(s.panels.empty());
        auto* menu = Open<MenuScreen>("MainMenu");
        ASSERT_TRUE(s.LoadPanel(PanelName::MainMenu, menu->gameObject(), false));
        auto* shop = Open<ShopScreen>("Upgrade");
        ASSERT_TRUE(s.LoadPanel(PanelName::UpgradePanel, shop->gameObject(), popup));
        // A page sets the screen below to alpha 0 and not interactable; a popup leaves it at 1 and
        // interactable.
        EXPECT_EQ(Group(menu)->alpha, popup ? 1.f : 0.f);
        EXPECT_EQ(Group(menu)->interactable, popup);
        EXPECT_TRUE(menu->gameObject()->activeSelf()) << "a hidden page stays active";
        EXPECT_EQ(s.CurrentPanel(), shop->gameObject());
        EXPECT_EQ(LinesWith("QUESS==>Panel Stack Push Upgrade"), 1);

        // 0.4 is neither the hidden nor the shown value, so the 1 read after popping must have
        // been written by the pop.
        Group(menu)->alpha = 0.4f;  // whatever it was, popping shows it fully
        s.PopoutPanel();
        EXPECT_EQ(LinesWith("QUESS==>Panel Stack Popout Upgrade"), 1);
        EXPECT_EQ(Group(menu)->alpha, 1.f);
        EXPECT_TRUE(Group(menu)->interactable);
        EXPECT_FALSE(shop->gameObject()->activeSelf());
        EXPECT_EQ(s.panelDict.count(PanelName::UpgradePanel), 1u) << "a popped screen stays registered";
        // The menu gets no second OnShow when it reappears: covering and uncovering only change
        // its canvas group, and the object stays active throughout.
        EXPECT_EQ(g_hooks, (std::vector<std::string>{"MainMenu.InitData", "MainMenu.OnShow", "Upgrade.InitData",
                                                     "Upgrade.OnShow", "Upgrade.OnClose"}));
    }
}

TEST_F(PanelTest, ReopeningPushesAgainKeepsAlphaAndRunsOnlyTheShowHook) {
    auto* menu = Open<MenuScreen>("MainMenu");
    stack.LoadPanel(PanelName::MainMenu, menu->gameObject());
    auto* shop = Open<ShopScreen>("Upgrade");
    stack.LoadPanel(PanelName::UpgradePanel, shop->gameObject(), true);
    g_hooks.clear();

    // The stack goes from [menu, shop] to [menu, shop, shop]. The screen below the new entry is
    // the shop itself, so hiding it as a page normally would make the opened screen invisible.
    stack.PopupPanel(PanelName::UpgradePanel, false);  // already on top: a second entry
    ASSERT_EQ(stack.panels.size(), 3u);
    EXPECT_EQ(stack.panels[1].Get(), stack.panels[2].Get());
    EXPECT_EQ(Group(shop)->alpha, 1.f) << "a screen re-opened over itself is not hidden by its own opening";
    EXPECT_TRUE(Group(shop)->interactable);
    EXPECT_TRUE(g_hooks.empty()) << "pushing an active screen runs no hook";

    // Popping removes one entry and deactivates its object, so the remaining shop entry is on top
    // while its screen is inactive.
    stack.PopoutPanel();
    EXPECT_FALSE(shop->gameObject()->activeSelf()) << "inactive although another entry of it remains";
    EXPECT_EQ(stack.CurrentPanel(), shop->gameObject());
    // The shop is already inactive, so this pop runs no further OnClose; the hook list at the end
    // holds just one for the two pops.
    stack.PopoutPanel();
    EXPECT_EQ(stack.CurrentPanel(), menu->gameObject());

    // The menu's group is set to 0 by the page opened next, while the shop's own 0.25 has to
    // survive its re-opening.
    Group(shop)->alpha = 0.25f;
    stack.PopupPanel(PanelName::UpgradePanel);
    EXPECT_TRUE(shop->gameObject()->activeSelf());
    EXPECT_EQ(Group(shop)->alpha, 0.25f) << "re-opening leaves the screen's own group alone";
    EXPECT_EQ(Group(menu)->alpha, 0.f);
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"Upgrade.OnClose", "Upgrade.OnShow"}));
}

TEST_F(PanelTest, EmptyStackAndMissingScreenChangeNothing) {
    // Popping an empty stack only logs a line.
    stack.PopoutPanel();
    EXPECT_EQ(LinesWith("QUESS==>Panel Stack Empty"), 1);
    EXPECT_FALSE(stack.LoadPanel(PanelName::Victory, nullptr));
    EXPECT_TRUE(stack.panels.empty());
    EXPECT_TRUE(stack.panelDict.empty());
    EXPECT_EQ(stack.CurrentPanel(), nullptr);

    auto* menu = Open<MenuScreen>("MainMenu");
    ASSERT_TRUE(stack.LoadPanel(PanelName::MainMenu, menu->gameObject()));
    // The name MainMenu is already taken by another object, so the load is refused before the
    // stack changes or the menu is hidden.
    auto* other = Open<ShopScreen>("Other");
    EXPECT_FALSE(stack.LoadPanel(PanelName::MainMenu, other->gameObject())) << "one screen per name";
    EXPECT_EQ(stack.panels.size(), 1u);
    EXPECT_EQ(Group(menu)->alpha, 1.f);
}

TEST_F(PanelTest, StopwatchesTickWhileActiveEvenHiddenAndNotWhenPopped) {
    auto* menu = Open<MenuScreen>("MainMenu");
    stack.LoadPanel(PanelName::MainMenu, menu->gameObject());
    auto* shop = Open<ShopScreen>("Upgrade");
    stack.LoadPanel(PanelName::UpgradePanel, shop->gameObject());
    // -1 stands for a name that is not registered, which keeps it distinct from a stopwatch that
    // has just started at 0.
    EXPECT_EQ(menu->Get("wait"), -1.f);
    menu->Register("wait");
    shop->Register("wait");
    // 30 frames give 0.5 seconds, so one harness frame advances the stopwatches by 1/60 second.
    h.Frames(30);
    EXPECT_NEAR(menu->Get("wait"), 0.5f, 1e-4) << "hidden below a page, still ticking";
    EXPECT_NEAR(shop->Get("wait"), 0.5f, 1e-4);

    stack.PopoutPanel();
    // The menu reaches 60 frames, or 1.0 second, while the shop stays at 0.5 because popping made
    // its object inactive.
    h.Frames(30);
    EXPECT_NEAR(shop->Get("wait"), 0.5f, 1e-4) << "popped: frozen";
    EXPECT_NEAR(menu->Get("wait"), 1.0f, 1e-4);

    menu->Register("wait");
    EXPECT_EQ(menu->Get("wait"), 0.f) << "registering a known name restarts it";
    menu->Register("other");
    menu->Remove("wait");
    EXPECT_EQ(menu->Get("wait"), -1.f);
    EXPECT_TRUE(menu->counting());
    // "wait" is already gone, so this removes the last stopwatch, and counting is cleared in the
    // call itself, without waiting for empty ticks.
    menu->Remove("other");
    EXPECT_FALSE(menu->counting()) << "the last one removed: asleep at once";
}

TEST_F(PanelTest, CountingWithNoStopwatchSleepsOnTheTenthEmptyTick) {
    auto* menu = Open<MenuScreen>("MainMenu");
    menu->Register("hold");
    // Five ticks with a stopwatch registered leave the empty count at 0, so the count below starts
    // from there.
    h.Frames(5);
    EXPECT_EQ(menu->emptyTicks(), 0) << "ticks with a stopwatch are not empty";
    menu->Remove("hold");
    // Removing the last stopwatch switched counting off, so it has to be switched on again to get
    // ticks with nothing to count.
    menu->SetCounting(true);  // as the gameplay screen does
    h.Frames(9);
    EXPECT_TRUE(menu->counting());
    EXPECT_EQ(menu->emptyTicks(), 9);
    // Nine empty ticks leave counting on; the tenth switches it off.
    h.Frames(1);
    EXPECT_FALSE(menu->counting());
    EXPECT_EQ(menu->Get("hold"), -1.f);
}

TEST_F(PanelTest, OneInstancePerClassAndNoneOnceOneWasDestroyed) {
    EXPECT_EQ(DoomedScreen::Instance(), nullptr);
    auto* first = Open<DoomedScreen>("First");
    // The first screen is still alive and stays the instance. The second one gets OnShow but no
    // InitData.
    auto* second = Open<DoomedScreen>("Second");
    EXPECT_EQ(DoomedScreen::Instance(), first);
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"First.InitData", "First.OnShow", "Second.OnShow"}))
        << "only the screen that became the instance runs its creation hook";

    // The screen destroyed here is not the instance, and the first one still exists. Even so,
    // Instance() gives null from now on, and a third screen does not take the place.
    Destroy(second->gameObject());
    h.Frames(1);
    EXPECT_EQ(DoomedScreen::Instance(), nullptr) << "a destroyed screen of the class ends it for the run";
    Open<DoomedScreen>("Third");
    EXPECT_EQ(DoomedScreen::Instance(), nullptr);
    auto* menu = Open<MenuScreen>("MainMenu");
    EXPECT_EQ(MenuScreen::Instance(), menu) << "other screen classes are not affected";
}

TEST_F(PanelTest, ReturnButtonBoundByNameClosesTheTopScreen) {
    auto* menu = Open<MenuScreen>("MainMenu");
    stack.LoadPanel(PanelName::MainMenu, menu->gameObject());
    auto* shop = Open<ShopScreen>("Upgrade");
    stack.LoadPanel(PanelName::UpgradePanel, shop->gameObject());
    int closed = 0;
    shop->OnPanelClosed.Add([&] { ++closed; });

    GameObject* back = shop->gameObject()->CreateChild("Back", true);
    back->AddComponent<Image>();
    EventListEntry entry;
    // The binding is a target plus a method name, looked up when the button fires. ShopScreen
    // registers no methods itself, so the name has to come from its registered base.
    entry.target = shop;
    entry.method = "OnReturnButtonClicked";
    back->AddComponent<Button>()->onClick.entries.push_back(entry);
    // The button was given no offset, so it sits at the centre of the canvas, which is the point
    // clicked.
    h.Click({540, 960});

    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    EXPECT_EQ(stack.CurrentPanel(), menu->gameObject());
    EXPECT_EQ(Group(menu)->alpha, 1.f);
}

TEST(PanelData, NewSheetHasFourDefaultRowsAndFindsTheFirstMatch) {
    PanelData sheet;
    ASSERT_EQ(sheet.Table.size(), 4u);
    for (const PanelDataRow& row : sheet.Table) {
        EXPECT_EQ(row.name, PanelName::MainMenu);
        EXPECT_FALSE(row.isPopup);
        EXPECT_FALSE(row.prefeb);
    }
    // The rows now read MainMenu, UpgradePanel, UpgradePanel, MainMenu. Two names occur twice, so
    // comparing addresses proves that Find returns the earlier row: 1 for UpgradePanel and 0 for
    // MainMenu.
    sheet.Table[1].name = PanelName::UpgradePanel;
    sheet.Table[1].isPopup = true;
    sheet.Table[2].name = PanelName::UpgradePanel;
    EXPECT_EQ(sheet.Find(PanelName::UpgradePanel), &sheet.Table[1]);
    EXPECT_EQ(sheet.Find(PanelName::MainMenu), &sheet.Table[0]);
    EXPECT_EQ(sheet.Find(PanelName::Victory), nullptr);
}
}  // namespace
