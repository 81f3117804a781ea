// A small ripple where a press lands: each press on the screen moves the next of the ripple
// pictures (children of this rectangle, on a screen-space canvas) to the press, grows it and
// fades it out. The pictures take no pointer; the press goes on to whatever is under it.
#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

class Image;

class TapRipple : public Component {
    SALON_TYPE(TapRipple)
public:
    std::vector<Ref<Image>> ripples;  // reused in turn
    float duration = 0.45f;
    float startScale = 0.3f, endScale = 1.4f;

    void Awake() override;
    void Update() override;

private:
    size_t next_ = 0;
};
