/*
 * Builds one warning that names a duplicate object, the first one and which of the two is used;
 * the caller decides that and passes it in.
 */
#include "platform/object/SecondOne.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/TypeInfo.h"

void WarnSecondOne(const Object& later, const Object& first, bool laterWins) {
    auto where = [](const Object& o) {
        const auto* c = dynamic_cast<const Component*>(&o);
        // A component attached to a game object is reported by that object's name, anything else
        // by its own.
        const std::string& name = c && c->gameObject() ? c->gameObject()->name : o.name;
        return name.empty() ? std::string("an object without a name") : "\"" + name + "\"";
    };
    const std::string type = later.Type() ? later.Type()->name : std::string("object");
    Log::Warning("a second " + type + ", on " + where(later) + " (the first is on " + where(first) + "); " +
                 (laterWins ? "the later one is used" : "the first stays in use"));
}
