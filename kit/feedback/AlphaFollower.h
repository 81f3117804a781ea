// Keeps its object's graphic (an image, a label) at the alpha of another graphic, so that parts of
// a picture built from several objects (a hint's rings and words) fade with it.
#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class Graphic;

class AlphaFollower : public Component {
    SALON_TYPE(AlphaFollower)
public:
    Ref<Graphic> source;
    void LateUpdate() override;

private:
    Ref<Graphic> own_;  // the object's first graphic, looked up again only once it is gone
};
