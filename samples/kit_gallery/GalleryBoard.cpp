/*
 * Sets a scene of interface widgets going and shows what they report as text. Start subscribes to
 * the touch panel, requests the snapshots and signs, has both bars generate themselves and then
 * listens to their markers; OnDestroy takes those subscriptions back. Update maps keys to the same
 * actions that are registered as methods, and compares the bars and the drawn line with the values
 * last shown, so that the texts are rewritten on a change.
 */
#include "samples/kit_gallery/GalleryBoard.h"

#include <algorithm>
#include <cstdio>

#include "kit/ui/SectionProcessBar.h"
#include "kit/ui/TriggerProcessBar.h"
#include "kit/ui/UIModelFactory.h"
#include "kit/ui/UISignSystem.h"
#include "platform/object/Input.h"
#include "platform/object/Reflect.h"
#include "platform/ui/RectTransform.h"
#include "salon/EmojiDisplay.h"
#include "salon/GuideManager.h"
#include "screens/GamePanel.h"

SALON_REGISTER(GalleryBoard, Component) {
    t.Field("gamePanel", &GalleryBoard::gamePanel);
    t.Field("statusText", &GalleryBoard::statusText);
    t.Field("lineText", &GalleryBoard::lineText);
    t.Field("drawLine", &GalleryBoard::drawLine);
    t.Field("emojiScale", &GalleryBoard::emojiScale);
    t.Field("emojiFade", &GalleryBoard::emojiFade);
    t.Field("emojiMixed", &GalleryBoard::emojiMixed);
    t.Field("guestModel", &GalleryBoard::guestModel);
    t.Field("blockModel", &GalleryBoard::blockModel);
    t.Field("guestSlot", &GalleryBoard::guestSlot);
    t.Field("blockSlot", &GalleryBoard::blockSlot);
    t.Field("redPointOn", &GalleryBoard::redPointOn);
    t.Field("newSignOn", &GalleryBoard::newSignOn);
    t.Field("staticNewOn", &GalleryBoard::staticNewOn);
    t.Field("sectionBar", &GalleryBoard::sectionBar);
    t.Field("triggerBar", &GalleryBoard::triggerBar);
    t.Field("barText", &GalleryBoard::barText);
    t.Field("markerText", &GalleryBoard::markerText);
    t.Method("OnPlayEmojis", &GalleryBoard::OnPlayEmojis);
    t.Method("OnShowGuide", &GalleryBoard::OnShowGuide);
    t.Method("OnBarsUp", &GalleryBoard::OnBarsUp);
    t.Method("OnBarsDown", &GalleryBoard::OnBarsDown);
    t.Method("OnMarkerChanged", &GalleryBoard::OnMarkerChanged);
}

namespace {
// The keys the three displays take in turn.
const std::string* const kEmojiTurns[][3] = {
    {&EmojiDisplay::HAPPY, &EmojiDisplay::CUTE, &EmojiDisplay::GOOD},
    {&EmojiDisplay::SAD, &EmojiDisplay::FEAR, &EmojiDisplay::UNHAPPY},
    {&EmojiDisplay::ANGRY, &EmojiDisplay::SILENT, &EmojiDisplay::BAD},
};
}  // namespace

