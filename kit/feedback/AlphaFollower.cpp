#include "kit/feedback/AlphaFollower.h"

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/ui/Graphic.h"

SALON_REGISTER(AlphaFollower, Component) { t.Field("source", &AlphaFollower::source); }

void AlphaFollower::LateUpdate() {
    const Graphic* from = source.Get();
    // Components are appended, so the first graphic of the object stays the first while it lives.
    Graphic* own = own_.Get();
    if (!own) own_ = own = gameObject()->GetComponent<Graphic>();
    if (from && own && own != from && own->color.a != from->color.a) own->SetAlpha(from->color.a);
}
