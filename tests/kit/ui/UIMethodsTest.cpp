// Lookups by name below a screen root, with the warnings the toolbox writes when something is
// missing, and the pointer trigger.
#include <gtest/gtest.h>

#include "kit/ui/UIMethods.h"
#include "kit/ui/UITrigger.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"

namespace {
// Panel
//   A
//     Dup        (first "Dup" in depth-first order)
//     B          (has an image)
//   C (inactive)
//     D
//   Dup          (second "Dup")
class UIMethodsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The objects belong to the harness's world, and the fixture keeps plain pointers to them.
        // C is switched off after D is created, so D is hidden through its parent and not by a
        // flag of its own. The log is cleared last, so that a test sees just the lines its own
        // calls write.
        panel = h.world().CreateGameObject("Panel", nullptr, true);
        GameObject* a = panel->CreateChild("A", true);
        dup1 = a->CreateChild("Dup", true);
        b = a->CreateChild("B", true);
        b->AddComponent<Image>();
        c = panel->CreateChild("C", true);
        d = c->CreateChild("D", true);
        c->SetActive(false);
        dup2 = panel->CreateChild("Dup", true);
        Log::ClearCapture();
    }
    // The captured lines, as "W:" / "E:" / "I:" and the text.
    std::vector<std::string> Lines() const {
        // Levels other than warning and error come out as "I:". Comparing the whole list checks
        // the order and number of lines, and also that nothing else was logged.
        std::vector<std::string> out;
        for (const LogLine& l : Log::Captured())
            out.push_back(std::string(l.level == LogLevel::Warning ? "W:" : l.level == LogLevel::Error ? "E:" : "I:") +
                          l.text);
        return out;
    }
    using Lines_ = std::vector<std::string>;

public:  // the case table names the objects by member
    // These are public because the case table forms pointers such as &UIMethodsTest::dup1 from
    // inside a derived test class, which protected access through the base's name does not allow.
    Harness h;
    // A reference to the shared instance, so the toolbox is not created anew for each test.
    UIMethods& ui = UIMethods::GetInstance();
    GameObject *panel, *dup1, *b, *c, *d, *dup2;
};

TEST_F(UIMethodsTest, FindObjectInChildVisitsDepthFirstAndSkipsInactiveUnlessAsked) {
    // A case names the expected object by member pointer, and this->*k.want turns it into the
    // object of the running test.
    struct Case {
        const char* name;
        bool includeInactive;
        GameObject* UIMethodsTest::*want;  // null member: not found
    };
    const Case cases[] = {
        {"Panel", false, &UIMethodsTest::panel},  // the root itself
        {"Dup", false, &UIMethodsTest::dup1},     // the first visited
        {"C", false, nullptr},
        {"C", true, &UIMethodsTest::c},
        {"D", false, nullptr},
        {"D", true, &UIMethodsTest::d},
        {"d", true, nullptr},  // exact, case included
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + (k.includeInactive ? " incl. inactive" : ""));
        // Without this, the warning of one case would still be in the list compared for the next.
        Log::ClearCapture();
        GameObject* got = ui.FindObjectInChild(panel, k.name, k.includeInactive);
        EXPECT_EQ(got, k.want ? this->*k.want : nullptr);
        // A hit must log nothing, and a miss exactly one warning with the root's and the wanted
        // name in it.
        EXPECT_EQ(Lines(), k.want ? Lines_{} : Lines_{std::string("W:没有在Panel中找到") + k.name + "物体！"});
    }
}

TEST_F(UIMethodsTest, FindObjectsInChildTakesTheFirstOfEachNameAndLeavesTheMissingInTheList) {
    // The list is both input and output: names that were found are taken out, so afterwards it
    // holds what is missing. Here three names go in, two objects come back and "Missing" stays. A
    // partial result writes no warning.
    std::vector<std::string> names{"Dup", "Missing", "B"};
    auto found = ui.FindObjectsInChild(panel, names, false);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->size(), 2u);
    EXPECT_EQ((*found)["Dup"].Get(), dup1);
    EXPECT_EQ((*found)["B"].Get(), b);
    EXPECT_EQ(names, (std::vector<std::string>{"Missing"}));
    EXPECT_TRUE(Lines().empty());

    // D exists but lies below the inactive C, so with false as the last argument it counts as
    // missing, just like X.
    std::vector<std::string> none{"X", "D"};
    EXPECT_FALSE(ui.FindObjectsInChild(panel, none, false).has_value()) << "nothing, not an empty dictionary";
    EXPECT_EQ(none, (std::vector<std::string>{"X", "D"}));
    EXPECT_EQ(Lines(), Lines_{"W:没有在Panel中找到任何需要的物体！"});

    // Both entries are removed from the list although the dictionary has one key for them.
    std::vector<std::string> twice{"Dup", "Dup"};
    found = ui.FindObjectsInChild(panel, twice, false);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ((*found)["Dup"].Get(), dup1) << "a name listed twice keeps the first object";
    EXPECT_TRUE(twice.empty());
}

