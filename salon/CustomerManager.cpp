#include "salon/CustomerManager.h"

#include <algorithm>
#include <string>

#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/tween/TweenEngine.h"
#include "salon/Customer.h"

namespace {
constexpr int kSequencesPerGuest = 8;
}

SALON_REGISTER(CustomerManager, Component) {
    t.Field("isCanUpGrowSpeed", &CustomerManager::isCanUpGrowSpeed);
    t.Field("currentCustomer", &CustomerManager::currentCustomer);
    t.Field("allCustomers", &CustomerManager::allCustomers);
    t.Method("AllCustomerStartGrowHair", &CustomerManager::AllCustomerStartGrowHair);
}

void CustomerManager::Awake() {
    SingletonMono<CustomerManager>::Awake();
    _cuttingCustomers.reserve(allCustomers.size());
    for (const auto& r : allCustomers)
        if (Customer* c = r.Get()) c->Prepare();
}

void CustomerManager::Start() {
    // Every guest runs a few sequences at once (growth, reward, coins): room for all seats'. The
    // scene's first tweens have made the engine by now (made here, it would step in another
    // place among the frame's steps).
    if (World* w = world())
        if (TweenEngine* tweens = w->FindService<TweenEngine>())
            tweens->ReserveSequences(kSequencesPerGuest * static_cast<int>(allCustomers.size()));
}

void CustomerManager::ShowCustomer(int count) {
    const int seats = static_cast<int>(allCustomers.size());
    // Checked before any seat is touched: with four seats, 0 or 5 leaves the guests, the list and
    // currentCustomer as they were.
    if (count < 1 || count > seats) {
        Log::Warning("CustomerManager: cannot show " + std::to_string(count) + " guests, the salon has " +
                     std::to_string(seats) + " seats");
        return;
    }
    // Seats past count are not hidden: showing 2 after 3 leaves the third guest active and listed.
    for (int i = 0; i < count; ++i) {
        Customer* c = allCustomers[i].Get();
        if (!c) {
            Log::Warning("CustomerManager: seat " + std::to_string(i + 1) + " has no guest");
            continue;
        }
        c->gameObject()->SetActive(true);
        bool listed = std::any_of(_cuttingCustomers.begin(), _cuttingCustomers.end(),
                                  [c](const Ref<Customer>& r) { return r.Get() == c; });
        if (!listed) _cuttingCustomers.emplace_back(c);
        Log::Info("显示顾客个数" + std::to_string(count));
    }
    // Copied from the seat even when it holds no guest, so currentCustomer can become null here.
    currentCustomer = allCustomers[count - 1];
}

void CustomerManager::AllCustomerStartGrowHair() {
    // A copy: starting a guest may not change the list, but a guest's hooks could.
    std::vector<Ref<Customer>> guests = _cuttingCustomers;
    for (const auto& r : guests)
        if (Customer* c = r.Get()) c->StartGrowAllActiveHair(1);
}
