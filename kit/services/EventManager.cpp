#include "kit/services/EventManager.h"
#include "platform/object/WorldLocal.h"

EventManager& EventManager::Instance() {
    return WorldLocal<EventManager>([] { return new EventManager(); });
}

void EventManager::RegisterListener(const std::string& key, std::function<void()> action) {
    listenerDict[key].push_back({std::move(action), nullptr});
}

void EventManager::RegisterListener(const std::string& key, const Object* owner, std::function<void()> action) {
    listenerDict[key].push_back({std::move(action), owner ? owner->Life() : nullptr});
}

void EventManager::TriggerEvent(const std::string& eventName) {
    auto it = listenerDict.find(eventName);
    if (it == listenerDict.end()) return;
    // take the list out first: what the listeners register under this name is kept for next time
    std::vector<Listener> list = std::move(it->second);
    listenerDict.erase(it);
    for (Listener& l : list)  // the owner is read at each call: an earlier listener may destroy it
        if (l.action && (!l.life || l.life->alive)) l.action();
}
