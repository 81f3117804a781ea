// Linked the ordinary way, the kit's and the engine's types are all there: content can name them.
#include <cstdio>

#include "platform/object/TypeInfo.h"
#include "platform/object/World.h"

int main() {
    World world;
    int missing = 0;
    for (const char* name : {"RegularMovingBody", "ShotTower", "HealthObject", "LevelUpdater", "MaterialAnimation",
                             "BlockHPBar", "MeshRenderer", "Rigidbody"})
        if (!TypeRegistry::Find(name)) {
            std::printf("unknown component type \"%s\"\n", name);
            ++missing;
        }
    std::printf("%s\n", missing ? "types missing" : "every type registered");
    return missing ? 1 : 0;
}