TEST_F(UIMethodsTest, DictionaryAndComponentLookupsWarnOnlyWhenSomethingIsMissing) {
    std::vector<std::string> names{"A", "B"};
    // The optional is dereferenced directly, which needs at least one name to be found; A and B
    // are both active children. The call also empties the names list.
    UIObjectDict dict = *ui.FindObjectsInChild(panel, names, false);
    Log::ClearCapture();

    EXPECT_EQ(ui.FindGameObjectFromDict(dict, "B"), b);
    EXPECT_NE(ui.FindKeyComponentFromDict<Image>(dict, "B"), nullptr);
    EXPECT_NE(ui.AddOrGetComponent<Image>(b), nullptr);
    EXPECT_NE(ui.GetOrAddSingleComponentInChild<Image>(panel, "B"), nullptr);
    EXPECT_TRUE(Lines().empty());

    GameObject* a = ui.FindGameObjectFromDict(dict, "A");
    // The component count is taken before the failing lookups, to show that AddOrGetComponent
    // leaves the object unchanged in spite of its name.
    size_t before = a->components().size();
    EXPECT_EQ(ui.FindGameObjectFromDict(dict, "Q"), nullptr);
    EXPECT_EQ(ui.AddOrGetComponent<Image>(a), nullptr);
    EXPECT_EQ(a->components().size(), before) << "it never adds a component";
    EXPECT_EQ(ui.FindKeyComponentFromDict<Image>(dict, "A"), nullptr);
    EXPECT_EQ(ui.FindKeyComponentFromDict<Image>(dict, "Q"), nullptr);
    EXPECT_EQ(ui.GetOrAddSingleComponentInChild<Image>(panel, "A"), nullptr) << "found, no image: no warning";
    EXPECT_EQ(ui.GetOrAddSingleComponentInChild<Image>(panel, "D"), nullptr) << "inactive objects are skipped";
    // Six lookups failed but five lines are expected, since the one for A through
    // GetOrAddSingleComponentInChild is silent. A dictionary miss on Q through
    // FindKeyComponentFromDict gives its own single line and not the "找不到Q" one as well.
    EXPECT_EQ(Lines(), (Lines_{
                           "W:找不到Q物体！",
                           "W:无法在A (GameObject)物体上获得目标组件！",
                           "W:不存在A物体上获得目标组件！或该物体上不存在 Image 组件!",
                           "W:不存在Q物体上获得目标组件！或该物体上不存在 Image 组件!",
                           "W:没有在Panel中找到D物体！",
                       }));
}

TEST_F(UIMethodsTest, FindCanvasReportsAMissingCanvasAsAnError) {
    // The order matters: the first call has to run while the world has no canvas. The second
    // returns the object that carries the Canvas, not the component.
    EXPECT_EQ(ui.FindCanvas(), nullptr);
    EXPECT_EQ(Lines(), Lines_{"E:当前场景当中没有Canvas,请添加！"});
    panel->AddComponent<Canvas>();
    EXPECT_EQ(ui.FindCanvas(), panel);
}

TEST_F(UIMethodsTest, TriggerRaisesItsEventWithThePressData) {
    panel->AddComponent<Canvas>();
    b->AddComponent<UITrigger>();
    auto* trigger = b->GetComponent<UITrigger>();
    std::vector<Vector2> presses;
    trigger->OnMousePress.Add([&](const PointerEventData& e) { presses.push_back(e.position); });
    // With its centre at (540, 960), B covers x 490..590 and y 910..1010, so (545, 955) hits it
    // and (10, 10) does not. A frame runs after each step so that the input is processed. The
    // release adds no entry, which leaves one press in the list.
    h.Press({545, 955});  // B: 100 x 100 at the centre
    h.Frames(1);
    h.Release({545, 955});
    h.Frames(1);
    h.Press({10, 10});
    h.Frames(1);
    EXPECT_EQ(presses, (std::vector<Vector2>{{545, 955}}));
}
}  // namespace
