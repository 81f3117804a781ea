/*
 * Holds one process-wide function pointer and forwards material queries to it, answering null
 * while it is unset.
 */
#include "platform/anim/RendererMaterial.h"

namespace {
RendererMaterial::Lookup g_lookup = nullptr;
}

namespace RendererMaterial {
void SetLookup(Lookup lookup) { g_lookup = lookup; }
Lookup CurrentLookup() { return g_lookup; }
Material* Of(GameObject* go) { return g_lookup && go ? g_lookup(go) : nullptr; }
}  // namespace RendererMaterial
