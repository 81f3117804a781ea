// How the resource store reads a template file (a scene object without "type"). The store declares
// what it needs here and the scene loader provides it, so the store never includes the loader: the
// loader is built on the store (asset references, placed templates), not the other way round.
#pragma once
#include <functional>
#include <memory>
#include <string>

class GameObject;
class JsonValue;

namespace TemplateReader {
// A template built from a scene object's JSON (SceneLoader::BuildTemplate); `onBuilt` sees the tree
// before its references are resolved, so a template that refers into itself finds its own objects.
std::unique_ptr<GameObject> Read(const JsonValue& json, const std::string& file, const std::string& defaultName,
                                 const std::function<void(GameObject*)>& onBuilt);
}  // namespace TemplateReader