// Each widget is optional: a reference left unset skips its own step and the rest go on. The order
// matters for the bars, which must be generated before their markers are placed and listened to.
void GalleryBoard::Start() {
    if (GamePanel* panel = gamePanel.Get()) {
        panel->OnGamePanelPress.Add(this, &GalleryBoard::OnPress);
        panel->OnGamePanelRelease.Add(this, &GalleryBoard::OnRelease);
        panel->OnGamePanelLongHold.Add(this, &GalleryBoard::OnLongHold);
    }
    UIModelFactory& snapshots = UIModelFactory::Instance();
    if (guestSlot.Get()) snapshots.CreateModelImage(guestModel.Get(), guestSlot.Get());
    if (blockSlot.Get()) snapshots.CreateModelImage(blockModel.Get(), blockSlot.Get());
    UISignSystem& signs = UISignSystem::Instance();
    if (redPointOn.Get()) signs.CreateRedPointInUI(redPointOn.Get());
    if (newSignOn.Get()) signs.CreateNewInUI(newSignOn.Get());
    if (staticNewOn.Get()) signs.CreateStaticNewImgInUI(staticNewOn.Get());
    if (SectionProcessBar* bar = sectionBar.Get()) bar->GenerateProcessBar();
    if (TriggerProcessBar* bar = triggerBar.Get()) bar->GenerateProcessBar();
    // Comes after GenerateProcessBar because it reads the bar's points and thresholds.
    PlaceSectionMarkers();
    // markers made from the template carry no binding of their own: the board listens in code
    auto listen = [this](const std::vector<Ref<PointTrigger>>& points) {
        // A marker that already has entries is left alone, so a binding set up in the scene does
        // not bring a second report for the same change.
        for (const Ref<PointTrigger>& p : points)
            if (PointTrigger* t = p.Get(); t && t->OnPointChanged.entries.empty())
                t->OnPointChanged.listeners.Add(this, &GalleryBoard::OnMarkerChanged);
    };
    if (sectionBar.Get()) listen(sectionBar->points);
    if (triggerBar.Get()) listen(triggerBar->points);
    ShowStatus();
    ShowBars();
}

void GalleryBoard::OnDestroy() {
    // Mirrors the listening in Start but does not look at the entries: whatever this board added
    // is removed, even if a marker's entries have changed since. Listeners left behind would call
    // a destroyed board.
    auto forget = [this](const std::vector<Ref<PointTrigger>>& points) {
        for (const Ref<PointTrigger>& p : points)
            if (PointTrigger* t = p.Get()) t->OnPointChanged.listeners.RemoveAll(this);
    };
    if (sectionBar.Get()) forget(sectionBar->points);
    if (triggerBar.Get()) forget(triggerBar->points);
    if (GamePanel* panel = gamePanel.Get()) {
        panel->OnGamePanelPress.RemoveAll(this);
        panel->OnGamePanelRelease.RemoveAll(this);
        panel->OnGamePanelLongHold.RemoveAll(this);
    }
}

void GalleryBoard::PlaceSectionMarkers() {
    // The section bar leaves its markers' layout to its content: here they stand at their thresholds.
    SectionProcessBar* bar = sectionBar.Get();
    // The fill image gives the width to measure by, so without it the markers stay where they are.
    if (!bar || !bar->fillImg.Get()) return;
    RectTransform* fill = bar->fillImg->rectTransform();
    // Thresholds are fractions of this width: with a fill 400 wide, a threshold of 0.25 puts its
    // marker at x = 100. With no rect the width is 0 and the markers would all land at 0.
    const float width = fill ? fill->sizeDelta.x : 0;
    const auto& thresholds = bar->thresholds();
    // Stops at the shorter of the two lists, so surplus markers keep their place and surplus
    // thresholds are ignored.
    for (size_t i = 0; i < bar->points.size() && i < thresholds.size(); ++i)
        if (PointTrigger* p = bar->points[i].Get())
            if (auto* rt = dynamic_cast<RectTransform*>(p->transform())) rt->SetAnchoredPosition({width * thresholds[i], 0});
}

void GalleryBoard::Update() {
    if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::RightArrow)) OnBarsUp();
    if (Input::GetKeyDown(KeyCode::DownArrow) || Input::GetKeyDown(KeyCode::LeftArrow)) OnBarsDown();
    if (Input::GetKeyDown(KeyCode::E)) OnPlayEmojis();
    if (Input::GetKeyDown(KeyCode::G)) OnShowGuide();
    const float section = sectionBar.Get() ? sectionBar->fillAmount : 0.f;
    const float trigger = triggerBar.Get() ? triggerBar->fillAmount : 0.f;
    // Catches changes to the bars that did not come through this board's own actions. Exact
    // comparison of floats works here because the shown values are plain copies of the same
    // fields.
    if (section != shownSection_ || trigger != shownTrigger_) ShowBars();
    const LineRenderer* line = drawLine.Get();
    const int points = line ? line->positionCount() : 0;
    // The remembered count moves on only together with the label, so it always tells what the text
    // last said.
    if (points != shownLinePoints_ && lineText.Get()) {
        shownLinePoints_ = points;
        lineText->text = "Drag to draw: " + std::to_string(points) + " points";
    }
}

