// Shows the speed-up hint object for a given time.
#pragma once
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/object/Routine.h"
#include "platform/object/WorldRef.h"

class GuideManager : public Component {
    SALON_TYPE(GuideManager)
public:
    enum class GuideType : int32_t { None = 0, UpSpeed = 1 };

    // The first manager created in this world; later ones do not replace it.
    static inline WorldRef<GuideManager> instance;
    static GuideManager* Instance() { return instance.Get(); }

    Ref<GameObject> obj_UpSpeedGuide;  // the speed-up hint

    void Awake() override;
    // UpSpeed: the hint is on for showTime seconds of game time; None waits and shows nothing.
    // Each call runs its own routine, which hides the hint at its own end.
    void ShowGuide(float showTime, GuideType guideType);

private:
    Routine ShowGuideRoutine(float showTime, GuideType guideType);
};
