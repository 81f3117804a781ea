// The main camera's lens: the framings (CameraManager's camera points) are solved for the 1080 x 1920
// portrait reference; in a window of another shape this sets the camera's vertical field of view
// so that the shown guests fill the picture between the upgrade buttons and the gold counter as
// they do there (larger in a landscape window, whole in a narrower one), and so that no prop of
// the room is cut by the picture's left or right edge. The camera's positions stay the framings'.
// At the reference shape the field of view is the camera's own, to the bit.
#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class Camera;
class GameObject;

class FramingLens : public Component {
    SALON_TYPE(FramingLens)
public:
    float referenceAspect = 1080.f / 1920.f;
    float baseFieldOfView = 50;  // the framings' field of view at the reference shape
    // The band the guests keep to, in the picture's normalised coordinates (-1 to 1): below the
    // counter, above the buttons, inside the sides.
    float bandTop = 0.78f, bandBottom = -0.3f, bandSide = 0.94f;
    // Each shown subject (a guest) occupies subjectBox (min x, y, z, max x, y, z) about its
    // object's position; props are world boxes, six numbers each, that no edge may cut.
    std::vector<Ref<GameObject>> subjects;
    std::vector<float> subjectBox;
    std::vector<float> props;

    void LateUpdate() override;
    // The field of view for the camera's current pose in a picture of that shape.
    float FieldOfViewFor(const Camera& camera, float aspect) const;

private:
    Ref<Camera> camera_;  // the object's camera, looked up again only once it is gone
    // The least tan(half the vertical field of view) that keeps every shown subject in the band.
    float NeededHalfTan(const Camera& camera, float aspect) const;
};
