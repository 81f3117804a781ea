// The mesh a scene object shows: its renderer draws this mesh and takes its box from it.
#pragma once
#include "platform/object/Component.h"
#include "platform/scene/Mesh.h"

class MeshFilter : public Component {
    SALON_TYPE(MeshFilter)
public:
    Ref<Mesh> mesh;
};
