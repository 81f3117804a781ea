// The pile of cut hair beside a seat: fades in and grows after each cut of a guest that wears all
// of its hair. It has no upper size.
#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

class GameObject;

class HairHeap : public Component {
    SALON_TYPE(HairHeap)
public:
    std::vector<Ref<GameObject>> hairHeapList;  // each with a renderer whose main colour fades

    void ShowHairHeap();
    // Each part's own material made at load (its first showing would make it): showing the heap
    // later allocates nothing.
    void Prepare();
    void AddHairScale();
};
