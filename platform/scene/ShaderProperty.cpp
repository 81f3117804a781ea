/*
 * Interns property names as ids through a service of the current world, with a map from name to id
 * and a vector from id back to name.
 */
#include "platform/scene/ShaderProperty.h"

#include <unordered_map>
#include <vector>

#include "platform/object/World.h"

namespace {
class ShaderPropertyIds : public WorldService {
public:
    explicit ShaderPropertyIds(World&) {}
    int Id(std::string_view name) {
        auto it = ids_.find(std::string(name));
        if (it != ids_.end()) return it->second;
        // The next id is the count so far: the first name gets 0, the second 1. Names are not
        // removed, so an id keeps its meaning.
        int id = static_cast<int>(names_.size());
        names_.emplace_back(name);
        ids_.emplace(names_.back(), id);
        return id;
    }
    // The reference holds only until a new name is added, which may move the vector's strings.
    const std::string& Name(int id) const {
        static const std::string none;
        return id >= 0 && id < static_cast<int>(names_.size()) ? names_[id] : none;
    }

private:
    std::unordered_map<std::string, int> ids_;
    std::vector<std::string> names_;
};
}  // namespace

int Shader::PropertyToID(std::string_view name) {
    World* w = World::Current();
    if (!w || name.empty()) return -1;
    return w->Service<ShaderPropertyIds>().Id(name);
}

const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    World* w = World::Current();
    auto* ids = w ? w->FindService<ShaderPropertyIds>() : nullptr;
    return ids ? ids->Name(id) : none;
}
