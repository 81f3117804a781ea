// The guest roster: the four seats' guests in seat order. Shows the first N guests, remembers the
// newest one (the one the upgrade screen upgrades) and starts every shown guest's growth at the
// player's start tap.
#pragma once
#include <vector>

#include "kit/services/SingletonMono.h"
#include "platform/object/Object.h"

class Customer;

class CustomerManager : public SingletonMono<CustomerManager> {
    SALON_TYPE(CustomerManager)
public:
    // The roster created last; null when none is alive.
    static CustomerManager* Instance() { return SingletonMono<CustomerManager>::Instance.Get(); }

    bool isCanUpGrowSpeed = false;  // guests count taps only once the player has tapped to start
    Ref<Customer> currentCustomer;  // the newest shown guest
    std::vector<Ref<Customer>> allCustomers;  // entry i is the guest on seat i + 1

    // Shows the first `count` guests and makes the last of them current. Each guest is held once
    // in the list of guests to start, however often it is shown.
    void ShowCustomer(int count);
    // Starts the growth of every shown guest that does not grow yet, once each.
    void AllCustomerStartGrowHair();

    const std::vector<Ref<Customer>>& CuttingCustomers() const { return _cuttingCustomers; }

    // At load: every seat's guest, shown or not, is prepared (Customer::Prepare), so that buying
    // guests and strands and their first cuts allocate nothing in play.
    void Awake() override;
    // At the first frame: room in the tween engine for the guests' sequences.
    void Start() override;

private:
    std::vector<Ref<Customer>> _cuttingCustomers;
};
