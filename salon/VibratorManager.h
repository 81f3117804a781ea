// Plays a short haptic pulse when a guest's hair is cut, at most once per cooldown.
#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/object/WorldRef.h"

class VibratorManager : public Component {
    SALON_TYPE(VibratorManager)
public:
    // The first manager created in this world; later ones do not replace it.
    static inline WorldRef<VibratorManager> instance;
    static VibratorManager* Instance() { return instance.Get(); }

    float cd = 0;  // seconds between two pulses

    void Awake() override;
    void Update() override;
    // A light-impact pulse if the cooldown has run out; nothing otherwise.
    void Vibrator();

private:
    float cdCountDown = 0;
};
