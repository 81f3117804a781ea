// Progress bars: the section bar's thresholds and exact-landing look, reports once per threshold,
// silent unlighting and the animated marker walk; the trigger bar's modes and which changes report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ui/PointTrigger.h"
#include "kit/ui/SectionProcessBar.h"
#include "kit/ui/TriggerProcessBar.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"

namespace {
// Markers as the bars see them, with images to show their look and a record of their reports.
class ProcessBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = h.world().CreateGameObject("UI", nullptr, true);
        canvas->AddComponent<Canvas>();
        // the marker template: three images (lit, unlit, special) and a PointTrigger naming them
        prefab = GameObject::CreateTemplate("Marker", true);
        // The order of these children matters: LitImage reads child 0 and Special reads child 2 of
        // an instance.
        GameObject* on = prefab->CreateChild("On", true);
        GameObject* off = prefab->CreateChild("Off", true);
        GameObject* special = prefab->CreateChild("Special", true);
        auto* p = prefab->AddComponent<PointTrigger>();
        // The lists name children of the template. An instance has to refer to its own children
        // instead, or lighting it would leave the images that the tests look at unchanged.
        p->activeImg = {Ref<GameObject>(on)};
        p->disactiveImg = {Ref<GameObject>(off)};
        p->specialImg = {Ref<GameObject>(special)};
    }
    PointTrigger* NewMarker() {
        GameObject* go = h.world().Instantiate(*prefab, canvas->transform());
        auto* p = go->GetComponent<PointTrigger>();
        // The listener is attached before the marker is handed to a bar, so reports made while the
        // bar is generated are recorded too.
        Watch(p);
        return p;
    }
    void Watch(PointTrigger* p) {
        const int index = static_cast<int>(watched.size());
        watched.push_back(p);
        // The index is captured by value and is the marker's place in watched, so "2+" means that
        // the third watched marker was lit and "2-" that it was unlit.
        p->OnPointChanged.listeners.Add([this, index](bool v) { reports.push_back(std::to_string(index) + (v ? "+" : "-")); });
    }
    Image* NewFill(float width) {
        GameObject* go = canvas->CreateChild("Fill", true);
        // The cast result is used unchecked, so the child needs a RectTransform. The width matters
        // to the trigger bar, which places its markers by it.
        dynamic_cast<RectTransform*>(go->transform())->sizeDelta = {width, 40};
        auto* img = go->AddComponent<Image>();
        img->imageType = ImageType::Filled;
        img->fillAmount = 0;
        return img;
    }
    static bool Special(PointTrigger* p) { return p->gameObject()->transform()->GetChild(2)->gameObject()->activeSelf(); }
    static bool LitImage(PointTrigger* p) { return p->gameObject()->transform()->GetChild(0)->gameObject()->activeSelf(); }
    // "lit" / "unlit" / "special" per marker
    std::string Looks() const {
        std::string s;
        // One character per marker in watched order: "o" is unlit, "S" lit with the special image,
        // "x" lit without it. isActive is tested first, so a special image on an unlit marker
        // would still read "o".
        for (PointTrigger* p : watched) s += !p->isActive ? "o" : Special(p) ? "S" : "x";
        return s;
    }
    // Empties the record, so the next call returns just what was reported since. Each entry is
    // followed by a space, which the expected strings include.
    std::string TakeReports() {
        std::string s;
        for (const std::string& r : reports) s += r + " ";
        reports.clear();
        return s;
    }

    SectionProcessBar* NewSectionBar(int count, float fill) {
        GameObject* go = canvas->CreateChild("SectionBar", true);
        // The bar is kept inactive while its fields are set; activated at once, it would generate
        // itself from default values.
        go->SetActive(false);
        auto* bar = go->AddComponent<SectionProcessBar>();
        bar->points = {Ref<PointTrigger>(NewMarker()), Ref<PointTrigger>(NewMarker())};
        bar->pointRoot = canvas->transform();
        bar->pointPrefab = prefab.get();
        bar->fillImg = NewFill(800);
        bar->pointCount = count;
        bar->fillAmount = fill;
        go->SetActive(true);
        h.Frames(1);  // generated at its first activation
        // Continues after the two markers that NewMarker already watches. Markers made by the bar
        // get their listener only here, so what they report during generation is not recorded.
        // This relies on watched holding nothing but this bar's markers.
        for (size_t i = watched.size(); i < bar->points.size(); ++i) Watch(bar->points[i].Get());
        return bar;
    }

    Harness h;
    GameObject* canvas = nullptr;
    std::unique_ptr<GameObject> prefab;
    std::vector<PointTrigger*> watched;
    std::vector<std::string> reports;
};

