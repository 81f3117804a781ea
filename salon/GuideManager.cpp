/*
 * Runs one coroutine per request, which switches the hint on, waits and switches it off.
 */
#include "salon/GuideManager.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(GuideManager, Component) { t.Field("obj_UpSpeedGuide", &GuideManager::obj_UpSpeedGuide); }

void GuideManager::Awake() {
    WorldOne<GuideManager, Lifetime::FirstWins>::Register(*world(), this);
}

void GuideManager::ShowGuide(float showTime, GuideType guideType) { StartCoroutine(ShowGuideRoutine(showTime, guideType)); }

Routine GuideManager::ShowGuideRoutine(float showTime, GuideType guideType) {
    if (guideType == GuideType::UpSpeed)
        if (GameObject* hint = obj_UpSpeedGuide.Get()) hint->SetActive(true);
    co_await WaitForSeconds{showTime};
    // The reference is read afresh after the wait, because the hint object may have gone
    // meanwhile.
    if (guideType == GuideType::UpSpeed)
        if (GameObject* hint = obj_UpSpeedGuide.Get()) hint->SetActive(false);
}
