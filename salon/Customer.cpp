/*
 * Drives one guest's loop of growing, cutting and paying. StartGrowAllActiveHair builds a sequence
 * of strand tweens and face changes whose end plays the scissors' animation; CuttingHair then
 * pays, shortens the strands and starts the next sequence. Bought strands wait in activeHairs and
 * join growHairs at the cut, because a running sequence already holds its tweens. Update only
 * changes the sequence's speed, and cycleRunning_ keeps a second cycle from starting beside the
 * first.
 */
#include "salon/Customer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/GameManager.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Input.h"
#include "platform/object/Random.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Material.h"
#include "platform/scene/Texture2D.h"
#include "platform/tween/TweenShortcuts.h"
#include "salon/CustomerManager.h"
#include "salon/GoldHUD.h"
#include "salon/Hair.h"
#include "salon/HairHeap.h"
#include "salon/InputMask.h"
#include "salon/Scissor.h"
#include "salon/VibratorManager.h"

SALON_REGISTER(Customer, Component) {
    t.Field("_customerID", &Customer::_customerID);
    t.Field("hairHeap", &Customer::hairHeap);
    t.Field("_scissor", &Customer::_scissor);
    t.Field("_goldHUD", &Customer::_goldHUD);
    t.Field("_glasses", &Customer::_glasses);
    t.Field("face", &Customer::face);
    t.Field("growFaceStageOneTextures", &Customer::growFaceStageOneTextures);
    t.Field("growFaceStageTwoTextures", &Customer::growFaceStageTwoTextures);
    t.Field("growFaceStageThreeTextures", &Customer::growFaceStageThreeTextures);
    t.Field("growFaceStageFourTextures", &Customer::growFaceStageFourTextures);
    t.Field("haircutFaceTextures", &Customer::haircutFaceTextures);
    t.Field("_messyHair", &Customer::_messyHair);
    t.Field("activeHairs", &Customer::activeHairs);
    t.Field("growHairs", &Customer::growHairs);
    t.Field("inactiveHairs", &Customer::inactiveHairs);
    t.Field("upSpeed", &Customer::upSpeed);
    t.Field("upSpeedTotalTime", &Customer::upSpeedTotalTime);
    // CuttingHair invokes ShowHairHeap and AddHairHeap by these strings, so a rename has to change
    // both places.
    t.Method("CuttingHair", &Customer::CuttingHair);
    t.Method("ChangeFaceInCuttingHair", &Customer::ChangeFaceInCuttingHair);
    t.Method("ShowHairHeap", &Customer::ShowHairHeap);
    t.Method("AddHairHeap", &Customer::AddHairHeap);
    t.Method("ResetAllGrowHair", &Customer::ResetAllGrowHair);
    t.Method("PlayCutHairEffect", &Customer::PlayCutHairEffect);
    t.TimedCall("ShowHairHeap").TimedCall("AddHairHeap");  // the hair heap, a second after a cut
}

namespace {
// Growth seconds of an earlier guest, and also the fallback when there is no game manager.
constexpr float kEarlierGrowTime = 9.f;
constexpr size_t kFullHairCount = 11;  // ten strands and the messy strand

void Show(Hair* h) {
    if (h) h->gameObject()->SetActive(true);
}

// Compares by pointer. Callers pass a strand they have checked, since null would match any empty
// reference in the list.
bool Holds(const std::vector<Ref<Hair>>& list, const Hair* h) {
    return std::any_of(list.begin(), list.end(), [h](const Ref<Hair>& r) { return r.Get() == h; });
}

// To the nearest tenth, exact halves to the even tenth, in double precision.
float RoundToTenth(float v) {
    double scaled = static_cast<double>(v) * 10.0;
    return static_cast<float>(std::nearbyint(scaled) / 10.0);
}
}  // namespace