TEST_F(ProcessBarTest, SectionThresholdsAreEqualSteps) {
    struct Case {
        int count;
        std::vector<float> thresholds;
    };
    const Case cases[] = {
        {2, {0, 1}},
        {3, {0, 0.5f, 1}},
        {5, {0, 0.25f, 0.5f, 0.75f, 1}},
        {4, {0, 1.f / 3.f, (1.f / 3.f) * 2.f, 1}},  // the step is divided first, in single precision
    };
    for (const Case& c : cases) {
        Harness fresh;
        GameObject* go = fresh.world().CreateGameObject("Bar", nullptr, true);
        auto* bar = go->AddComponent<SectionProcessBar>();
        bar->pointCount = c.count;
        // Called directly, without running a frame. The bar has no markers, template or fill
        // image, and the thresholds do not need them.
        bar->GenerateProcessBar();
        // The floats are compared exactly. The step is 1 / (count - 1), so 5 markers give 0.25.
        EXPECT_EQ(bar->thresholds(), c.thresholds) << c.count;
    }
}

TEST_F(ProcessBarTest, SectionBarLightsReportsOnceAndMarksTheExactLanding) {
    SectionProcessBar* bar = NewSectionBar(5, 0);
    ASSERT_EQ(bar->points.size(), 5u) << "generation makes the markers beyond the two set";
    EXPECT_EQ(Looks(), "Soooo") << "a fill of 0 lands exactly on threshold 0";
    TakeReports();

    // 0.5 is exactly the threshold of marker 2, which therefore gets the special look, while
    // marker 0 loses its own.
    bar->UpdateProcessBar(0.5f);
    EXPECT_EQ(Looks(), "xxSoo");
    EXPECT_EQ(TakeReports(), "1+ 2+ ") << "marker 0 was lit already; 1 and 2 report";

    bar->UpdateProcessBar(0.75f);
    EXPECT_EQ(Looks(), "xxxSo") << "marker 2 loses its special look";
    EXPECT_EQ(TakeReports(), "3+ ");

    // The fill lands exactly on 0.5 again, but marker 2 is already lit and does not regain its
    // special look.
    bar->UpdateProcessBar(0.5f);
    EXPECT_EQ(Looks(), "xxxoo") << "falling below 3 unlights it silently; 2 stays plain";
    EXPECT_EQ(TakeReports(), "");

    // 0.8 passes 0.75 and lights marker 3 again; its threshold has already been counted, so no
    // report follows.
    bar->UpdateProcessBar(0.8f);
    EXPECT_EQ(Looks(), "xxxxo");
    EXPECT_EQ(TakeReports(), "") << "a threshold reports once until the marker count changes";

    bar->ReGenerateProcessBar(4, 0.f);  // counts start over; the fifth marker is switched off
    EXPECT_FALSE(bar->points[4]->gameObject()->activeSelf());
    TakeReports();
    // With 4 markers the thresholds are 0, 1/3, 2/3 and 1, so 0.7 passes those of markers 1 and 2.
    // Marker 0 was lit by the regeneration, whose reports were dropped above.
    bar->UpdateProcessBar(0.7f);
    EXPECT_EQ(TakeReports(), "1+ 2+ ");
}

TEST_F(ProcessBarTest, SectionBarCountIsClampedAndGrowsFromTheTemplate) {
    SectionProcessBar* bar = NewSectionBar(3, 0.2f);
    bar->ReGenerateProcessBar(1, 2.f);  // kept at 2 markers and a full bar
    EXPECT_EQ(bar->thresholds(), (std::vector<float>{0, 1}));
    EXPECT_EQ(bar->fillAmount, 1.f);
    // The requested 30 is cut to 20, and the list of markers is filled up to that number from the
    // template.
    bar->ReGenerateProcessBar(30, 0.5f);
    EXPECT_EQ(bar->points.size(), 20u);
    EXPECT_EQ(bar->thresholds().size(), 20u);
}

