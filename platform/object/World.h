// The world: the running scene's objects, the frame loop and the engine services of one run.
// The current world is per thread: the innermost WorldScope entered on the thread (Step, loading,
// hooks the world runs, a test's harness). The game code reaches it through the static fronts
// (Time, Input, Random, the managers' Instance) and through its objects. A destroyed world is never
// current, and two worlds may step on two threads.
//
// One frame (Step):
//   1 input  2 UI pointer events  3 physics  4 Start hooks  5 Update  6 due timed invocations and
//   routines (and the main-thread dispatcher)  7 tweens  8 animators  9 LateUpdate, then the
//   end-of-late resets  10 render, then deferred destruction.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/object/Input.h"
#include "platform/object/Object.h"
#include "platform/object/Random.h"
#include "platform/object/Routine.h"

class Component;
class GameObject;
class Object;
class Transform;
struct MethodInfo;

enum class FramePhase { Input, UIEvents, Physics, Tweens, Animators, LateReset, Render, Count };

// A per-world engine service (tween engine, physics, event system): made on first use, destroyed
// with the world.
class WorldService {
public:
    virtual ~WorldService() = default;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the innermost scope entered on this thread, or null.
    static World* Current();
    // Current(), for code that cannot do without a world: with none, an assertion fails in builds
    // with assertions, and otherwise one error line names `who` (and the answer is null).
    static World* Require(const char* who);
    static World* Require(const std::type_info& kind) {  // names the kind asked for
        if (World* w = Current()) return w;  // inline: every manager's Instance() asks
        return NoneCurrent(kind);
    }
    // Require(kind), for a service that needs a world to be made in: with none (after the error),
    // a new empty world that nobody else sees, kept until the thread ends.
    static World& RequireOrThrowaway(const std::type_info& kind);

