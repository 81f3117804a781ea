// A content maker's binary files as the engine reads them: a glTF model (.glb, and .gltf text, its
// pictures through the PNG codec) from the resource store, and a sound clip's bytes (WAV in any
// layout, Ogg Vorbis). The first byte picks which.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/audio/ClipDecoder.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string root = (fuzz::QuietPlatform(), fuzz::Scratch() + "/Resources");
    if (size == 0) return 0;
    const uint8_t pick = data[0] % 3;
    ++data;
    --size;
    if (pick == 2) {
        std::vector<uint8_t> bytes(data, data + size);
        std::vector<int16_t> samples;
        std::string why;
        (void)DecodeClip(bytes, 22050, samples, why);
        return 0;
    }
    const char* file = pick == 0 ? "/Models/Fuzz.glb" : "/Models/Fuzz.gltf";
    fuzz::WriteFile(root + file, data, size);
    Resources::SetRoot(root);
    Resources::UnloadAll();
    if (Mesh* mesh = Resources::Load<Mesh>("Models/Fuzz")) (void)mesh->TriangleCount();
    (void)Resources::Load("Models/Fuzz#material0");
    fuzz::ForgetLog();
    return 0;
}