TEST_F(ProcessBarTest, MissingMarkersAreSkippedAndNamed) {
    // no marker template: the three markers beyond the two set cannot be made
    GameObject* go = canvas->CreateChild("SectionBar", true);
    go->SetActive(false);
    auto* bar = go->AddComponent<SectionProcessBar>();
    bar->points = {Ref<PointTrigger>(NewMarker()), Ref<PointTrigger>(NewMarker())};
    bar->pointCount = 5;
    go->SetActive(true);
    h.Frames(1);
    EXPECT_TRUE(h.Logged(LogLevel::Error, "no marker template"));
    bar->UpdateProcessBar(1.f);
    // The animated path has to cope with the missing markers as well. 0.6 stays above 0 and 0.25,
    // so the two existing markers remain lit.
    bar->UpdateProcessBar(0.6f, true);
    h.Seconds(0.6);
    EXPECT_EQ(bar->fillAmount, 0.6f);
    EXPECT_EQ(Looks(), "xx");
    // The full bar passed 0, 0.25, 0.5, 0.75 and 1, and the move down to 0.6 adds nothing, so each
    // threshold stands at 1 even where it has no marker.
    EXPECT_EQ(bar->reportCounts(), (std::vector<int>{1, 1, 1, 1, 1})) << "the thresholds still count";
}

TEST_F(ProcessBarTest, SectionBarAnimationWalksTheMarkersThenLandsTheFill) {
    SectionProcessBar* bar = NewSectionBar(5, 0);
    TakeReports();
    bar->Test_AddProcess();  // to 0.25, animated over 0.5 s
    h.Frames(2);
    EXPECT_EQ(bar->fillAmount, 0.f) << "the fill field changes only at the end";
    h.Seconds(0.6);
    EXPECT_EQ(bar->fillAmount, 0.25f);
    EXPECT_EQ(Looks(), "xSooo");
    EXPECT_EQ(TakeReports(), "1+ ");
    bar->Test_AddProcess();
    // Both calls start from the field, which still holds 0.25 while the first animation runs. The
    // target is therefore 0.5 each time and does not add up to 0.75.
    bar->Test_AddProcess();  // replaces the running animation: from 0.25 to 0.5 again
    h.Seconds(0.6);
    EXPECT_EQ(bar->fillAmount, 0.5f);
    bar->fillAmount = 0.9f;
    bar->Test_AddProcess();
    h.Seconds(0.6);
    EXPECT_EQ(bar->fillAmount, 1.f) << "0.9 + 0.25 is kept at 1";
}

