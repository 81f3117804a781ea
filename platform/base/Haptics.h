// The device's haptics. The game plays only the light-impact preset. On the desktop there is no
// vibration motor: the implementation there writes one log line per pulse. Tests put their own
// implementation in place to count pulses.
#pragma once

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void PlayLightImpact() = 0;

    // The implementation in use.
    static Haptics& Current();
    // Puts `haptics` in use (the caller keeps it alive while it is in use); null restores the
    // desktop implementation.
    static void SetCurrent(Haptics* haptics);
};