void GalleryBoard::OnPlayEmojis() {
    // The 3 is the number of rows in kEmojiTurns, so a row added there needs this changed too.
    // Turns 0, 1 and 2 take the rows in order and turn 3 begins again at row 0.
    const auto& keys = kEmojiTurns[emojiTurn_ % 3];
    EmojiDisplay* displays[3] = {emojiScale.Get(), emojiFade.Get(), emojiMixed.Get()};
    // The column belongs to the display, so a missing one does not shift the keys of the others.
    for (int i = 0; i < 3; ++i)
        if (displays[i]) {
            displays[i]->SetEmoji(*keys[i]);
            displays[i]->Play();
        }
    ++emojiTurn_;
}

void GalleryBoard::OnShowGuide() {
    // Without a guide manager in the world the request is simply dropped.
    if (GuideManager* guide = GuideManager::Instance()) guide->ShowGuide(2, GuideManager::GuideType::UpSpeed);
}

void GalleryBoard::OnBarsUp() {
    // How far a bar advances is decided by the bar itself, whereas OnBarsDown works out its own
    // step.
    if (SectionProcessBar* bar = sectionBar.Get()) bar->Test_AddProcess();
    if (TriggerProcessBar* bar = triggerBar.Get()) bar->Test_AddProcess();
    ShowBars();
}

void GalleryBoard::OnBarsDown() {
    // Goes down by a quarter and stops at zero: 0.6 becomes 0.35, while 0.1 would become -0.15 and
    // is raised to 0.
    if (SectionProcessBar* bar = sectionBar.Get()) bar->UpdateProcessBar(std::max(0.f, bar->fillAmount - 0.25f), true);
    if (TriggerProcessBar* bar = triggerBar.Get()) bar->UpdateProcessBar(std::max(0.f, bar->fillAmount - 0.25f), false);
    ShowBars();
}

void GalleryBoard::OnMarkerChanged(bool lit) {
    // Counted before the label is tested, so the number stays right even when there is nothing to
    // show it on.
    ++markerReports;
    if (markerText.Get())
        markerText->text = "Marker report " + std::to_string(markerReports) + ": " + (lit ? "lit" : "unlit");
}

// Rebuilds the whole line from the three counters, so it can be called after any of them changes.
void GalleryBoard::ShowStatus() {
    if (!statusText.Get()) return;
    statusText->text = "Press " + std::to_string(presses) + "   Release " + std::to_string(releases) + "   Long hold " +
                       std::to_string(longHolds);
}

void GalleryBoard::ShowBars() {
    if (!barText.Get()) return;
    // the section bar animates: its target is what the text shows
    char buf[96];
    // snprintf is given the buffer's size, so an overlong text would be cut off and still end in a
    // null. Two decimals are shown, so a change from 0.251 to 0.252 rewrites the label without a
    // visible difference.
    std::snprintf(buf, sizeof buf, "Sections %.2f   Triggers %.2f", sectionBar.Get() ? sectionBar->fillAmount : 0.f,
                  triggerBar.Get() ? triggerBar->fillAmount : 0.f);
    barText->text = buf;
    // Records what the text now says, which keeps Update from calling again until a value moves.
    // With no label the method has returned earlier and these stay as they were.
    shownSection_ = sectionBar.Get() ? sectionBar->fillAmount : 0.f;
    shownTrigger_ = triggerBar.Get() ? triggerBar->fillAmount : 0.f;
}
