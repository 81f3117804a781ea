/*
 * Copies an object tree in passes that share a map and a pair list. CloneTree fills both,
 * CopyAllFields reads them, and CopyActiveFlags then walks source and copy side by side. The map
 * has to be complete before the first field is copied, since a field may refer to an object
 * further on in the tree.
 */
#include "platform/object/HierarchyCopy.h"

#include "platform/base/Log.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"

namespace HierarchyCopy {

bool IsRect(const Transform* t) { return t->Type() && t->Type()->name == "RectTransform"; }

void CloneTree(const GameObject& src, GameObject* dst, CloneMap& map, Pairs& pairs) {
    dst->tag = src.tag;
    dst->layer = src.layer;
    map.map[&src] = dst;
    map.map[src.transform()] = dst->transform();
    pairs.emplace_back(src.transform(), dst->transform());
    for (const auto& c : src.components()) {
        // The new object already has a transform and AddComponent refuses a second, so the pair
        // recorded above covers it.
        if (c.get() == src.transform()) continue;
        const TypeInfo* t = c->Type();
        if (!t || !t->create) {
            Log::Error("cannot copy a component of " + src.name + ": its type is not registered");
            continue;
        }
        Component* copy = dst->AddComponent(*t);
        if (!copy) continue;
        map.map[c.get()] = copy;
        pairs.emplace_back(c.get(), copy);
    }
    for (Transform* childT : src.transform()->children()) {
        const GameObject& child = *childT->gameObject();
        CloneTree(child, dst->CreateChild(child.name, IsRect(childT)), map, pairs);
    }
}

void CopyAllFields(const Pairs& pairs, const CloneMap& map) {
    for (const auto& [s, d] : pairs)
        if (const TypeInfo* t = s->Type()) CopyFields(*t, s, d, map);
}

void CopyActiveFlags(const GameObject& src, GameObject* dst) {
    const auto& a = src.transform()->children();
    const auto& b = dst->transform()->children();
    // Children are matched by position, which relies on CloneTree having made them in source
    // order.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) CopyActiveFlags(*a[i]->gameObject(), b[i]->gameObject());
    // Only false needs writing, because a new object's own flag starts true.
    if (!src.activeSelf()) dst->SetActive(false);
}

}  // namespace HierarchyCopy
