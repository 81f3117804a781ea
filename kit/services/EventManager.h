// Named one-shot events: triggering a name runs its listeners once, in registration order, and
// forgets them. A plain object, one per world, made on first use. A listener registered with an
// owner (an engine object, or an object and one of its operations) is skipped once the owner is gone.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/Object.h"

class EventManager {
public:
    static EventManager& Instance();
    void RegisterListener(const std::string& key, std::function<void()> action);
    void RegisterListener(const std::string& key, const Object* owner, std::function<void()> action);
    template <class T>
    void RegisterListener(const std::string& key, T* obj, void (T::*method)()) {
        RegisterListener(key, obj, [obj, method] { (obj->*method)(); });
    }
    // Listeners registered under the name while it is being triggered wait for the next trigger.
    void TriggerEvent(const std::string& eventName);

private:
    struct Listener {
        std::function<void()> action;
        std::shared_ptr<LifeToken> life;  // the owner's, when it has one
    };
    EventManager() = default;
    std::map<std::string, std::vector<Listener>> listenerDict;
};