// Stage k begins k quarters into the growth, plus the one second the sequence waits before
// growing. For 9 s the positions are 3.25, 5.5 and 7.75, rounded to 3.2, 5.5 and 7.8.
float Customer::FaceStagePosition(float growTime, int stage) {
    const float quarter = growTime * 0.25f;
    float offset = 0;
    switch (stage) {
        case 1: offset = quarter; break;
        case 2: offset = quarter + quarter; break;
        case 3: offset = quarter * 3.f; break;
        default: return 0;
    }
    return RoundToTenth(offset + 1.f);
}

bool Customer::IsEarlierGuest() const {
    GameManager* gm = GameManager::Instance();
    // Seat 2 of 3 guests is earlier, seat 3 is the newest. Without a game manager no guest counts
    // as earlier.
    return gm && _customerID < gm->currentGuestCount;
}

void Customer::Prepare() {
    activeHairs.reserve(kFullHairCount);
    growHairs.reserve(kFullHairCount);
    // These strands and the messy one are the source from which the other two lists are filled, so
    // preparing them covers every strand added later.
    for (const auto& r : inactiveHairs)
        if (Hair* h = r.Get()) h->Prepare();
    if (Hair* m = _messyHair.Get()) m->Prepare();
    if (HairHeap* heap = hairHeap.Get()) heap->Prepare();
}

void Customer::Start() {
    GameManager* gm = GameManager::Instance();
    // Only strands and face are set here; CustomerManager::AllCustomerStartGrowHair starts the
    // growth.
    InitHair(gm ? gm->currentHairCount : 0);
    ChangeFace(0);
}

void Customer::InitHair(int _hairCount) {
    GameManager* gm = GameManager::Instance();
    const int maxCount = gm ? gm->hairMaxCount : 10;
    const int available = static_cast<int>(inactiveHairs.size());
    auto take = [&](int i) {
        // The requested count may exceed the strands this seat has; the surplus is ignored. A
        // strand already listed is skipped as well, so it never gets two growth tweens.
        if (i >= available) return;
        Hair* h = inactiveHairs[i].Get();
        if (!h || Holds(growHairs, h)) return;
        growHairs.emplace_back(h);
        Show(h);
    };
    auto takeMessy = [&] {
        Hair* m = _messyHair.Get();
        if (!m || Holds(growHairs, m)) return;
        growHairs.emplace_back(m);
        Show(m);
    };
    // An earlier guest gets the full set whatever `_hairCount` says. The newest gets the bought
    // number, with the messy strand coming along with the tenth, as in AddHair.
    if (IsEarlierGuest()) {
        for (int i = 0; i < maxCount; ++i) take(i);
        takeMessy();
    } else {
        for (int i = 0; i < _hairCount; ++i) take(i);
        if (_hairCount == 10) takeMessy();
    }
    if (available < maxCount)
        Log::Warning(gameObject()->name + ": Customer has " + std::to_string(available) + " strands, " +
                     std::to_string(maxCount) + " expected");
}

void Customer::ChangeFace(int stage) {
    GameObject* glasses = _glasses.Get();
    // Hidden before any choice is made, so glasses from the previous stage do not stay on a new
    // face.
    if (glasses && glasses->activeInHierarchy()) glasses->SetActive(false);
    const std::vector<Ref<Texture2D>>* list = nullptr;
    switch (stage) {
        case 0: list = &growFaceStageOneTextures; break;
        case 1: list = &growFaceStageTwoTextures; break;
        case 2: list = &growFaceStageThreeTextures; break;
        case 3: list = &growFaceStageFourTextures; break;
        case 4: list = &haircutFaceTextures; break;
        default: return;
    }
    if (list->empty()) {
        Log::Warning(gameObject()->name + ": Customer has no face texture for stage " + std::to_string(stage));
        return;
    }
    // The index must stay below the list's size, which is why an empty list has returned above.
    const int index = Random::Range(0, static_cast<int>(list->size()));
    // The glasses go with the first picture of stages 1 and 2 only.
    if ((stage == 1 || stage == 2) && index == 0 && glasses) glasses->SetActive(true);
    GameObject* faceObject = face.Get();
    Renderer* r = faceObject ? faceObject->GetComponent<Renderer>() : nullptr;
    Material* picture = r && r->materialCount() >= 2 ? r->material(1) : nullptr;
    if (!picture) {
        Log::Warning(gameObject()->name + ": Customer's face needs a renderer with two materials");
        return;
    }
    picture->SetMainTexture((*list)[index].Get());
}

