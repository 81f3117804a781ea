// How animation curves and particle systems reach the material a scene object is drawn with: the
// renderer's own instance, never the shared asset. The rendering module installs the lookup;
// until it does (and in builds without one) there is none and material curves do nothing.
#pragma once

class GameObject;
class Material;

namespace RendererMaterial {
using Lookup = Material* (*)(GameObject* go);
void SetLookup(Lookup lookup);
Lookup CurrentLookup();
// The object's own drawing material, or null (no lookup installed, no renderer on the object).
Material* Of(GameObject* go);
}  // namespace RendererMaterial
