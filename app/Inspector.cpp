/*
 * Draws a Dear ImGui window over the running game and writes edits made there back into the live
 * objects. Open sets up the ImGui context with its SDL and OpenGL backends and hangs two callbacks
 * on the window and the driver: Filter decides which events are kept from the game, and Draw
 * builds the sections one after another. The sections share one selected object: the screen stack
 * and the scene tree set it, and Selected shows it and hands its fields to Field. In a build
 * without Dear ImGui, Open gives null and a reason.
 */
#include "app/Inspector.h"

#include "runner/FrameDriver.h"

#if SALON_HAS_IMGUI
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kit/ui/PanelManager.h"
#include "platform/base/Json.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/TypeInfo.h"
#include "platform/object/World.h"
#include "platform/tween/TweenEngine.h"
#include "platform/window/GameWindow.h"

namespace {
constexpr SDL_Keycode kToggleKey = SDLK_F1;
}

struct Inspector::Impl {
    // The destructor writes to both the driver and the window, so they must outlive this object.
    FrameDriver& driver;
    GameWindow& window;
    ImGuiContext* context = nullptr;
    bool visible = false;
    Ref<GameObject> selected;
    std::string lastRejected;  // the field and value the registry refused last, offered once
    char find[64] = {};  // the scene tree's filter

    Impl(FrameDriver& d, GameWindow& w) : driver(d), window(w) {}

    ~Impl() {
        if (!context) return;
        // The order matters. The callbacks point at this object and go first; then the context is
        // made current, because the backends shut down for whichever context is current; it is
        // destroyed last, once the backends have let go of it.
        window.eventFilter = nullptr;
        driver.afterDraw = nullptr;
        ImGui::SetCurrentContext(context);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(context);
    }

