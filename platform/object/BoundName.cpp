/*
 * Tests whether an object can be called by an operation's name, and gathers the names that a
 * component's type chain binds.
 */
#include "platform/object/BoundName.h"

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/TypeInfo.h"

bool AnswersName(const Object* receiver, std::string_view name) {
    if (!receiver) return false;
    if (auto* go = dynamic_cast<const GameObject*>(receiver)) {
        for (const auto& c : go->components())
            if (c->Type() && c->Type()->FindMethod(name)) return true;
        return false;
    }
    return receiver->Type() && receiver->Type()->FindMethod(name);
}

namespace {
void Collect(const TypeInfo* t, const Object& obj, BoundNames& out) {
    if (!t) return;
    Collect(t->base, obj, out);
    for (const FieldInfo& f : t->fields) {
        if (!f.bound) continue;
        // A field's binder knows only positions inside its own value, so the entries it appended
        // from here on get the field name in front: "[0]" from onClick becomes "onClick[0]".
        const size_t from = out.size();
        f.bound(&obj, out);
        for (size_t i = from; i < out.size(); ++i) out[i].where = f.name + out[i].where;
    }
    for (const auto& binder : t->binders) binder(obj, out);
}
}  // namespace

void CollectBoundNames(const Object& component, BoundNames& out) { Collect(component.Type(), component, out); }
