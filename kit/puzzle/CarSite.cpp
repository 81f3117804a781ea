/*
 * Colours one UI image among a site's children, either steadily or as a repeating pass over two
 * colours. Awake looks the image up once and the colour methods work from that stored reference,
 * so the lookup has to come first. Starting or stopping a blink kills the running sequence before
 * anything else, since both would write the same image's colour.
 */
#include "kit/puzzle/CarSite.h"

#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

SALON_REGISTER(CarSite, Component) {
    t.Field("carSiteID", &CarSite::carSiteID);
    t.Field("carType", &CarSite::carType);
    t.Method("CarSiteInit", &CarSite::CarSiteInit);
    t.Method("DisableCarSite", &CarSite::DisableCarSite);
}


namespace {
Tween BorderColour(Image* border, Color end, float duration) {
    return Tween::To(
        border, [border] { return border->color; }, [border](Color c) { border->color = c; }, end, duration);
}
}  // namespace

void CarSite::Awake() {
    CarSiteInit();
    SetCarSiteBorderColor(Color{0, 1, 0, 1});
}

void CarSite::CarSiteInit() {
    // The first match in search order wins; without a match the stored reference keeps its former
    // value.
    for (Image* img : gameObject()->GetComponentsInChildren<Image>()) {
        if (img->gameObject()->name == "Border") {
            border = Ref<Image>(img);
            return;
        }
    }
}

void CarSite::SetCarSiteBorderColor(Color color) {
    Image* b = border.Get();
    if (!b) {
        // a site's template without a "Border" image: nothing to colour
        Log::Warning("CarSite " + gameObject()->name + ": no \"Border\" image to colour");
        return;
    }
    b->color = color;
}

void CarSite::ActiveBorderShining(Color color1, Color color2, float duration, int repeat) {
    if (shiningSeq.IsActive()) shiningSeq.Kill();
    Image* b = border.Get();
    if (!b) {
        Log::Warning("CarSite " + gameObject()->name + ": no \"Border\" image to blink");
        return;
    }
    shiningSeq = Sequence::Create(this);
    shiningSeq.Append(BorderColour(b, color1, duration));
    shiningSeq.Append(BorderColour(b, color2, duration));
    // One pass takes twice the duration: 0.2 seconds at the default of 0.1.
    shiningSeq.SetLoops(repeat, LoopType::Restart);
}

void CarSite::DisactiveBorderShining(Color color) {
    // A blink still running would overwrite the steady colour at its next step.
    if (shiningSeq.IsActive()) shiningSeq.Kill();
    SetCarSiteBorderColor(color);
}

void CarSite::DisableCarSite() {
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(false);
}