    // True keeps the event from the game: the toggle key, and what the overlay took.
    bool Filter(const SDL_Event& e) {
        // Key repeats are swallowed but do not toggle, or holding the key would make the window
        // flicker. The release is swallowed below as well, so that the game sees neither half of
        // the press.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == kToggleKey) {
            if (!e.key.repeat) visible = !visible;
            return true;
        }
        if (e.type == SDL_KEYUP && e.key.keysym.sym == kToggleKey) return true;
        if (!visible) return false;
        ImGui::SetCurrentContext(context);
        // ImGui works its capture flags out in NewFrame, so the answers below rest on the last
        // frame built: a press on the window is kept from the game because the pointer was already
        // over it then.
        ImGui_ImplSDL2_ProcessEvent(&e);
        const ImGuiIO& io = ImGui::GetIO();
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
            case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
            default: return false;
        }
    }

    void Draw() {
        // Leaves before NewFrame, so a hidden inspector starts no ImGui frame; past this point
        // NewFrame and Render must come as a pair.
        if (!visible) return;
        ImGui::SetCurrentContext(context);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        const ImVec2 screen = ImGui::GetIO().DisplaySize;
        ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
        // Eight pixels stay free on each side: a screen 320 wide gives a window 304 wide, one 1280
        // wide gives the full 400. FirstUseEver leaves a window that the user has moved or sized
        // as it is.
        ImGui::SetNextWindowSize(ImVec2(std::fmin(400.f, screen.x - 16), screen.y - 16),
                                 ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowBgAlpha(0.88f);
        // Begin returns false while the window is collapsed, which skips the sections; End is
        // called either way, as ImGui requires.
        if (ImGui::Begin("Inspector (F1)")) {
            Frames();
            Screens();
            Tweens();
            Scene();
            Selected();
        }
        ImGui::End();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }

    void Frames() {
        if (!ImGui::CollapsingHeader("Frames", ImGuiTreeNodeFlags_DefaultOpen)) return;
        const FrameStats& s = driver.stats();
        char overlay[96];
        std::snprintf(overlay, sizeof overlay, "p50 %.2f  p99 %.2f  max %.2f ms", s.PercentileMs(0.5), s.PercentileMs(0.99),
                      s.MaxMs());
        // PlotLines starts reading at recentOffset and wraps round at the end of the array.
        // FLT_MAX as the upper bound leaves the top of the scale to the plotted values.
        ImGui::PlotLines("frame ms", s.recentMs(), FrameStats::kRecent, s.recentOffset(), overlay, 0, FLT_MAX,
                         ImVec2(0, 50));
        std::snprintf(overlay, sizeof overlay, "last %d  max %d", s.lastDrawCalls(), s.maxDrawCalls());
        ImGui::PlotLines("draw calls", s.recentDrawCalls(), FrameStats::kRecent, s.recentOffset(), overlay, 0, FLT_MAX,
                         ImVec2(0, 40));
        World& w = driver.world();
        ImGui::Text("frame %d  game time %.1f s  time scale %.2f", w.frameCount, w.unscaledTime, w.timeScale);
    }

    void Screens() {
        if (!ImGui::CollapsingHeader("Screen stack", ImGuiTreeNodeFlags_DefaultOpen)) return;
        PanelManager& panels = PanelManager::Instance();
        if (panels.panels.empty()) ImGui::TextDisabled("(empty)");
        GameObject* top = panels.CurrentPanel();
        // Walks from the last panel to the first. Comparing before the decrement lets the unsigned
        // index stop at zero, and an empty stack runs no turn. Entries whose Get gives null are
        // passed over.
        for (size_t i = panels.panels.size(); i-- > 0;) {
            GameObject* p = panels.panels[i].Get();
            if (!p) continue;
            ImGui::PushID(p);
            if (ImGui::Selectable(p->name.c_str(), selected.Get() == p)) selected = p;
            if (p == top) {
                ImGui::SameLine();
                ImGui::TextDisabled("(top)");
            }
            ImGui::PopID();
        }
    }

    void Tweens() {
        TweenEngine* engine = driver.world().FindService<TweenEngine>();
        char title[64];
        // ImGui takes the ID from the part after "###", so the header stays open or shut while the
        // counts in its title change.
        std::snprintf(title, sizeof title, "Tweens: %d alive, %d playing###tweens", engine ? engine->AliveCount() : 0,
                      engine ? engine->PlayingCount() : 0);
        if (!ImGui::CollapsingHeader(title) || !engine) return;
        if (!ImGui::BeginTable("tweens", 4, ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingStretchProp,
                               ImVec2(0, 150)))
            return;
        ImGui::TableSetupColumn("kind");
        ImGui::TableSetupColumn("target");
        ImGui::TableSetupColumn("at / of s");
        ImGui::TableSetupColumn("");
        ImGui::TableHeadersRow();
        engine->ForEachRoot([](const TweenEngine::RootView& v) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            if (v.sequence) ImGui::Text("sequence (%d)", v.items);
            else ImGui::TextUnformatted(v.kind);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(v.target.empty() ? "(none)" : v.target.c_str());
            ImGui::TableNextColumn();
            if (std::isinf(v.span)) ImGui::Text("%.2f / loops", v.position);
            else ImGui::Text("%.2f / %.2f", v.position, v.span);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(v.playing ? "playing" : "paused");
        });
        ImGui::EndTable();
    }

    void Node(GameObject* go) {
        const int children = go->transform()->childCount();
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
        // A node without children pushes nothing on ImGui's tree stack, so it must not pop either;
        // hence the test for children beside the one for open further down.
        if (children == 0) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
        if (selected.Get() == go) flags |= ImGuiTreeNodeFlags_Selected;
        // The push here and the pop below hang on the same test, so the object's active state must
        // not change between them.
        if (!go->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_TextDisabled]);
        bool open = ImGui::TreeNodeEx(go, flags, "%s", go->name.c_str());
        if (!go->activeInHierarchy()) ImGui::PopStyleColor();
        // A click on the arrow opens or closes the node without selecting it.
        if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected = go;
        if (open && children > 0) {
            for (Transform* child : go->transform()->children())
                if (child && child->gameObject()) Node(child->gameObject());
            ImGui::TreePop();
        }
    }

    void Scene() {
        if (!ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen)) return;
        ImGui::InputTextWithHint("##find", "find by name or component type", find, sizeof find);
        ImGui::BeginChild("tree", ImVec2(0, 190), true);
        if (find[0] == '\0') {
            for (const auto& root : driver.world().roots()) Node(root.get());
        } else {
            // every object whose name or a component's type holds the text, as one flat list
            std::string needle = Lower(find);
            driver.world().ForEachObject([&](GameObject* go) {
                if (!Matches(go, needle)) return;
                ImGui::PushID(go);
                if (ImGui::Selectable(go->name.c_str(), selected.Get() == go)) selected = go;
                if (!go->activeInHierarchy()) {
                    ImGui::SameLine();
                    ImGui::TextDisabled("(inactive)");
                }
                ImGui::PopID();
            });
        }
        ImGui::EndChild();
    }

    static std::string Lower(std::string text) {
        // The cast to unsigned char comes first because tolower is undefined for negative values,
        // which bytes above 127 can be in a plain char.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    // One registered field: flags, numbers, vectors and texts are written back through the registry
    // as they are edited (a text that is no number yet writes nothing).
    void Field(Component* c, const FieldInfo& f) {
        if (!f.save) return;
        JsonValue value;
        // The field is read through its own save function, and the kind of JSON value that comes
        // out picks the widget.
        f.save(c, value);
        ImGui::PushID(f.name.c_str());
        bool changed = false;
        JsonValue next;
        // references are shown, never written: their saved text is a name, not a reference
        const bool editable = f.load && !f.reference;
        // A field that cannot be edited counts as Null here, which sends it to the default branch
        // and its plain text line.
        switch (editable ? value.kind() : JsonValue::Kind::Null) {
            case JsonValue::Kind::Bool: {
                bool b = value.AsBool();
                if (ImGui::Checkbox(f.name.c_str(), &b)) next = JsonValue::MakeBool(b), changed = true;
                break;
            }
            case JsonValue::Kind::Number: {
                double d = value.AsNumber();
                if (ImGui::InputDouble(f.name.c_str(), &d, 0, 0, "%.6g"))
                    next = JsonValue::MakeNumber(d), changed = true;
                break;
            }
            case JsonValue::Kind::String: {
                char buf[512];
                std::snprintf(buf, sizeof buf, "%s", value.AsString().c_str());
                if (ImGui::InputText(f.name.c_str(), buf, sizeof buf))
                    next = JsonValue::MakeString(buf), changed = true;
                break;
            }
            case JsonValue::Kind::Array:
                if (IsVector(value)) {
                    changed = Vector(f, value, next);
                    break;
                }
                [[fallthrough]];
            default: {
                // a reference by the object it points at (a component by its object and type)
                std::string text = f.reference && value.IsString() ? value.AsString()
                                   : f.reference && value.IsNull() ? "none"
                                                                   : value.Dump();
                if (text.size() > 160) text = text.substr(0, 157) + "...";
                ImGui::TextDisabled("%s", f.name.c_str());
                ImGui::SameLine();
                ImGui::TextWrapped("%s", text.c_str());
            }
        }
        // A value the field refused is not offered again while it stays as typed: one log line
        // per rejected value, not one a frame or a keystroke.
        const std::string attempt = changed ? std::to_string(reinterpret_cast<uintptr_t>(c)) + "/" + f.name + "=" + next.Dump() : "";
        if (changed && attempt == lastRejected) changed = false;
        if (changed) {
            LoadContext ctx;
            ctx.file = "inspector";
            ctx.resolve = [](const JsonValue&, std::string& why) -> Object* {
                why = "the inspector sets no references";
                return nullptr;
            };
            // Type() is not null here: Selected calls Field only for components that have a type.
            ctx.path = {c->Type()->name, f.name};
            f.load(c, next, ctx);  // a value the field cannot hold is refused there, with its log line
            // An accepted value clears the memory, so a value refused before it is offered to the
            // field again when typed anew.
            lastRejected = ctx.errors > 0 ? attempt : std::string();
        }
        ImGui::PopID();
    }

    // A vector or colour (two to four numbers) edited as one row; true when a value changed.
    static bool IsVector(const JsonValue& value) {
        // Expects an array: [1, 2, 3] passes, while [1, "a"] and a list of five numbers do not and
        // are shown as text.
        if (value.Size() < 2 || value.Size() > 4) return false;
        for (const JsonValue& item : value.Items())
            if (!item.IsNumber()) return false;
        return true;
    }
    static bool Vector(const FieldInfo& f, const JsonValue& value, JsonValue& next) {
        const size_t n = value.Size();
        // Four slots are enough because Field calls this only after IsVector has limited the size
        // to four.
        double v[4] = {};
        for (size_t i = 0; i < n; ++i) v[i] = value[i].AsNumber();
        if (!ImGui::InputScalarN(f.name.c_str(), ImGuiDataType_Double, v, static_cast<int>(n), nullptr, nullptr, "%.4g"))
            return false;
        // The whole array is rebuilt even when one number changed, since the field loads its value
        // as one piece.
        next = JsonValue::MakeArray();
        for (size_t i = 0; i < n; ++i) next.Push(JsonValue::MakeNumber(v[i]));
        return true;
    }

    // Whether the find text names the object or one of its components' types.
    static bool Matches(GameObject* go, const std::string& needle) {
        // The needle must already be in lower case, as only the names are lowered here.
        if (Lower(go->name).find(needle) != std::string::npos) return true;
        for (const auto& c : go->components())
            if (c->Type() && Lower(c->Type()->name).find(needle) != std::string::npos) return true;
        return false;
    }

    void Selected() {
        GameObject* go = selected.Get();
        if (!ImGui::CollapsingHeader("Selected", ImGuiTreeNodeFlags_DefaultOpen)) return;
        if (!go) {
            ImGui::TextDisabled("click an object in the scene tree");
            return;
        }
        bool active = go->activeSelf();
        // The box shows and sets the object's own flag, so it can be ticked while an inactive
        // parent keeps the object grey in the tree.
        if (ImGui::Checkbox(go->name.c_str(), &active)) go->SetActive(active);
        for (const auto& comp : go->components()) {
            Component* c = comp.get();
            const TypeInfo* type = c->Type();
            // The component nodes all use the same label, so the address is what keeps their IDs,
            // and those of their fields, apart.
            ImGui::PushID(c);
            if (ImGui::TreeNodeEx("component", ImGuiTreeNodeFlags_DefaultOpen, "%s", type ? type->name.c_str() : "?")) {
                // The inputs take what the longest label leaves, so that no label is clipped in a
                // narrow window (540 pixels wide and less).
                float label = 0;
                if (type) type->ForEachField([&](const FieldInfo& f) { label = std::max(label, ImGui::CalcTextSize(f.name.c_str()).x); });
                // A negative width leaves that many pixels free on the right for the label, at
                // most 60% of the row. With 300 pixels, a spacing of 4 and a longest label of 100
                // the inputs get 192; a label of 250 is held to 180 and leaves them 120.
                ImGui::PushItemWidth(-std::min(label + ImGui::GetStyle().ItemInnerSpacing.x * 2,
                                               ImGui::GetContentRegionAvail().x * 0.6f));
                if (type) type->ForEachField([&](const FieldInfo& f) { Field(c, f); });
                ImGui::PopItemWidth();
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
    }
};

std::unique_ptr<Inspector> Inspector::Open(FrameDriver& driver, std::string& why) {
    GameWindow* window = driver.window();
    if (!window || !window->NativeWindow()) {
        why = "the inspector needs a window";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(driver, *window);
    IMGUI_CHECKVERSION();
    impl->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(impl->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no layout file written where the program happens to run
    io.FontGlobalScale = 1.0f;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window->NativeWindow()), window->NativeContext()) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        why = "Dear ImGui could not be set up on this window";
        return nullptr;
    }
    // The callbacks keep this bare address. It stays valid when the unique_ptr moves into the
    // Inspector, because the Impl itself does not move.
    Impl* raw = impl.get();
    window->eventFilter = [raw](const void* e) { return raw->Filter(*static_cast<const SDL_Event*>(e)); };
    driver.afterDraw = [raw] { raw->Draw(); };
    return std::unique_ptr<Inspector>(new Inspector(std::move(impl)));
}

bool Inspector::visible() const { return impl_->visible; }
void Inspector::SetVisible(bool on) { impl_->visible = on; }

#else  // built without Dear ImGui

// A complete type is needed even when it is empty: the unique_ptr to Impl cannot be destroyed
// through a mere declaration.
struct Inspector::Impl {};

std::unique_ptr<Inspector> Inspector::Open(FrameDriver&, std::string& why) {
    why = "this program was built without Dear ImGui (libimgui-dev)";
    return nullptr;
}

bool Inspector::visible() const { return false; }
void Inspector::SetVisible(bool) {}

#endif

Inspector::Inspector(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Inspector::~Inspector() = default;
