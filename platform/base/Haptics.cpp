/*
 * Routes haptic calls through one process-wide pointer, which starts at the logging
 * implementation.
 */
#include "platform/base/Haptics.h"

#include "platform/base/Log.h"

namespace {
class DesktopHaptics : public Haptics {
public:
    void PlayLightImpact() override { Log::Debug("Haptics: light impact"); }
};

DesktopHaptics g_desktop;
// Never null, since SetCurrent replaces null with g_desktop; Current dereferences it unchecked.
Haptics* g_current = &g_desktop;
}  // namespace

Haptics& Haptics::Current() { return *g_current; }
void Haptics::SetCurrent(Haptics* haptics) { g_current = haptics ? haptics : &g_desktop; }
