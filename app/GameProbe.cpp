/*
 * Reads the live game for the console and other callers, and acts on it through the game's own
 * objects. The singletons (game manager, panels, customer manager) are asked anew on each call and
 * may be null, which most calls answer with null, zero or false. The table kTracks ties the four
 * upgrade names to the panel's widgets, and the button lookup, the upgrade views, the purchase
 * check and the state report all walk it. A purchase is watched in two steps, BeforeClick and then
 * RefusalAfterClick, with the click and its frames in between.
 */
#include "app/GameProbe.h"

#include <nlohmann/json.hpp>

#include "runner/ShownButtons.h"
#include "runner/StateReport.h"

#include "core/GameManager.h"
#include "core/GoldPanel.h"
#include "kit/services/OriginScene.h"
#include "kit/services/SceneManager.h"
#include "kit/ui/PanelManager.h"
#include "platform/anim/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "salon/Customer.h"
#include "salon/CustomerManager.h"
#include "salon/Hair.h"
#include "screens/MainMenuPanel.h"
#include "screens/UpgradePanel.h"

namespace {
using json = nlohmann::ordered_json;

// True only when the object and its parents are active; a null object does not show.
bool Shows(const GameObject* go) { return go && go->activeInHierarchy(); }

// Pointers to members, not to widgets, so a row stays valid when the panel is replaced and is
// applied to whichever panel is current.
struct Track {
    const char* name;
    Ref<Button> UpgradePanel::*button;
    Ref<TextLabel> UpgradePanel::*price;
    Ref<TextLabel> UpgradePanel::*maxText;  // null for the guest button
    Ref<Image> UpgradePanel::*priceImage;
};
// The order matters: WriteSalonState pairs views[i] with kTracks[i] and takes views[3] for the
// guest. A new row also needs its own case in TrackLevel, TrackMax and TrackPrice, which treat an
// unlisted name as the guest.
const Track kTracks[] = {
    {"hair", &UpgradePanel::addhair_btn, &UpgradePanel::addHairMoneyText, &UpgradePanel::addhairMaxText,
     &UpgradePanel::addHairMoneyImage},
    {"speed", &UpgradePanel::growSpeed_btn, &UpgradePanel::growSpeedMoneyText, &UpgradePanel::growSpeedMaxText,
     &UpgradePanel::growSpeedMoneyImage},
    {"income", &UpgradePanel::income_btn, &UpgradePanel::incomeMoneyText, &UpgradePanel::incomeMaxText,
     &UpgradePanel::incomeMoneyImage},
    {"guest", &UpgradePanel::newGuest_btn, &UpgradePanel::newGuestMoneyText, nullptr,
     &UpgradePanel::newGuestMoneyImage},
};

int TrackLevel(const GameManager& gm, const std::string& track) {
    if (track == "hair") return gm.currentHairCount;
    if (track == "speed") return gm.currentGrowSpeedLevel;
    if (track == "income") return gm.currentIncomeLevel;
    return gm.currentGuestCount;
}

// The maximum the purchase checks; -1 for the guest, which has none (the button hides at four).
int TrackMax(const GameManager& gm, const std::string& track) {
    if (track == "hair") return gm.hairMaxCount;
    if (track == "speed") return gm.maxGrowSpeedLevel;
    if (track == "income") return gm.maxIncomeLevel;
    return -1;
}

int TrackPrice(const GameManager& gm, const std::string& track) {
    if (track == "hair") return gm.currentAddHairLevelMoney;
    if (track == "speed") return gm.currentUpGrowLevelMoney;
    if (track == "income") return gm.currentUpIncomeLevelMoney;
    return gm.currentAddGuestMoney;
}

// The upgrade screen while it is the screen on top of the stack.
UpgradePanel* ShownUpgradePanel() {
    // The panel can be active and still lie under another one, so being active is not enough: it
    // must also be the current panel.
    UpgradePanel* panel = UpgradePanel::Instance();
    if (!panel || !Shows(panel->gameObject())) return nullptr;
    return PanelManager::Instance().CurrentPanel() == panel->gameObject() ? panel : nullptr;
}

// Which face list holds the texture the face shows: 0 to 3 growth stages, 4 fresh haircut, -1 none.
int FaceStage(const Customer& c) {
    GameObject* face = c.face.Get();
    Renderer* r = face ? face->GetComponent<Renderer>() : nullptr;
    if (!r) return -1;
    std::vector<Material*> mats = r->sharedMaterials();
    // The texture compared is that of the second material, so a renderer with fewer than two gives
    // -1.
    if (mats.size() < 2 || !mats[1]) return -1;
    const Texture2D* shown = mats[1]->mainTexture();
    const std::vector<Ref<Texture2D>>* lists[] = {&c.growFaceStageOneTextures, &c.growFaceStageTwoTextures,
                                                  &c.growFaceStageThreeTextures, &c.growFaceStageFourTextures,
                                                  &c.haircutFaceTextures};
    // The lists are searched in stage order, so a texture found in two of them reports the lower
    // stage.
    for (int stage = 0; stage < 5; ++stage)
        for (const auto& t : *lists[stage])
            if (t.Get() == shown) return stage;
    return -1;
}
}  // namespace

