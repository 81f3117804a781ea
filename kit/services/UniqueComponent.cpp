/*
 * Builds one warning from the component's type name and both objects' names. It only reports:
 * laterWins picks the closing words and does not change which component is used.
 */
#include "kit/services/UniqueComponent.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/TypeInfo.h"

void WarnSecondComponent(const Component& later, const Component& first, bool laterWins) {
    auto where = [](const Component& c) {
        const GameObject* go = c.gameObject();
        return go ? "\"" + go->name + "\"" : std::string("an object without a name");
    };
    // Missing type information gives a general word, so the warning is still written.
    const std::string type = later.Type() ? later.Type()->name : std::string("component");
    Log::Warning("a second " + type + ", on " + where(later) + " (the first is on " + where(first) + "); " +
                 (laterWins ? "the later one is used" : "the first stays in use"));
}
