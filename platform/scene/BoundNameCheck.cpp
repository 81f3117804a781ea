/*
 * Walks a tree of game objects depth first and logs one error for each bound name that fails the
 * check. Each component outside the skip set has its names collected, and a name passes when it
 * carries no problem and its receiver answers to it. The failures are counted and summed back up
 * the recursion as the result.
 */
#include "platform/scene/BoundNameCheck.h"

#include "platform/base/Log.h"
#include "platform/object/BoundName.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/TypeInfo.h"

namespace {
std::string Problem(const BoundName& b) {
    if (!b.problem.empty()) return b.problem;
    // This test has to precede the receiver->Type() call below, which would dereference a null
    // receiver.
    if (!b.receiver) return "its target is missing";
    if (dynamic_cast<const GameObject*>(b.receiver))
        return "no component of \"" + b.receiver->name + "\" has that operation";
    const std::string type = b.receiver->Type() ? b.receiver->Type()->name : "the target";
    return type + " has no such operation";
}

int Walk(const GameObject& go, const std::string& path, const std::string& file, const std::set<const Object*>& skip) {
    int errors = 0;
    BoundNames names;
    for (const auto& c : go.components()) {
        if (skip.count(c.get())) continue;
        names.clear();
        CollectBoundNames(*c, names);
        for (const BoundName& b : names) {
            // A problem noted during collection settles the matter, so AnswersName is not asked.
            if (b.problem.empty() && AnswersName(b.receiver, b.name)) continue;
            const std::string field = c->Type()->name + (b.where.empty() ? "" : "." + b.where);
            Log::Error(file + ": " + path + ": " + field + ": unknown " + b.kind + " \"" + b.name + "\": " + Problem(b));
            ++errors;
        }
    }
    for (size_t i = 0; i < go.ChildCount(); ++i) {
        const GameObject* child = go.ChildObject(i);
        errors += Walk(*child, path + "/" + child->name, file, skip);
    }
    return errors;
}
}  // namespace

int ReportUnboundNames(const GameObject& root, const std::string& file, const std::set<const Object*>& checkedAlready) {
    return Walk(root, root.name, file, checkedAlready);
}
