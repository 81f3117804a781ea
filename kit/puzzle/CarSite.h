// A parking spot of the puzzle's board: an identifier, the kind of vehicle it takes, and a UI image
// named "Border" among its children whose colour marks the spot (green at start, a colour the level
// sets, or a blinking alternation of two colours). Nothing of the kit calls it: its operations are
// entry points for a level's own logic.
#pragma once
#include <string>

#include "kit/puzzle/CarType.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/tween/Sequence.h"

class Image;

class CarSite : public Component {
    SALON_TYPE(CarSite)
public:
    std::string carSiteID;
    CarType carType = CarType::Car;

    void Awake() override;  // finds the border, then colours it green

    void CarSiteInit();
    void SetCarSiteBorderColor(Color color);
    // Blinks color1, color2 over `duration` seconds each, `repeat` times (-1: without end),
    // replacing a blink already running where it stands.
    void ActiveBorderShining(Color color1, Color color2, float duration = 0.1f, int repeat = -1);
    void DisactiveBorderShining(Color color);
    void DisableCarSite();
    Image* GetBorder() const { return border.Get(); }
    bool isShining() const { return shiningSeq.IsActive(); }

private:
    Ref<Image> border;
    Sequence shiningSeq;
};
