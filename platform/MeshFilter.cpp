/*
 * Registers the component's mesh reference as a field named "mesh".
 */
#include "platform/MeshFilter.h"

#include "platform/Reflect.h"

SALON_REGISTER(MeshFilter, Component) { t.Field("mesh", &MeshFilter::mesh); }