namespace GameProbe {

GameObject* StartButton(World&) {
    MainMenuPanel* menu = MainMenuPanel::Instance();
    if (!menu || !Shows(menu->gameObject())) return nullptr;
    // The menu offers its start while it is the screen on top, or while it waits for the first tap
    // of a level under a popup (after a next level or a retry the upgrade screen stays open above
    // it, and the menu plays its show state again).
    if (PanelManager::Instance().CurrentPanel() != menu->gameObject()) {
        // Asked every frame by the bot: the menu's group is looked up only while it waits for a tap.
        GameManager* gm = GameManager::Instance();
        // Without an animator the first-tap flag decides alone; with one, its "isShow" must be set
        // as well.
        bool waiting = gm && gm->isLevelFirstTap && (!menu->My_Animator() || menu->My_Animator()->GetBool("isShow"));
        if (!waiting) return nullptr;
        auto* group = menu->GetComponent<CanvasGroup>();
        // The menu is under another panel here, so its group must also be visible and take input
        // before the button is offered.
        if (!group || group->alpha <= 0 || !group->interactable) return nullptr;
    }
    // The panel's own reference comes first. If it is empty, the menu's objects are searched by
    // name and the first match of the walk is kept.
    GameObject* button = menu->tapToStartButton.Get();
    if (!button)
        menu->gameObject()->Walk([&](GameObject* go) {
            if (!button && go->name == "TapToStart") button = go;
        });
    return Shows(button) ? button : nullptr;
}

GameObject* UpgradeButton(World&, const std::string& track) {
    UpgradePanel* panel = ShownUpgradePanel();
    if (!panel) return nullptr;
    // An unknown track name falls through to null, as does a button that is hidden.
    for (const Track& t : kTracks)
        if (track == t.name) {
            Button* b = (panel->*t.button).Get();
            return b && Shows(b->gameObject()) ? b->gameObject() : nullptr;
        }
    return nullptr;
}

bool ScreenCentre(GameObject* widget, Vector2& centre) { return ShownButtons::ScreenCentre(widget, centre); }

Vector2 EmptySalonSpot(World& world) {
    Vector2 size = world.input().screenSize;
    // The middle of the screen first, then a few other places above the upgrade buttons.
    const Vector2 tries[] = {{0.5f, 0.55f}, {0.5f, 0.7f}, {0.25f, 0.6f}, {0.75f, 0.6f}, {0.5f, 0.45f}};
    EventSystem* events = EventSystem::current();
    for (Vector2 t : tries) {
        Vector2 at{size.x * t.x, size.y * t.y};
        // Without an event system there is nothing to ask, so the first place is taken.
        if (!events || !events->RaycastTopmost(at)) return at;
    }
    // All five places are covered: the first one is returned anyway, so a caller cannot take the
    // result as proof that the spot is free.
    return {size.x * 0.5f, size.y * 0.55f};
}

std::vector<UpgradeView> Upgrades(World& world) {
    std::vector<UpgradeView> out;
    Upgrades(world, out);
    return out;
}

// Refills the list with one view for each row of kTracks, in that order, whatever the screen
// shows. Prices come from the game manager, so they are filled in even while the upgrade screen is
// not on top; the flags then all stay false.
void Upgrades(World&, std::vector<UpgradeView>& out) {
    out.clear();
    GameManager* gm = GameManager::Instance();
    UpgradePanel* panel = ShownUpgradePanel();
    for (const Track& t : kTracks) {
        UpgradeView v;
        v.track = t.name;
        v.price = gm ? TrackPrice(*gm, t.name) : 0;
        if (panel) {
            Button* b = (panel->*t.button).Get();
            v.shown = b && Shows(b->gameObject());
            v.clickable = v.shown && b->IsInteractable();
            Image* img = (panel->*t.priceImage).Get();
            // Grey is recognised by the material: the price image carries the panel's
            // interactableMaterial. If the panel has none, nothing counts as grey.
            v.greyed = img && panel->interactableMaterial && img->material.Get() == panel->interactableMaterial.Get();
            if (t.maxText) {
                TextLabel* m = (panel->*t.maxText).Get();
                // The "max" label being visible is what counts here, not the level; the guest has
                // no such label, so its flag stays false.
                v.max = m && Shows(m->gameObject());
            }
        }
        out.push_back(v);
    }
}

int Gold(World&) {
    GameManager* gm = GameManager::Instance();
    // Zero stands for an empty purse as well as for no game manager.
    return gm ? gm->gold : 0;
}

int GuestCount(World&) {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->currentGuestCount : 0;
}

bool Started(World&) {
    CustomerManager* cm = CustomerManager::Instance();
    return cm && cm->isCanUpGrowSpeed;
}

bool AddGold(World&, int amount, std::string& why) {
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        why = "there is no game manager";
        return false;
    }
    gm->GameMangerGoldUpdate(amount);
    // Refreshed through Instance and not ShownUpgradePanel, so the buttons are brought up to date
    // even while another panel lies on top.
    if (UpgradePanel* panel = UpgradePanel::Instance()) panel->RefreshAllBtnActiveWithMoney();
    return true;
}

