// Must not compile: drawing reaching up into the tween engine. The UI canvas and particles are found.
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/tween/Tween.h"
