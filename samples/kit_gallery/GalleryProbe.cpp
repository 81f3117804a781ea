// The kit gallery's section of the state report: what its widgets show, for the console-driven
// checks of the sample scene. Written as nulls and empty lists in any other scene.
#include <nlohmann/json.hpp>

#include "kit/ui/PointTrigger.h"
#include "kit/ui/SectionProcessBar.h"
#include "kit/ui/TriggerProcessBar.h"
#include "kit/ui/UIModelFactory.h"
#include "platform/object/World.h"
#include "runner/StateReport.h"
#include "salon/DrawArea.h"
#include "salon/EmojiDisplay.h"
#include "salon/GuideManager.h"
#include "samples/kit_gallery/GalleryBoard.h"

namespace {
// Gives one entry per marker whose reference is live and whose own object is active, holding that
// marker's isActive. The others are skipped, so with three points and the middle one switched off
// the list has two entries, and an entry's place need not match its index in points.
nlohmann::ordered_json Markers(const std::vector<Ref<PointTrigger>>& points) {
    nlohmann::ordered_json lit = nlohmann::ordered_json::array();
    for (const Ref<PointTrigger>& p : points)
        if (const PointTrigger* t = p.Get(); t && t->gameObject()->activeSelf()) lit.push_back(t->isActive);
    return lit;
}

void WriteGallery(World& world, nlohmann::ordered_json& state) {
    const GalleryBoard* board = world.FindObjectOfType<GalleryBoard>();
    // Without a board in the scene the whole section is one null, so a reader must test for that
    // before it looks up a key.
    if (!board) {
        state["gallery"] = nullptr;
        return;
    }
    nlohmann::ordered_json g;
    g["presses"] = board->presses;
    g["releases"] = board->releases;
    g["longHolds"] = board->longHolds;
    const DrawArea* area = world.FindObjectOfType<DrawArea>();
    g["drawing"] = area && area->isDragging();
    g["linePoints"] = board->drawLine.Get() ? board->drawLine->positionCount() : 0;
    nlohmann::ordered_json emojis = nlohmann::ordered_json::array();
    // The order is fixed as scale, fade, mixed. An unset display still adds an entry of false
    // flags and zeros, so the positions hold.
    for (const EmojiDisplay* d : {board->emojiScale.Get(), board->emojiFade.Get(), board->emojiMixed.Get()}) {
        nlohmann::ordered_json e;
        const Image* slot = d ? d->emojiSlot.Get() : nullptr;
        e["shown"] = slot && slot->gameObject()->activeInHierarchy();
        e["playing"] = d && d->isPlaying();
        e["scale"] = slot ? slot->transform()->localScale().x : 0.f;
        e["alpha"] = slot ? slot->color.a : 0.f;
        emojis.push_back(e);
    }
    g["emojis"] = emojis;
    g["snapshotRigs"] = UIModelFactory::Instance().rigCount();
    const GuideManager* guide = GuideManager::Instance();
    g["speedGuide"] = guide && guide->obj_UpSpeedGuide.Get() && guide->obj_UpSpeedGuide->activeSelf();
    // With no bar set its keys are left out, not written as null; the same goes for the trigger
    // bar below.
    if (const SectionProcessBar* bar = board->sectionBar.Get()) {
        g["sectionFill"] = bar->fillAmount;
        g["sectionMarkers"] = Markers(bar->points);
    }
    if (const TriggerProcessBar* bar = board->triggerBar.Get()) {
        g["triggerFill"] = bar->fillAmount;
        g["triggerMarkers"] = Markers(bar->points);
    }
    g["markerReports"] = board->markerReports;
    state["gallery"] = g;
}

const StateReport::Section kGallery{"gallery", &WriteGallery};
}  // namespace
