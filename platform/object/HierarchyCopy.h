// The deep copy behind instantiation and template cloning: first every object and component of the
// source hierarchy is made (components with default fields), then every field is copied with
// references into the source remapped to the copies, then the own-active flags are set, so that
// nothing activates while the copy is half built. The copy's root is built detached (a template,
// or an object of a world not yet active in the hierarchy).
#pragma once
#include <utility>
#include <vector>

class CloneMap;
class Component;
class GameObject;
class Transform;

namespace HierarchyCopy {
using Pairs = std::vector<std::pair<const Component*, Component*>>;

bool IsRect(const Transform* t);
// Makes the objects and components below `src` in `dst`, recording source -> copy in `map` and
// the component pairs whose fields are still to copy.
void CloneTree(const GameObject& src, GameObject* dst, CloneMap& map, Pairs& pairs);
void CopyAllFields(const Pairs& pairs, const CloneMap& map);
void CopyActiveFlags(const GameObject& src, GameObject* dst);
}  // namespace HierarchyCopy