bool SignalLevel(World&, const std::string& signal, std::string& why) {
    // The cast gives null both when there is no current scene and when its root is of another
    // type, so both end in the same message.
    auto* level = dynamic_cast<OriginScene*>(SceneManager::Instance().currentSceneRoot.Get());
    if (!level) {
        why = "the current level has no origin scene";
        return false;
    }
    level->EmiiterSignalWithString(signal);
    // True says that the signal was sent, not how the level answered it.
    return true;
}

// Call this before the click is queued, since the level noted here is what RefusalAfterClick
// compares with. The widget is matched against the buttons showing now; for any other object the
// track stays empty, which later means "nothing to report".
Purchase BeforeClick(World& world, GameObject* widget) {
    Purchase p;
    GameManager* gm = GameManager::Instance();
    if (!gm || !widget) return p;
    for (const Track& t : kTracks)
        if (UpgradeButton(world, t.name) == widget) {
            p.track = t.name;
            p.level = TrackLevel(*gm, t.name);
        }
    return p;
}

std::string RefusalAfterClick(World&, const Purchase& before) {
    GameManager* gm = GameManager::Instance();
    // An unchanged level is the sign of a refusal: hair at level 3 before and 4 after gives "",
    // while 3 and still 3 goes on to find the reason. The frames that handle the click must have
    // run by then.
    if (before.track.empty() || !gm || TrackLevel(*gm, before.track) != before.level) return "";
    const int price = TrackPrice(*gm, before.track), max = TrackMax(*gm, before.track);
    std::string costs = "it costs " + std::to_string(price) + " gold, the purse holds " + std::to_string(gm->gold);
    // Tested before the gold, so a full track reports its maximum even when the purse is too
    // small. The guest's -1 skips this test.
    if (max >= 0 && before.level >= max)
        return "already at the maximum, level " + std::to_string(before.level) + " of " + std::to_string(max) + " (" +
               costs + ")";
    // With a price of 100 and 40 in the purse this reads "not enough gold (it costs 100 gold, the
    // purse holds 40)".
    if (gm->gold < price) return "not enough gold (" + costs + ")";
    return "the button took no click (" + costs + ")";
}