void Customer::AddHair(int currentHairCount) {
    if (inactiveHairs.empty()) return;
    // The count is 1-based: strand number 3 is inactiveHairs[2].
    if (currentHairCount < 1 || currentHairCount > static_cast<int>(inactiveHairs.size())) {
        Log::Warning(gameObject()->name + ": Customer has no strand number " + std::to_string(currentHairCount));
        return;
    }
    if (currentHairCount == 10) {
        if (Hair* m = _messyHair.Get()) {
            Show(m);
            if (!Holds(activeHairs, m) && !Holds(growHairs, m)) activeHairs.emplace_back(m);
        }
    }
    if (Hair* h = inactiveHairs[currentHairCount - 1].Get()) {
        Show(h);
        // The strand is visible at once but queued only if neither list holds it, so a repeated
        // call adds no duplicate.
        if (!Holds(activeHairs, h) && !Holds(growHairs, h)) activeHairs.emplace_back(h);
    }
}

bool Customer::StartGrowAllActiveHair(float growTimeScale) {
    // One cycle at a time: a second sequence would run the cut, and pay, twice per cycle.
    if (cycleRunning_) return false;
    cycleRunning_ = true;

    if (Scissor* s = _scissor.Get()) s->ShowScissorModel();

    growHairSequence = Sequence::Create(this);
    growHairSequence.SetTimeScale(growTimeScale);
    // The haircut face keeps its place for the first second, then stage 0 appears as the strands
    // start to grow.
    growHairSequence.InsertCallback(1.0f, [this] { ChangeFace(0); });

    const bool earlier = IsEarlierGuest();
    GameManager* gm = GameManager::Instance();
    const float D = earlier ? kEarlierGrowTime : (gm ? gm->currentGrowTime : kEarlierGrowTime);
    for (const auto& ref : growHairs) {
        Hair* h = ref.Get();
        GameObject* model = h ? h->_hairModel.Get() : nullptr;
        if (!model) continue;
        // The messy strand grows on all axes, an ordinary one only in length; ResetAllGrowHair
        // shortens them in the same two ways.
        Tween grow = h->_isMessyHair ? TweenScale(model->transform(), h->_hairLength, D)
                                     : TweenScaleY(model->transform(), h->_hairLength, D);
        growHairSequence.Insert(1.0f, grow.SetEase(Ease::Linear));
    }
    if (earlier) {
        // Fixed positions within a growth that runs from 1 to 10 s.
        growHairSequence.InsertCallback(3.5f, [this] { ChangeFace(1); });
        growHairSequence.InsertCallback(6.0f, [this] { ChangeFace(2); });
        growHairSequence.InsertCallback(8.5f, [this] { ChangeFace(3); });
    } else {
        for (int k = 1; k <= 3; ++k)
            growHairSequence.InsertCallback(FaceStagePosition(D, k), [this, k] { ChangeFace(k); });
    }
    // A cycle without strands still lasts as long as the growth.
    if (growHairs.empty()) growHairSequence.InsertCallback(1.0f + D, [] {});
    // cycleRunning_ stays set here, so no new cycle can start while the scissors are still
    // cutting.
    growHairSequence.OnComplete([this] {
        if (Scissor* s = _scissor.Get()) s->PlayCutAnim();
    });
    return true;
}

