#include "salon/TapBurst.h"

#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/object/Input.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/object/World.h"
#include "salon/Customer.h"
#include "salon/CustomerManager.h"
#include "salon/Hair.h"
#include "salon/InputMask.h"

SALON_REGISTER(TapBurst, Component) {
    t.Field("duration", &TapBurst::duration);
    t.Field("swell", &TapBurst::swell);
    t.Field("idleSway", &TapBurst::idleSway);
    t.Field("idlePeriod", &TapBurst::idlePeriod);
    t.Field("trailDuration", &TapBurst::trailDuration);
    t.Field("trailRise", &TapBurst::trailRise);
}

void TapBurst::Idle(bool waiting) {
    if (!waiting) {
        // play has started: the heads stand straight again, once
        for (const Ref<Transform>& h : heads_)
            if (Transform* t = h.Get()) t->SetLocalEulerAngles({0, 0, 0});
        heads_.clear();
        return;
    }
    CustomerManager* roster = CustomerManager::Instance();
    if (heads_.empty() && roster)
        for (const Ref<Customer>& c : roster->allCustomers)
            if (Customer* guest = c.Get())
                if (Transform* head = guest->transform()->Find("Guest/Head")) heads_.push_back(head);
    idleTime_ += world()->deltaTime;
    for (size_t i = 0; i < heads_.size(); ++i)
        if (Transform* t = heads_[i].Get())
            t->SetLocalEulerAngles({0, 0, idleSway * std::sin(2 * Mathf::PI * idleTime_ / idlePeriod + 1.7f * i)});
}

void TapBurst::Restore() {
    // Only a picture swells them (BeforeDraw), and nothing else sets a strand's scale: unswelled,
    // they stand as they were.
    if (swelled_)
        for (size_t i = 0; i < strandCount_; ++i)
            if (Transform* t = strands_[i].transform.Get()) t->SetLocalScale(strands_[i].base);
    swelled_ = false;
    strandCount_ = 0;
}

void TapBurst::OnDisable() {
    Restore();
    left_ = 0;
    StopTrails();
}

TapBurst::Trail* TapBurst::TrailOf(Customer* guest) {
    for (Trail& kept : trails_)
        if (kept.guest.Get() == guest && kept.transform) return &kept;
    Transform* t = guest->transform()->Find("Guest/Head/Trail");
    if (!t) return nullptr;
    for (Trail& kept : trails_)
        if (kept.transform.Get() == t) {
            kept.guest = guest;
            return &kept;
        }
    // the first tap on this guest: its streaks as the content put them (every later trail ends
    // by putting them back so)
    Trail made{Ref<Customer>(guest), Ref<Transform>(t), {}, {}};
    for (LineRenderer* line : t->gameObject()->GetComponentsInChildren<LineRenderer>(true))
        made.streaks.push_back({Ref<LineRenderer>(line), line->startColor, line->endColor});
    trails_.push_back(std::move(made));
    return &trails_.back();
}

void TapBurst::StartTrails(const std::vector<Customer*>& growing) {
    // A trail still showing from the last tap starts again where it stands: put back as the
    // content has it and kept shown, rather than hidden and shown again.
    for (Trail& trail : trails_) trail.tapped = false;
    for (Customer* guest : growing) {
        Trail* trail = TrailOf(guest);
        if (!trail || trail->tapped) continue;  // (a guest listed twice)
        trail->tapped = true;
        Transform* t = trail->transform.Get();
        if (trail->shown) {
            for (Streak& s : trail->streaks)
                if (LineRenderer* line = s.line.Get()) {
                    line->startColor = s.start;
                    line->endColor = s.end;
                }
            t->SetLocalPosition(trail->base);
            continue;
        }
        trail->base = t->localPosition();
        trail->shown = true;
        ++shownTrails_;
        t->gameObject()->SetActive(true);
    }
    for (Trail& trail : trails_)
        if (trail.shown && !trail.tapped) StopTrail(trail);
    trailLeft_ = trailDuration;
}