TEST_F(ProcessBarTest, TriggerBarReportsByModeAndAlwaysOnFalling) {
    struct Case {
        TriggerMode mode;
        const char* atStart;  // the initial fill 0.6 lights markers 0 and 1
        const char* rise;     // to 0.9
    };
    const Case cases[] = {
        {TriggerMode::Front, "", "2+ "},
        {TriggerMode::Back, "0+ 1+ ", ""},
        {TriggerMode::Both, "0+ 1+ ", "2+ "},
    };
    for (const Case& c : cases) {
        Harness fresh;
        // Indices in the reports come from the size of watched, so each case must start with an
        // empty list for its markers to be 0, 1 and 2.
        watched.clear();
        reports.clear();
        canvas = fresh.world().CreateGameObject("UI", nullptr, true);
        canvas->AddComponent<Canvas>();
        GameObject* go = canvas->CreateChild("TriggerBar", true);
        go->SetActive(false);
        auto* bar = go->AddComponent<TriggerProcessBar>();
        for (int i = 0; i < 3; ++i) bar->points.emplace_back(NewMarker());
        // One fraction for each marker, in the same order. On a bar 1000 wide the second stands at
        // 0.5 * 1000 = 500.
        bar->pointsDivide = {0.2f, 0.5f, 0.8f};
        bar->fillImg = NewFill(1000);
        bar->fillAmount = 0.6f;
        bar->mode = c.mode;
        go->SetActive(true);
        fresh.Frames(1);
        const int mode = static_cast<int>(c.mode);
        EXPECT_EQ(TakeReports(), c.atStart) << mode;
        EXPECT_TRUE(watched[0]->isActive && watched[1]->isActive && !watched[2]->isActive) << mode;
        EXPECT_TRUE(fresh.Logged("Fill Image Width==>1000"));
        EXPECT_TRUE(fresh.Logged("Rect 1==>500"));
        EXPECT_EQ(dynamic_cast<RectTransform*>(watched[1]->transform())->anchoredPosition().x, 500.f)
            << "markers stand at their fraction of the bar";
        bar->UpdateProcessBar(0.9f);
        EXPECT_EQ(TakeReports(), c.rise) << mode;
        // 0.1 lies below 0.2, 0.5 and 0.8, so the three lit markers fall together.
        bar->UpdateProcessBar(0.1f);
        EXPECT_EQ(TakeReports(), "0- 1- 2- ") << mode << ": falling always reports, in list order";
        bar->UpdateProcessBar(0.9f);
        EXPECT_EQ(TakeReports(), "") << mode << ": rising again reports nothing until the next regeneration";
        // 0.55 lies between 0.5 and 0.8, so only marker 2 falls.
        bar->UpdateProcessBar(0.55f);
        EXPECT_EQ(TakeReports(), "2- ") << mode << ": but every fall below a marker reports again";
        bar->UpdateProcessBar(0.55f);
        EXPECT_EQ(TakeReports(), "") << mode << ": a fill that stays changes no marker";
        bar->Test_ResetProcess();  // fill 0, counts reset
        TakeReports();
        // 0.3 passes just the first fraction, 0.2. The reset lets marker 0 report its rise again,
        // except in Back mode, which stays silent here as it did for the rise to 0.9.
        bar->UpdateProcessBar(0.3f);
        EXPECT_EQ(TakeReports(), c.mode == TriggerMode::Back ? "" : "0+ ") << mode;
    }
}

TEST_F(ProcessBarTest, OnlyActiveMarkersKeepQuietWhenUnlit) {
    GameObject* go = canvas->CreateChild("TriggerBar", true);
    go->SetActive(false);
    auto* bar = go->AddComponent<TriggerProcessBar>();
    PointTrigger* m = NewMarker();
    m->onlyActiveSendEvent = true;
    bar->points.emplace_back(m);
    bar->pointsDivide = {0.5f};
    bar->mode = TriggerMode::Both;
    go->SetActive(true);
    h.Frames(1);
    bar->UpdateProcessBar(0.6f);
    // Falling from 0.6 to 0.4 crosses 0.5 and unlights the marker. Its state and image change, but
    // onlyActiveSendEvent holds back both the report and the log line.
    bar->UpdateProcessBar(0.4f);
    EXPECT_EQ(TakeReports(), "0+ ");
    EXPECT_FALSE(m->isActive);
    EXPECT_FALSE(LitImage(m));
    EXPECT_TRUE(h.Logged("Trigger ==>True"));
    EXPECT_FALSE(h.Logged("Trigger ==>False"));
    // The test sets no name; the marker ends up with its instance ID as text.
    EXPECT_EQ(m->pointName, std::to_string(m->GetInstanceID()));
}

TEST_F(ProcessBarTest, TriggerBarAnimationChangesMarkersOnlyAtTheEnd) {
    GameObject* go = canvas->CreateChild("TriggerBar", true);
    go->SetActive(false);
    auto* bar = go->AddComponent<TriggerProcessBar>();
    bar->points.emplace_back(NewMarker());
    bar->pointsDivide = {0.5f};
    bar->fillImg = NewFill(1000);
    go->SetActive(true);
    h.Frames(1);
    bar->UpdateProcessBar(1.f, true);
    h.Seconds(0.4);
    // The image moves during the animation and is already past the marker's fraction of 0.5, yet
    // the marker stays unlit. It changes between 0.4 s and 0.6 s, once the animation has ended.
    EXPECT_GT(bar->fillImg->fillAmount, 0.5f);
    EXPECT_FALSE(watched[0]->isActive);
    h.Seconds(0.2);
    EXPECT_TRUE(watched[0]->isActive);
    EXPECT_EQ(TakeReports(), "0+ ") << "Front: the fill before the animation was lower";
}
}  // namespace
