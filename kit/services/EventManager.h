// Named one-shot events: triggering a name runs its listeners once, in registration order, and
// forgets them. A plain object, one per world, made on first use.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

class EventManager {
public:
    static EventManager& Instance();
    void RegisterListener(const std::string& key, std::function<void()> action);
    // Listeners registered under the name while it is being triggered wait for the next trigger.
    void TriggerEvent(const std::string& eventName);

private:
    EventManager() = default;
    std::map<std::string, std::vector<std::function<void()>>> listenerDict;
};
