#include "salon/GoldHUD.h"

#include "core/GameManager.h"
#include "core/GoldPanel.h"
#include "platform/math/Math.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/store/PrefStore.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "salon/CoinFlight.h"
#include "screens/UpgradePanel.h"

SALON_REGISTER(GoldHUD, Component) {
    t.Field("goldText", &GoldHUD::goldText);
    t.Field("goldImage", &GoldHUD::goldImage);
}

namespace {
Tween FadeGraphic(Graphic* g, float alpha, float duration) {
    return Tween::To(
        g, [g] { return g->color.a; }, [g](float a) { g->SetAlpha(a); }, alpha, duration);
}

// The credit half-way up: the purse grows by the income rounded up, and the upgrade screen counts
// its gold label up and re-evaluates its buttons.
void Credit(float income) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const int old = gm->gold;
    // One payment, one commit; income may wait up to a second before it is durable.
    PrefTransaction save(PrefTransaction::Durable::WithinMostWait);
    gm->GameMangerGoldUpdate(Mathf::CeilToInt(income));
    save.Commit();
    UpgradePanel* panel = UpgradePanel::Instance();
    if (!panel) return;
    GoldPanel* counter = panel->goldText.Get();
    if (TextLabel* label = counter ? counter->bindTMP.Get() : nullptr)
        panel->UpdateCountText(label, static_cast<float>(old), static_cast<float>(gm->gold));
    panel->RefreshAllBtnActiveWithMoney();
}
}  // namespace

void GoldHUD::Awake() {
    const Color hidden{1, 1, 1, 0};
    if (TextLabel* t = goldText.Get()) t->color = hidden;
    if (Image* i = goldImage.Get()) i->color = hidden;
}

void GoldHUD::ShowGold(float currentIncome) {
    TextLabel* text = goldText.Get();
    Image* image = goldImage.Get();
    if (text) text->text = "+ " + GameManager::FormatMoneyValue(currentIncome, false);
    // coins fly from the reward to the counter and land with the credit below
    // (from where the reward will stand: it rises to 1 above its root in the half second)
    if (CoinFlight* flight = CoinFlight::Of(*world())) {
        const Vector3 at = image ? image->transform()->position() : transform()->position();
        flight->Launch(at + Vector3{0, 1.f - transform()->localPosition().y, 0}, 0.5f);
    }

    Sequence s = Sequence::Create(this);
    s.Insert(0, TweenLocalMoveY(transform(), 1.f, 0.5f));
    if (text) s.Join(FadeGraphic(text, 1.f, 0.5f));
    if (image) s.Join(FadeGraphic(image, 1.f, 0.5f));
    s.InsertCallback(0.5f, [currentIncome] { Credit(currentIncome); });
    if (text) s.Insert(1.0f, FadeGraphic(text, 0.f, 0.5f));
    if (image) s.Insert(1.0f, FadeGraphic(image, 0.f, 0.5f));
    s.Insert(1.5f, TweenLocalMoveY(transform(), kRestHeight, 0.3f));
}
