// One drawn frame of a scene of about fifty lit objects under one camera and a canvas of images
// and labels, offscreen at the window's size. BM_DrawFrame is what the program spends issuing the
// frame (it does not wait for the GPU); BM_DrawFrameAndReadBack waits for the finished picture,
// so with Mesa's software rasteriser its real time includes the rasterising.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/App.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Texture2D.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/window/GameWindow.h"

namespace {
// Both anchors and the pivot are set to one point, so size is the element's own size rather than a
// stretch, and pos is its offset from that point of the parent. "Top" at {0.5, 1} hangs from the
// middle of the canvas's upper edge.
RectTransform* Ui(World& w, Transform* parent, const char* name, Vector2 anchor, Vector2 size, Vector2 pos) {
    GameObject* go = w.CreateGameObject(name, parent, true);
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return rt;
}

// Four seats of a dozen parts each, a floor, a light, a top bar with a counter and four buttons.
void BuildScene(World& w, std::vector<std::unique_ptr<Material>>& materials) {
    GameObject* camera = w.CreateGameObject("Main Camera");
    camera->tag = "MainCamera";
    camera->transform()->SetPosition({0, 5, -10});
    camera->transform()->SetEulerAngles({25, 0, 0});
    camera->AddComponent<Camera>();
    w.CreateGameObject("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, -30, 0});
    const char* shapes[] = {"Cube", "Sphere", "Cylinder", "Capsule"};
    for (int i = 0; i < 48; ++i) {
        materials.push_back(std::make_unique<Material>());
        // Over the 48 parts red climbs from 0.2 to 0.905 while blue falls from 0.9 to 0.195. Every
        // sixth part has alpha 0.6, which makes 8 translucent ones.
        materials.back()->SetColor(Color(0.2f + 0.015f * i, 0.5f, 0.9f - 0.015f * i, i % 6 == 0 ? 0.6f : 1.f));
        GameObject* go = w.CreateGameObject("Part");
        // The integer divisions lay out the grid: four columns, three heights, and a new seat
        // every 12 parts. Part 17 lands in column 1, height 1, seat 1, which is {-1, 0.5, 0.5}.
        go->transform()->SetPosition({-3.f + (i % 4) * 2.f, 0.5f * static_cast<float>(i / 4 % 3), 0.5f * (i / 12)});
        go->transform()->SetLocalScale({0.6f, 0.6f, 0.6f});
        go->AddComponent<MeshFilter>()->mesh = Mesh::Builtin(shapes[i % 4]);
        // The renderer is given a raw pointer; holding the materials by unique_ptr keeps their
        // addresses fixed while the vector grows.
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(materials.back().get());
    }
    GameObject* canvas = w.CreateGameObject("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>();
    RectTransform* bar = Ui(w, canvas->transform(), "Top", {0.5f, 1}, {1000, 160}, {0, -30});
    bar->gameObject()->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    Ui(w, bar, "Gold", {0.5f, 0.5f}, {900, 140}, {})->gameObject()->AddComponent<TextLabel>()->text = "1.25M";
    for (int i = 0; i < 4; ++i) {
        // A step of 262 with buttons 240 wide leaves gaps of 22: they start at 30, 292, 554 and
        // 816.
        RectTransform* b = Ui(w, canvas->transform(), "Button", {0, 0}, {240, 240}, {30 + i * 262.f, 40});
        b->gameObject()->AddComponent<Image>();
        Ui(w, b, "Price", {0.5f, 0.5f}, {240, 240}, {})->gameObject()->AddComponent<TextLabel>()->text = "2.5K";
    }
}
}  // namespace

static void DrawFrames(benchmark::State& state, bool readBack) {
    App::SetDebugBuild(false);
    Prefs::SetCurrent(MakeMemoryPrefStore());
    GameWindow window;
    WindowOptions offscreen;
    offscreen.offscreen = true;
    if (!window.Open(offscreen)) {
        state.SkipWithError("no offscreen OpenGL 3.3 context");
        return;
    }
    // Made after Open has succeeded, because it needs the window's OpenGL context. Being declared
    // later, it is also destroyed before the window.
    SceneRenderer renderer;
    if (!renderer.ok()) {
        state.SkipWithError("the renderer could not be set up");
        return;
    }
    World world;
    WorldScope scope{world};
    world.input().screenSize = {540, 960};
    std::vector<std::unique_ptr<Material>> materials;
    BuildScene(world, materials);
    // The world is stepped here and not in the loop, so the measured frames draw one unchanging
    // scene and no game update is timed.
    world.Step(1.f / 60.f);
    renderer.Draw(world, 540, 960);  // uploads
    Texture2D picture;
    for (auto _ : state) {
        renderer.Draw(world, 540, 960);
        // One Texture2D serves every iteration, so the picture object itself is not built anew per
        // frame.
        if (readBack) renderer.ReadPixels(picture);
    }
    // Read once after the loop; as the scene does not change, the last frame's figures stand for
    // the others.
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["meshes"] = renderer.stats().meshes;
}
static void BM_DrawFrame(benchmark::State& state) { DrawFrames(state, false); }
static void BM_DrawFrameAndReadBack(benchmark::State& state) { DrawFrames(state, true); }
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond);
// Real time is used because rasterising may run on the driver's own threads, which this thread's
// CPU time would miss.
BENCHMARK(BM_DrawFrameAndReadBack)->Unit(benchmark::kMicrosecond)->UseRealTime();
