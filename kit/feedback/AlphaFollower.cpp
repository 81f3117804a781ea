#include "kit/feedback/AlphaFollower.h"

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/ui/Graphic.h"

SALON_REGISTER(AlphaFollower, Component) { t.Field("source", &AlphaFollower::source); }

void AlphaFollower::LateUpdate() {
    const Graphic* from = source.Get();
    Graphic* own = gameObject()->GetComponent<Graphic>();
    if (from && own && own != from && own->color.a != from->color.a) own->SetAlpha(from->color.a);
}
