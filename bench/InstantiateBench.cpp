// Instantiating a 200-object template (a mesh filter and a renderer on each object, references
// between them) into a world and destroying it again; and building the same template from JSON.
// Reported per instantiation and per object.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/SceneLoader.h"

namespace {
// The per-object figures divide by this, so both builders below have to end with exactly this many
// objects.
constexpr int kObjects = 200;

// Root, 10 groups, 189 leaves below them: 200 objects, each with two components.
std::unique_ptr<GameObject> MakeTemplate(Material* shared) {
    auto root = GameObject::CreateTemplate("Salon");
    int made = 1;
    // Every object gets the same material pointer, and the template does not own it: the caller
    // keeps the material alive.
    auto dress = [&](GameObject* go) {
        go->AddComponent<MeshFilter>()->mesh = Mesh::Builtin("Cube");
        go->AddComponent<MeshRenderer>()->SetSharedMaterials({shared});
    };
    dress(root.get());
    for (int g = 0; g < 10; ++g) {
        GameObject* group = root->CreateChild("Group" + std::to_string(g));
        dress(group);
        ++made;
        group->transform()->SetLocalPosition({static_cast<float>(g), 0, 0});
        // The total cuts short only the last group: the root and nine full groups of 1 + 19 make
        // 181, the tenth group is number 182, and 18 leaves bring it to 200.
        for (int i = 0; made < kObjects && i < 19; ++i, ++made) {
            GameObject* leaf = group->CreateChild("Leaf" + std::to_string(i));
            dress(leaf);
            leaf->transform()->SetLocalPosition({0, static_cast<float>(i) * 0.1f, 0});
        }
    }
    return root;
}

int CountObjects(GameObject& go) {
    int n = 0;
    go.Walk([&](GameObject*) { ++n; });
    return n;
}

void BM_InstantiateAndDestroy200(benchmark::State& state) {
    Log::SetConsole(false);
    // Declared before the template and the world, so it is destroyed after both of them.
    Material shared;
    auto tpl = MakeTemplate(&shared);
    World world;
    WorldScope scope{world};
    double instantiateSeconds = 0, destroySeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        GameObject* copy = world.Instantiate(*tpl);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(copy);
        world.Destroy(copy);
        world.Step(1.f / 60.f);  // destruction is deferred to the end of the frame
        // Taken after the step, so the destroy figure holds a whole frame of the world, not just
        // the removal of the copy.
        auto t2 = std::chrono::steady_clock::now();
        instantiateSeconds += std::chrono::duration<double>(t1 - t0).count();
        destroySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    // Counted by walking the template rather than taken from the constant, so a change to the
    // tree's shape shows in the report.
    state.counters["objects"] = CountObjects(*tpl);
    // Means over the iterations: 0.05 s in 1,000 iterations gives 50 us per instantiation, and
    // over 200 objects 250 ns each.
    state.counters["instantiate_us"] = instantiateSeconds / n * 1e6;
    state.counters["destroy_us"] = destroySeconds / n * 1e6;
    state.counters["instantiate_ns_per_object"] = instantiateSeconds / n / kObjects * 1e9;
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_InstantiateAndDestroy200)->Unit(benchmark::kMicrosecond);

// The same shape as a template file, with an internal reference on every leaf.
std::string TemplateJson() {
    std::string s = R"({"name": "Salon", "components": [{"type": "MeshFilter", "mesh": {"asset": "Cube"}}], "children": [)";
    // Counts as MakeTemplate does, root first and with the same loop bounds; change the two
    // together or the results stop being comparable.
    int made = 1;
    for (int g = 0; g < 10; ++g) {
        // A comma goes before each element but the first, since JSON allows none after the last.
        s += g ? "," : "";
        s += R"({"name": "Group)" + std::to_string(g) + R"(", "components": [{"type": "MeshFilter", "mesh": {"asset": "Cube"}}, {"type": "MeshRenderer"}], "children": [)";
        ++made;
        for (int i = 0; made < kObjects && i < 19; ++i, ++made) {
            s += i ? "," : "";
            s += R"({"name": "Leaf)" + std::to_string(i) + R"(", "transform": {"localPosition": [0, 1, 0]}, "components": [)"
                 R"({"type": "MeshFilter", "mesh": {"asset": "Cube"}}, {"type": "MeshRenderer"}]})";
        }
        // Closes the group's child array and then the group; the return does the same for the
        // root.
        s += "]}";
    }
    return s + "]}";
}

void BM_BuildTemplateFromJson200(benchmark::State& state) {
    Log::SetConsole(false);
    JsonValue json;
    std::string error;
    std::string text = TemplateJson();
    // Parsed once ahead of the timed loop, so the figure covers building objects from a ready JSON
    // tree and not reading text.
    if (!ParseJson(text, json, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        // The template is freed at the end of each pass, so its destruction is timed along with
        // the building.
        std::unique_ptr<GameObject> tpl = SceneLoader::BuildTemplate(json, "bench.json", "Salon");
        benchmark::DoNotOptimize(tpl.get());
    }
    state.counters["objects"] = kObjects;
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_BuildTemplateFromJson200)->Unit(benchmark::kMicrosecond);
}  // namespace
