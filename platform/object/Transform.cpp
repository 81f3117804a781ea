/*
 * Keeps a tree of local positions, rotations and scales and derives world values by walking the
 * parent links on each call, so there is no cached pose to refresh after a change. World setters
 * convert their value into the parent's space and store only the local result. Re-parenting moves
 * ownership together with the links, since children_ holds plain pointers while the owning ones
 * sit in the parent's game object or, for a root, in the world.
 */
#include "platform/object/Transform.h"

#include <algorithm>
#include <vector>

#include "platform/base/Log.h"
#include "platform/object/Reflect.h"
#include "platform/object/World.h"

SALON_REGISTER(Transform, Component) {
    t.Field("localPosition", &Transform::localPosition_);
    t.Field("localRotation", &Transform::localRotation_);
    t.Field("localScale", &Transform::localScale_);
}

// Each level is defined on its parent's world values: position = parent position + parent
// rotation * (parent lossy scale * local position), rotation = parent rotation * local rotation,
// lossy scale = parent lossy scale * local scale. Composing from the root down does the same
// operations in the same order, so the results are the same to the bit, in one pass instead of
// one pass per level.
Transform::Pose Transform::WorldPose() const {
    constexpr int kInline = 32;
    const Transform* inlineChain[kInline];
    std::vector<const Transform*> deepChain;
    const Transform** chain = inlineChain;
    int n = 0;
    for (const Transform* t = this; t; t = t->parent_) {
        // Chains of up to 32 levels stay on the stack; the 33rd transform first copies those 32
        // into the vector, which then holds the whole chain contiguously.
        if (n == kInline && deepChain.empty()) deepChain.assign(inlineChain, inlineChain + kInline);
        if (n >= kInline) deepChain.push_back(t);
        else inlineChain[n] = t;
        ++n;
    }
    // Taken only after the walk, because push_back may move the vector's storage.
    if (!deepChain.empty()) chain = deepChain.data();
    const Transform* root = chain[n - 1];
    Pose pose{root->localPosition_, root->localRotation_, root->localScale_};
    for (int i = n - 2; i >= 0; --i) {
        const Transform* t = chain[i];
        // Position comes first because it needs the parent's rotation and scale, which the next
        // two lines overwrite. An unrotated parent at x 10 with scale 2 puts a child at local x 3
        // at 10 + 2 * 3 = 16.
        pose.position = pose.TransformPoint(t->localPosition_);
        pose.rotation = pose.rotation * t->localRotation_;
        pose.scale = Vector3::Scale(pose.scale, t->localScale_);
    }
    return pose;
}

Vector3 Transform::position() const { return parent_ ? WorldPose().position : localPosition_; }

Quaternion Transform::rotation() const { return parent_ ? WorldPose().rotation : localRotation_; }

Vector3 Transform::lossyScale() const { return parent_ ? WorldPose().scale : localScale_; }

Vector3 Transform::TransformPoint(Vector3 local) const { return WorldPose().TransformPoint(local); }

namespace {
// A near-zero scale yields 0 instead of a huge or infinite factor, so a flattened axis maps to 0.
float SafeInv(float v) { return std::fabs(v) < 1e-12f ? 0.f : 1.f / v; }
}  // namespace

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Pose pose = WorldPose();
    Vector3 s = pose.scale;
    // Undoes Pose::TransformPoint in reverse order: offset, rotation, then scale. With position
    // 10, scale 2 and no rotation, world x 16 gives (16 - 10) / 2 = 3.
    Vector3 p = pose.rotation.Inverse() * (world - pose.position);
    return {p.x * SafeInv(s.x), p.y * SafeInv(s.y), p.z * SafeInv(s.z)};
}

void Transform::SetPosition(Vector3 p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

void Transform::SetRotation(Quaternion q) {
    localRotation_ = (parent_ ? parent_->rotation().Inverse() * q : q).Normalized();
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    if (worldSpace) {
        SetPosition(position() + delta);
    } else {
        SetPosition(position() + rotation() * delta);
    }
}

void Transform::Rotate(Vector3 eulerDeg, bool worldSpace) {
    Quaternion r = Quaternion::Euler(eulerDeg);
    if (worldSpace) {
        // Multiplying on the left turns about the world axes; the right-hand product below turns
        // about the object's own axes.
        SetRotation(r * rotation());
    } else {
        localRotation_ = (localRotation_ * r).Normalized();
    }
}

void Transform::LookAt(Vector3 worldTarget, Vector3 up) {
    Vector3 dir = worldTarget - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is kept.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, up));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) {
        Log::Error("child index " + std::to_string(i) + " out of range on " + gameObject()->name);
        return nullptr;
    }
    return children_[static_cast<size_t>(i)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    // Each pass consumes one name: "Seat/Head" finds Seat among the children, then Head among
    // Seat's. The first match is final, so a later sibling with the same name is not tried. An
    // empty path returns this transform.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    // A root has no parent list, so its index is its place among the world's roots.
    if (World* w = world()) {
        const auto& roots = w->roots();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == gameObject()) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sibs = parent_->children_;
    auto it = std::find(sibs.begin(), sibs.end(), this);
    if (it == sibs.end()) return;
    sibs.erase(it);
    // Clamped after the erase, so the size counts only the other siblings and the largest index
    // appends: with 4 children, index 9 becomes 3. SetAsLastSibling relies on this.
    index = std::clamp(index, 0, static_cast<int>(sibs.size()));
    sibs.insert(sibs.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as a child of itself, so SetParent also refuses to make an object its own
// parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    GameObject* go = gameObject();
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("cannot make " + go->name + " a child of its own descendant " + newParent->gameObject()->name);
        return;
    }
    World* w = go->world();
    if ((newParent && newParent->gameObject()->world() != w)) {
        Log::Error("cannot move " + go->name + " between a template and the scene");
        return;
    }
    // Read before any link changes, because these values are composed through the old parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    bool wasActive = go->activeInHierarchy();

    // take ownership out of the old place
    std::unique_ptr<GameObject> owned;
    if (parent_) {
        auto& own = parent_->gameObject()->ownedChildren_;
        for (auto it = own.begin(); it != own.end(); ++it)
            if (it->get() == go) {
                owned = std::move(*it);
                own.erase(it);
                break;
            }
        parent_->children_.erase(std::find(parent_->children_.begin(), parent_->children_.end(), this));
    } else if (w) {
        owned = w->DetachRoot(go);
    }
    if (!owned) {
        Log::Error("cannot re-parent the template root " + go->name);
        return;
    }

    parent_ = newParent;
    if (newParent) {
        newParent->gameObject()->ownedChildren_.push_back(std::move(owned));
        newParent->children_.push_back(this);
    } else {
        w->AddRoot(std::move(owned));
    }

    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
        // World scale 6 under a parent scale of 2 becomes local 3, axis by axis.
        localScale_ = {ws.x * SafeInv(ps.x), ws.y * SafeInv(ps.y), ws.z * SafeInv(ps.z)};
    }

    if (!w) return;
    // The object's own flag is unchanged, but the new parent can alter the effective state; the
    // world is called only when that state flips, such as an active object moved under an inactive
    // one.
    bool nowActive = go->activeSelf() && (parent_ ? parent_->gameObject()->activeInHierarchy() : true);
    if (nowActive && !wasActive) w->ActivateTree(go);
    if (!nowActive && wasActive) w->DeactivateTree(go);
}