void Customer::Update() {
    // The guest's own world's input (the world stepping it), and the roster only on a tap: every
    // guest runs this every frame.
    const InputState& input = world()->input();
    const bool pointerTap = input.pointerDown() && !InputMask::isMask;
    CustomerManager* roster = pointerTap ? CustomerManager::Instance() : nullptr;
    // The W key counts as a tap even under the input mask or while the roster forbids speeding up.
    const bool counted = (roster && roster->isCanUpGrowSpeed) || input.KeyDown(KeyCode::W);
    if (counted) {
        clickCount += 1;
        // The two taps need not be close together. A further pair during a boost sets the time
        // back to 0.5 s and does not add to it.
        if (clickCount >= 2) {
            upSpeed = true;
            clickCount = 0;
            upSpeedTotalTime = 0.5f;
            growHairSequence.SetTimeScale(2);
        }
    }
    if (upSpeed) {
        // Half a second at double speed moves the sequence one second on, so a full boost shortens
        // the cycle by about half a second.
        upSpeedTotalTime -= world()->deltaTime;
        if (upSpeedTotalTime <= 0) {
            upSpeed = false;
            growHairSequence.SetTimeScale(1);
        }
    }
}

void Customer::CuttingHair() {
    if (GoldHUD* hud = _goldHUD.Get()) hud->ShowGold(CalculateHairIncome());
    if (VibratorManager* v = VibratorManager::Instance()) v->Vibrator();
    // Reset and effects come before the bought strands are merged below, so they touch only
    // strands that grew in this cycle.
    ResetAllGrowHair();
    PlayCutHairEffect();
    // Also tested before the merge: a guest whose set is completed by this cut gets its hair heap
    // from the next one.
    if (growHairs.size() == kFullHairCount) {
        Invoke("ShowHairHeap", 1.f);
        Invoke("AddHairHeap", 1.f);
    }
    char line[48];
    std::snprintf(line, sizeof line, "------------------%zu", growHairs.size());
    Log::Info(line);
    if (!activeHairs.empty()) {
        for (const auto& r : activeHairs)
            if (Hair* h = r.Get(); h && !Holds(growHairs, h)) growHairs.emplace_back(h);
        activeHairs.clear();
    }
    // This cut ends the running cycle; a cycle still playing (a cut asked for early) is replaced.
    growHairSequence.Kill();
    // Must be cleared before the call below, which would otherwise return false and leave the
    // guest without a next cycle.
    cycleRunning_ = false;
    StartGrowAllActiveHair(1);
}

void Customer::ChangeFaceInCuttingHair() { ChangeFace(4); }

void Customer::ShowHairHeap() {
    if (HairHeap* h = hairHeap.Get()) h->ShowHairHeap();
}

void Customer::AddHairHeap() {
    if (HairHeap* h = hairHeap.Get()) h->AddHairScale();
}

void Customer::ResetAllGrowHair() {
    for (const auto& r : growHairs) {
        Hair* h = r.Get();
        GameObject* model = h ? h->_hairModel.Get() : nullptr;
        if (!model) continue;
        const float l = h->_initHairLength;
        // An ordinary strand keeps width and depth 1, and only its length goes back to the start
        // value.
        model->transform()->SetLocalScale(h->_isMessyHair ? Vector3{l, l, l} : Vector3{1, l, 1});
    }
}

void Customer::PlayCutHairEffect() {
    for (const auto& r : growHairs)
        if (Hair* h = r.Get()) h->PlayCutEffect();
}

float Customer::CalculateHairIncome() const {
    GameManager* gm = GameManager::Instance();
    if (!gm) return 0;
    // Each seat pays a hundred times the one before: factor 1 for seat 1, 100 for seat 2, 10000
    // for seat 3.
    const float seatFactor = std::pow(100.f, static_cast<float>(_customerID - 1));
    // With incomeInterval 2 and hairMaxCount 10, an earlier guest on seat 2 pays 2 * 10 * 10 * 100
    // = 20000.
    if (IsEarlierGuest())
        return (gm->incomeInterval * static_cast<float>(gm->hairMaxCount) * 10.f) * seatFactor;
    // Uses the game's hair count, not the size of growHairs: income 5 with 3 strands on seat 1
    // pays 15.
    return (gm->currentIncomeCount * static_cast<float>(gm->currentHairCount)) * seatFactor;
}