void TapBurst::StepTrails() {
    if (shownTrails_ == 0) return;
    trailLeft_ -= world()->deltaTime;
    if (trailLeft_ <= 0 || trailDuration <= 0) StopTrails();
}

void TapBurst::Awake() {
    if (World* w = world()) w->DrawHook(this);
}

void TapBurst::BeforeDraw() {
    // The swell and the trails as they stand at this picture: the step keeps only their clocks.
    if (left_ > 0 && duration > 0) {
        const float k = 1 + swell * std::sin(Mathf::PI * (1 - left_ / duration));
        for (size_t i = 0; i < strandCount_; ++i) {
            const Strand& s = strands_[i];
            if (Transform* t = s.transform.Get()) t->SetLocalScale({s.base.x * k, s.base.y, s.base.z * k});
        }
        swelled_ = strandCount_ > 0;
    }
    if (shownTrails_ == 0 || trailLeft_ <= 0 || trailDuration <= 0) return;
    const float done = 1 - trailLeft_ / trailDuration;  // 0 at the tap, 1 at the end
    const float fade = 1 - done * done;
    for (Trail& trail : trails_) {
        if (!trail.shown) continue;
        if (Transform* t = trail.transform.Get()) t->SetLocalPosition(trail.base + Vector3{0, trailRise * done, 0});
        for (Streak& s : trail.streaks)
            if (LineRenderer* line = s.line.Get()) {
                line->startColor = {s.start.r, s.start.g, s.start.b, s.start.a * fade};
                line->endColor = {s.end.r, s.end.g, s.end.b, s.end.a * fade};
            }
    }
}

void TapBurst::StopTrail(Trail& trail) {
    // back where and as the content put it, hidden
    trail.shown = false;
    --shownTrails_;
    for (Streak& s : trail.streaks)
        if (LineRenderer* line = s.line.Get()) {
            line->startColor = s.start;
            line->endColor = s.end;
        }
    if (Transform* t = trail.transform.Get()) {
        t->SetLocalPosition(trail.base);
        t->gameObject()->SetActive(false);
    }
}

void TapBurst::StopTrails() {
    for (Trail& trail : trails_)
        if (trail.shown) StopTrail(trail);
    shownTrails_ = 0;
    trailLeft_ = 0;
}

void TapBurst::Update() {
    // the taps the guests count (Customer): on the salon, not on a button, once play has started
    CustomerManager* roster = CustomerManager::Instance();
    if (roster && (!roster->isCanUpGrowSpeed || !heads_.empty())) Idle(!roster->isCanUpGrowSpeed);
    const InputState& input = world()->input();  // the world stepping it
    const bool tap = roster && ((input.pointerDown() && !InputMask::isMask && roster->isCanUpGrowSpeed) ||
                                input.KeyDown(KeyCode::W));
    if (tap) {
        Restore();
        std::vector<Customer*>& growing = growing_;
        growing.clear();
        // The strands of the last tap are mostly this tap's: an entry naming the same strand is
        // kept (only its rest is read again), so a tap makes no references anew.
        auto note = [this](Transform* t) {
            if (strandCount_ < strands_.size()) {
                Strand& s = strands_[strandCount_];
                if (s.transform.Get() != t) s.transform = t;
                s.base = t->localScale();
            } else {
                strands_.push_back({t, t->localScale()});
            }
            ++strandCount_;
        };
        for (const Ref<Customer>& c : roster->allCustomers) {
            Customer* guest = c.Get();
            if (!guest || !guest->gameObject()->activeInHierarchy()) continue;
            bool grows = false;
            for (const Ref<Hair>& h : guest->growHairs) {
                if (!h) continue;
                grows = true;
                for (const Ref<GameObject>& part : h->HairModelChildeList)
                    if (part) note(part->transform());
            }
            if (grows) growing.push_back(guest);
        }
        left_ = duration;
        StartTrails(growing);
    }
    StepTrails();
    if (left_ <= 0) return;
    left_ -= world()->deltaTime;
    if (left_ <= 0) Restore();  // the strands as thick as before the tap (the picture set them)
}