    // Objects
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr, bool rectTransform = false);
    // Deep-copies `source` (a template or a live object) with every component. References that point
    // inside the source hierarchy are remapped to the copies; others stay.
    GameObject* Instantiate(const GameObject& source, Transform* parent = nullptr, bool worldPositionStays = false);
    void Destroy(Object* obj);
    void DontDestroyOnLoad(GameObject* go) ;
    // Destroys every root object not marked to survive scene changes (at the end of the frame).
    void UnloadScene();

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // First active object with that name (a path "A/B" looks below the root A).
    GameObject* Find(std::string_view nameOrPath) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    void ForEachObject(const std::function<void(GameObject*)>& fn) const;

    // Frame loop
    void Step(float dt);
    void RunFrames(int frames, float dt);
    void RunSeconds(double seconds, float dt);
    void Quit();

    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
    double time = 0, unscaledTime = 0;
    int frameCount = 0;
    // The phase being run, for code that asks whether a step is in progress.
    bool InFrame() const { return inFrame_; }

    InputState& input() { return input_; }
    RandomSource& random() { return random_; }

    // Systems of the engine's own modules, run at their phase of each frame.
    using SystemFn = std::function<void(World&)>;
    void AddSystem(FramePhase phase, SystemFn fn);
    // Called at the end of every frame's late phase.
    void AddEndOfLateReset(std::function<void()> fn);
    // Has `c`'s BeforeDraw run each time the world is drawn, until `c` is destroyed (once per
    // component: its Awake asks). The renderer runs them (RunBeforeDraw) just before it draws.
    void DrawHook(Component* c);
    void RunBeforeDraw();

    // A service is found by a number its type draws once per run, so a look-up is an index.
    template <class S>
    S& Service() {
        const size_t slot = ServiceSlot<S>();
        if (slot >= services_.size()) services_.resize(slot + 1);
        if (!services_[slot]) {
            services_[slot] = std::make_unique<S>(*this);
            serviceOrder_.push_back(slot);
        }
        return static_cast<S&>(*services_[slot]);
    }
    template <class S>
    S* FindService() const {
        const size_t slot = ServiceSlot<S>();
        return slot < services_.size() ? static_cast<S*>(services_[slot].get()) : nullptr;
    }

    // The per-frame steps a component can have; each has its own list of the components whose
    // type has that step, in creation order.
    enum class FrameHook { Update, LateUpdate };
    // Called by the base hooks: this component's type has no such step of its own.
    void DropFromFrameList(Component* c, FrameHook hook);

    // Scheduler: timed invocations by name and routines.
    void Invoke(Component* target, std::string_view method, float delay, float repeatRate = -1);
    void CancelInvoke(Component* target, std::string_view method);  // "" cancels every one of target
    bool IsInvoking(const Component* target, std::string_view method) const;
    void StartRoutine(Component* owner, Routine routine);
    void StopRoutines(const Component* owner);
    void StopRoutinesOf(const GameObject* go);
    size_t RoutineCount() const;

    // Main-thread dispatcher: any thread may post; the frame runs posted work in phase 6.
    void Post(std::function<void()> fn);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void AddRoot(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> DetachRoot(GameObject* go);

    // Hook driving
    void OnComponentAttached(Component* c);
    void ActivateTree(GameObject* root);
    void DeactivateTree(GameObject* root);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void RunStarts();
    void RunScheduler();
    void RunDestroyQueue();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void CompactFrameLists();
    void Unlist(Component* c);
    static size_t NextServiceSlot();
    static World* NoneCurrent(const std::type_info& kind);  // Require's error, naming the kind
    template <class S>
    static size_t ServiceSlot() {
        static const size_t slot = NextServiceSlot();
        return slot;
    }
    void ResumeRoutine(Routine::Handle h, Component* owner, bool owned);

    struct TimedItem {
        enum class Kind { Invoke, Routine, Async } kind;
        Ref<Component> target;
        bool owned = false;  // has an owner component
        const MethodInfo* method = nullptr;
        std::string methodName;
        Routine::Handle routine;
        double due = 0;
        bool unscaled = false;
        float repeat = -1;
        int notBeforeFrame = 0;
        uint64_t seq = 0;
        bool dead = false;
    };
    void Schedule(TimedItem item);

    // Lists of the objects one activation or deactivation changes, kept between calls (one per
    // nesting level: hooks may activate other objects) so that switching objects allocates nothing.
    struct TreeScratch {
        std::vector<GameObject*> objects;
        std::vector<Ref<GameObject>> refs;
    };
    class ScratchLease {
    public:
        explicit ScratchLease(World& w);
        ~ScratchLease() { --world_.scratchDepth_; }
        TreeScratch& operator*() { return *scratch_; }
        TreeScratch* operator->() { return scratch_; }

    private:
        World& world_;
        TreeScratch* scratch_;
    };
    std::vector<std::unique_ptr<TreeScratch>> scratch_;
    size_t scratchDepth_ = 0;
    void KillRoutineChain(Routine::Handle h);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> updateList_;  // components whose type may have Update, in creation order
    std::vector<Component*> lateList_;    // likewise LateUpdate
    bool frameListHasHoles_ = false;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<TimedItem> timed_;
    uint64_t timedSeq_ = 0;
    std::vector<SystemFn> systems_[static_cast<int>(FramePhase::Count)];
    std::vector<std::function<void()>> lateResets_;
    std::vector<Ref<Component>> drawHooks_;
    std::vector<std::unique_ptr<WorldService>> services_;  // by the type's slot
    std::vector<size_t> serviceOrder_;                      // slots in the order made
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    // Set with each post, under the lock: a frame with nothing posted takes no lock.
    std::atomic<bool> anyPosted_{false};
    InputState input_;
    RandomSource random_;
    friend class WorldScope;
    // Scopes of any thread that hold this world; none may remain when it is destroyed.
    std::atomic<int> scopes_{0};
    const uint64_t serial_;  // never reused, so a scope never mistakes a new world for a gone one
    // Component types known to have no step of their own, one bit per FrameHook: learnt when the
    // base hook first runs, so that later components of the type never join the list.
    std::unordered_map<const std::type_info*, unsigned> hookless_;
    bool inFrame_ = false;
    bool quitDone_ = false;
};

// Makes `world` the current world of this thread until the scope ends. Scopes nest; an inner scope
// of the world already current costs nothing. Scopes may end out of order (two harnesses destroyed
// in any order): each removes its own entry.
class WorldScope {
public:
    explicit WorldScope(World& world);
    ~WorldScope();
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;
    // False when its world was current already (the scope then changes nothing).
    bool Entered() const { return entered_; }

private:
    World* world_;
    uint64_t serial_;
    bool entered_;
};

#include "platform/object/GameObject.h"

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    for (const auto& r : roots_) {
        r->Walk([&](GameObject* go) {
            if (found || (!includeInactive && !go->activeInHierarchy())) return;
            found = go->GetComponent<T>();
        }, includeInactive);
        if (found) break;
    }
    return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& r : roots_)
        r->Walk([&](GameObject* go) {
            if (includeInactive || go->activeInHierarchy()) go->GetComponents<T>(out);
        }, includeInactive);
    return out;
}

// Destroys `obj` at the end of the frame (in the current world).
void Destroy(Object* obj);
