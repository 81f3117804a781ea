// The kit gallery's board: wires the sample scene's widgets together and shows what they report.
// It counts the gameplay screen's press, release and long-hold events, builds the two model
// snapshots and the three sign markers at start, plays the emoji reactions, runs the speed-up
// guide, and moves both progress bars by buttons or the arrow keys (up/right raise, down/left lower).
#pragma once
#include <string>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/TextLabel.h"

class GamePanel;
class EmojiDisplay;
class SectionProcessBar;
class TriggerProcessBar;

class GalleryBoard : public Component {
    SALON_TYPE(GalleryBoard)
public:
    Ref<GamePanel> gamePanel;
    Ref<TextLabel> statusText;  // press, release and long-hold counts
    Ref<TextLabel> lineText;    // points of the drawing line
    Ref<LineRenderer> drawLine;
    Ref<EmojiDisplay> emojiScale, emojiFade, emojiMixed;
    Ref<GameObject> guestModel, blockModel;  // templates shown as snapshots
    Ref<Transform> guestSlot, blockSlot;
    Ref<Transform> redPointOn, newSignOn, staticNewOn;  // controls that get a sign marker
    Ref<SectionProcessBar> sectionBar;
    Ref<TriggerProcessBar> triggerBar;
    Ref<TextLabel> barText;     // the fills
    Ref<TextLabel> markerText;  // the last marker report

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnPlayEmojis();
    void OnShowGuide();
    void OnBarsUp();
    void OnBarsDown();
    // Bound to the markers' change events: the new state arrives as the run-time argument.
    void OnMarkerChanged(bool lit);

    int presses = 0, releases = 0, longHolds = 0, markerReports = 0;

private:
    void OnPress(const PointerEventData&) { ++presses, ShowStatus(); }
    void OnRelease(const PointerEventData&) { ++releases, ShowStatus(); }
    void OnLongHold() { ++longHolds, ShowStatus(); }
    void ShowStatus();
    void ShowBars();
    void PlaceSectionMarkers();

    int emojiTurn_ = 0;
    int shownLinePoints_ = -1;
    float shownSection_ = -1, shownTrigger_ = -1;
};
