/*
 * Exposes the mesh reference to content under the name "mesh".
 */
#include "platform/render/MeshFilter.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(MeshFilter, Component) { t.Field("mesh", &MeshFilter::mesh); }
