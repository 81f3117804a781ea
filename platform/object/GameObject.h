// A scene object: name, tag, layer, its own active flag, a transform with parent and children, and
// components. It is active in the hierarchy when it and all its parents are active. A scene object
// owns its components and its children; the world owns the roots; templates are owned by the
// resource store and never run hooks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Object.h"
#include "platform/object/TypeCache.h"

class Component;
class Transform;
class World;
struct TypeInfo;

namespace ComponentCast {
// Whether a component is a T, asked of the language once per concrete type: a table keyed by the
// component's dynamic type remembers the answer, so finding components (every frame, over whole
// hierarchies) costs a type lookup instead of a full dynamic_cast (which compares type names).
// Types that do not derive from Component (handler interfaces) are cross casts: for one concrete
// type the interface always sits at the same distance from the component, so the table keeps
// that distance.
struct Answer {
    bool match = false;
    std::ptrdiff_t offset = 0;
};
template <class T, class C>
T* To(C* c) {
    static TypeCache<Answer> cache;  // scenes hold a hundred or so component types
    const std::type_info* type = &typeid(*c);
    if constexpr (std::is_base_of_v<std::remove_cv_t<C>, std::remove_cv_t<T>>) {
        const Answer a = cache.Get(type, [c] { return Answer{dynamic_cast<T*>(c) != nullptr, 0}; });
        return a.match ? static_cast<T*>(c) : nullptr;
    } else {
        using Byte = std::conditional_t<std::is_const_v<C>, const char, char>;
        const Answer a = cache.Get(type, [c] {
            T* t = dynamic_cast<T*>(c);
            return Answer{t != nullptr, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0};
        });
        return a.match ? reinterpret_cast<T*>(reinterpret_cast<Byte*>(c) + a.offset) : nullptr;
    }
}
}  // namespace ComponentCast

class GameObject : public Object {
public:
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    World* world() const { return world_; }
    bool IsTemplate() const { return world_ == nullptr; }

    std::string tag = "Untagged";
    int layer = 0;
    bool CompareTag(std::string_view t) const { return tag == t; }
    // Layer by its name from the project settings.
    void SetLayerByName(std::string_view layerName);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    // Kept when the world unloads its scene.
    bool survivesSceneChange = false;

    // Components, in the order they were added (the transform first).
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* AddComponent(const TypeInfo& type);
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(T::StaticType()));
    }
    Component* GetComponent(std::string_view typeName) const;
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast::To<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast::To<T>(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Children and parent without the transform's header.
    size_t ChildCount() const;
    GameObject* ChildObject(size_t i) const;
    GameObject* ParentObject() const;

    // Pre-order walk of this object and its descendants.
    void Walk(const std::function<void(GameObject*)>& fn, bool includeInactive = true);

    // A new child object (in the same world, or in the same template).
    GameObject* CreateChild(std::string childName, bool rectTransform = false);

    // Templates: an object outside any world, for the resource store and tests.
    static std::unique_ptr<GameObject> CreateTemplate(std::string name, bool rectTransform = false);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject(World* world, std::string name, bool rectTransform);

    Component* AttachComponent(std::unique_ptr<Component> c);

    World* world_ = nullptr;
    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> ownedChildren_;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && world_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (size_t i = 0; i < ChildCount(); ++i)
        if (T* t = ChildObject(i)->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<GameObject*>(this)->Walk(
        [&](GameObject* go) {
            if (includeInactive || go->activeInHierarchy() || !go->world()) go->GetComponents<T>(out);
        },
        includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->ParentObject())
        if (T* c = g->GetComponent<T>()) return c;
    return nullptr;
}