std::string StateJson(World& world) { return StateReport::Json(world); }

}  // namespace GameProbe

namespace {
using namespace GameProbe;
// The salon's part of the state report: progress and prices, the upgrade screen, the guests.
void WriteSalonState(World& world, json& state) {
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        // Another scene than the salon: only this, so that a sample's state stays its own.
        state["gameManager"] = nullptr;
        return;
    }
    state["gameManager"] = {{"gold", gm->gold},
                            {"curLevel", gm->curLevel},
                            {"currentHairCount", gm->currentHairCount},
                            {"currentAddHairLevelMoney", gm->currentAddHairLevelMoney},
                            {"currentGrowSpeedLevel", gm->currentGrowSpeedLevel},
                            {"currentGrowTime", gm->currentGrowTime},
                            {"currentUpGrowLevelMoney", gm->currentUpGrowLevelMoney},
                            {"currentIncomeLevel", gm->currentIncomeLevel},
                            {"currentIncomeCount", gm->currentIncomeCount},
                            {"currentUpIncomeLevelMoney", gm->currentUpIncomeLevelMoney},
                            {"currentGuestCount", gm->currentGuestCount},
                            {"currentAddGuestMoney", gm->currentAddGuestMoney},
                            {"isFirstGame", gm->isFirstGame},
                            {"isLevelFirstTap", gm->isLevelFirstTap}};
    json counters = json::array();
    // Empty references and panels without a label are left out, so the list can be shorter than
    // goldText and its positions need not match.
    for (const auto& g : gm->goldText)
        if (GoldPanel* p = g.Get(); p && p->bindTMP) counters.push_back(p->bindTMP->text);
    state["goldCounters"] = counters;

    json upgrades = json::object();
    // Any existing panel will do for the price texts, whereas the flags from Upgrades need it to
    // be on top. A report can thus hold a price text next to "shown": false.
    UpgradePanel* panel = UpgradePanel::Instance();
    std::vector<UpgradeView> views = GameProbe::Upgrades(world);
    for (size_t i = 0; i < views.size(); ++i) {
        const UpgradeView& v = views[i];
        TextLabel* price = panel ? (panel->*kTracks[i].price).Get() : nullptr;
        upgrades[v.track] = {{"priceText", price ? json(price->text) : json(nullptr)},
                             {"shown", v.shown},
                             {"clickable", v.clickable},
                             {"greyed", v.greyed},
                             {"max", v.max}};
    }
    state["upgrades"] = upgrades;
    state["newGuestButtonShows"] = views.size() > 3 && views[3].shown;

    json guests = json::array();
    if (CustomerManager* cm = CustomerManager::Instance()) {
        for (const auto& ref : cm->allCustomers) {
            Customer* c = ref.Get();
            // Customers that are gone are skipped, so a guest is identified by "seat" and not by
            // its place in the array.
            if (!c) continue;
            guests.push_back({{"seat", c->_customerID},
                              {"shown", Shows(c->gameObject())},
                              {"growingStrands", c->growHairs.size()},
                              {"faceStage", FaceStage(*c)},
                              {"growing", c->IsGrowing()}});
        }
    }
    state["guests"] = guests;
    // Where the start button is, in window pixels from the lower-left corner, so that a driver
    // outside the program (a real pointer) can press it.
    Vector2 centre;
    GameObject* start = StartButton(world);
    // An array [x, y], or null when the button is not offered or has no centre on the screen;
    // centre is read only after ScreenCentre has filled it.
    state["tapToStart"] = start && ScreenCentre(start, centre) ? json{centre.x, centre.y} : json(nullptr);
}
// Nothing else here names WriteSalonState: this object hands it to the state report, so it must
// stay although no code refers to it.
const StateReport::Section kSalonState{"salon", &WriteSalonState};
}  // namespace
