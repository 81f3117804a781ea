/*
 * Shows a HealthObject's health as a number and a row of segments, driven by that object's events.
 * BindInit fills the bar, subscribes to damage and death, and fades it in; each hit then runs
 * UpdateUI, and death unsubscribes and fades it out. Awake must have found the canvas group first,
 * or showing and hiding happen without a fade. Both fades share one tween handle.
 */
#include "kit/combat/BlockHPBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/combat/HealthObject.h"
#include "kit/services/MyLogger.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

SALON_REGISTER(BlockHPBar, Component) {
    t.Field("blockList", &BlockHPBar::blockList);
    t.Field("text", &BlockHPBar::text);
    t.Method("ShowBlockHPBar", &BlockHPBar::ShowBlockHPBar);
    t.Method("HideBlockHPBar", &BlockHPBar::HideBlockHPBar);
}

namespace {
// Fades a canvas group's alpha; linked to the group, so it dies with it.
Tween FadeGroup(CanvasGroup* g, float end, float duration) {
    return Tween::To(g, [g] { return g->alpha; }, [g](float v) { g->alpha = v; }, end, duration);
}
}  // namespace

void BlockHPBar::Awake() { canvasGrp = Ref<CanvasGroup>(GetComponent<CanvasGroup>()); }

void BlockHPBar::BindInit(HealthObject* obj) {
    if (!obj) return;
    if (TextLabel* t = text.Get()) t->text = std::to_string(obj->maxHp);
    for (const Ref<Image>& img : blockList)
        if (Image* i = img.Get()) i->fillAmount = 1;
    obj->OnTakeDamage.Add(this, &BlockHPBar::UpdateUI);
    // The death handler holds a Ref and checks it, so a death that comes after the bar is gone
    // does nothing.
    Ref<BlockHPBar> self(this);
    obj->OnDead.Add([self](HealthObject* dead) {
        BlockHPBar* bar = self.Get();
        if (!bar) return;
        dead->OnTakeDamage.Remove(bar, &BlockHPBar::UpdateUI);
        bar->HideBlockHPBar();
    });
    ShowBlockHPBar();
}

void BlockHPBar::UpdateUI(HealthObject* obj, int) {
    if (TextLabel* t = text.Get()) t->text = std::to_string(obj->hp);
    // single precision, as the bar always computed it: each segment is a tenth of the maximum
    // (a maximum of 0 or less has no tenths: every segment is empty)
    const float x = obj->maxHp > 0 ? static_cast<float>(obj->hp) / static_cast<float>(obj->maxHp) : 0.f;
    // Rounding up keeps a partly used segment lit: 45 of 100 gives 4.5, so 5, and in a ten-segment
    // bar indices 5 to 9 are emptied.
    const int a = static_cast<int>(std::ceil(x / 0.1f));
    MyLogger::Log("UpdateUI====>Last:" + std::to_string(a), "");
    if (a >= static_cast<int>(blockList.size())) return;
    // Negative health gives a negative count, which would wrap to a huge index as size_t; the
    // clamp empties the whole bar instead. Segments are only emptied here, and BindInit is what
    // fills them.
    for (size_t i = static_cast<size_t>(std::max(a, 0)); i < blockList.size(); ++i)
        if (Image* img = blockList[i].Get()) img->fillAmount = 0;
}

void BlockHPBar::ShowBlockHPBar() {
    gameObject()->SetActive(true);
    CanvasGroup* g = canvasGrp.Get();
    if (!g) return;
    // Stops a fade still running, so that two tweens do not both write alpha.
    fade.Kill();
    g->alpha = 0;
    fade = FadeGroup(g, 1, 0.5f).SetOwner(this);
}

void BlockHPBar::HideBlockHPBar() {
    CanvasGroup* g = canvasGrp.Get();
    if (!g) {
        gameObject()->SetActive(false);
        return;
    }
    fade.Kill();
    Ref<BlockHPBar> self(this);
    // The object is deactivated only on completion, since it has to stay active for the fade to be
    // seen.
    fade = FadeGroup(g, 0, 0.5f).SetOwner(this).OnComplete([self] {
        BlockHPBar* bar = self.Get();
        if (!bar) return;
        bar->gameObject()->SetActive(false);
        if (CanvasGroup* cg = bar->canvasGrp.Get()) cg->alpha = 0;
    });
}
