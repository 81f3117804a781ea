/*
 * Builds scene objects and keeps their components, children and active flags in step with the
 * world. The constructor makes the transform, and both it and AddComponent go through
 * AttachComponent, which takes ownership and tells the world if there is one. Parent and child
 * links live in the transforms, while ownedChildren_ holds the objects themselves. Templates have
 * no world, so they follow the same paths without notifying anyone.
 */
#include "platform/object/GameObject.h"

#include "platform/base/Log.h"
#include "platform/object/Component.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/Transform.h"
#include "platform/object/TypeInfo.h"
#include "platform/object/World.h"

GameObject::GameObject(World* world, std::string objectName, bool rectTransform) : world_(world) {
    name = std::move(objectName);
    const TypeInfo* t = rectTransform ? TypeRegistry::Find("RectTransform") : nullptr;
    // Falls back to the plain transform when no RectTransform type is registered, so an object is
    // never left without one.
    if (!t) t = &Transform::StaticType();
    auto tr = std::unique_ptr<Component>(static_cast<Component*>(t->create()));
    // Set before AttachComponent, so that transform() already works when the world hears of the
    // new component.
    transform_ = static_cast<Transform*>(tr.get());
    AttachComponent(std::move(tr));
}

GameObject::~GameObject() {
    // children first, then components (the transform last, as it was added first)
    ownedChildren_.clear();
    while (!components_.empty()) components_.pop_back();
}

std::unique_ptr<GameObject> GameObject::CreateTemplate(std::string name, bool rectTransform) {
    return std::unique_ptr<GameObject>(new GameObject(nullptr, std::move(name), rectTransform));
}

GameObject* GameObject::CreateChild(std::string childName, bool rectTransform) {
    auto child = std::unique_ptr<GameObject>(new GameObject(world_, std::move(childName), rectTransform));
    GameObject* raw = child.get();
    raw->transform_->parent_ = transform_;
    transform_->children_.push_back(raw->transform_);
    ownedChildren_.push_back(std::move(child));
    // Set after the constructor has attached the transform, so the child is still inactive at that
    // moment. Its own flag starts true, so the parent's state decides; in a template it stays
    // false.
    raw->activeInHierarchy_ = world_ && activeInHierarchy_;
    return raw;
}

void GameObject::SetLayerByName(std::string_view layerName) {
    int n = ProjectSettings::LayerNumber(layerName);
    if (n < 0) {
        Log::Error("unknown layer \"" + std::string(layerName) + "\" on " + name);
        return;
    }
    layer = n;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    if (!world_ || IsDestroying()) return;
    Transform* p = transform_->parent();
    bool parentActive = p ? p->gameObject()->activeInHierarchy_ : true;
    // Under an inactive parent the object is inactive in the hierarchy either way, so only its own
    // flag changes. A root counts as having an active parent.
    if (!parentActive) return;
    if (on) {
        world_->ActivateTree(this);
    } else {
        world_->DeactivateTree(this);
    }
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The back pointer and the list entry must be in place before the world is told, as the
    // component finds its object and world through them.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (world_) world_->OnComponentAttached(raw);
    return raw;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (type.category != TypeInfo::Category::Component || !type.create) {
        Log::Error("cannot add " + type.name + " to " + name + ": it is not a component type that can be made");
        return nullptr;
    }
    if (type.IsA(Transform::StaticType())) {
        Log::Error("cannot add a second transform to " + name);
        return nullptr;
    }
    Object* o = type.create();
    auto* c = dynamic_cast<Component*>(o);
    if (!c) {
        // create() returns a bare owning pointer, so an object of the wrong type has to be deleted
        // here.
        delete o;
        return nullptr;
    }
    return AttachComponent(std::unique_ptr<Component>(c));
}

// A component of a derived type matches as well, and the one added first wins. An unregistered
// type name gives null without an error line.
Component* GameObject::GetComponent(std::string_view typeName) const {
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t) return nullptr;
    for (const auto& c : components_)
        if (c->Type() && c->Type()->IsA(*t)) return c.get();
    return nullptr;
}

size_t GameObject::ChildCount() const { return transform_->children().size(); }
GameObject* GameObject::ChildObject(size_t i) const { return transform_->children()[i]->gameObject(); }
GameObject* GameObject::ParentObject() const {
    Transform* p = transform_->parent();
    return p ? p->gameObject() : nullptr;
}

void GameObject::Walk(const std::function<void(GameObject*)>& fn, bool includeInactive) {
    fn(this);
    // index loop: the callback may add children
    for (size_t i = 0; i < transform_->children().size(); ++i) {
        GameObject* child = transform_->children()[i]->gameObject();
        // An inactive child is skipped with its whole subtree, but the object the walk starts from
        // is visited whatever its flag. Testing the own flag makes this work in templates too.
        if (includeInactive || child->activeSelf_) child->Walk(fn, includeInactive);
    }
}
