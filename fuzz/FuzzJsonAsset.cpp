// JSON assets end to end: parse, a scene into a world, a template built, cloned and placed.
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/base/Json.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (fuzz::QuietPlatform(), true);
    (void)ready;
    // Text that does not parse ends the run here, before a world is built.
    JsonValue json;
    std::string error;
    if (!ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), json, error)) return 0;
    {
        // The inner block destroys the world before ForgetLog, so lines logged during teardown are
        // cleared too.
        World world;
        WorldScope scope{world};
        // An "objects" key selects the scene path; other JSON is treated as a template.
        if (json.Has("objects")) {
            SceneLoader::LoadSceneJson(world, json, "Scenes/Fuzz.json");
        } else {
            std::unique_ptr<GameObject> tpl = SceneLoader::BuildTemplate(json, "Templates/Fuzz.json", "Fuzz");
            if (tpl) {
                std::unique_ptr<GameObject> copy = SceneLoader::CloneTemplate(*tpl);
                // When cloning gives null, the template itself is placed.
                world.Instantiate(copy ? *copy : *tpl);
            }
        }
        // One frame of a sixtieth of a second runs the world with whatever was loaded.
        world.Step(1.f / 60.f);
        (void)json.Dump();
    }
    fuzz::ForgetLog();
    return 0;
}
