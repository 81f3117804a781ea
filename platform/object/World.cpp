/*
 * Runs a world of game objects: it owns the root objects and turns their creation, activation,
 * stepping and destruction into hook calls in a fixed order. Step is one frame: clocks, input,
 * queued starts, updates, timed work, late updates, rendering, then the destroy queue. Destroy
 * merely flags and queues an object, and RunDestroyQueue deletes it near the end of the frame.
 * Hooks can change the very lists being walked, so slots are emptied and timed items flagged dead
 * first, and both are squeezed out later. A per-thread stack of scopes tells which world is
 * current.
 */
#include "platform/object/World.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <cxxabi.h>
#include <type_traits>
#include <exception>
#include <typeinfo>
#include <unordered_map>

#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/Component.h"
#include "platform/object/HierarchyCopy.h"
#include "platform/object/Reflect.h"
#include "platform/object/Time.h"
#include "platform/object/Transform.h"

namespace {
// This thread's entered scopes, innermost last: the world and its serial. A plain array with no
// destructor: a world held by a static is destroyed after the thread's own objects are.
struct ScopeEntry {
    World* world;
    // Entries are matched by serial rather than address, since a new world may be allocated where
    // a destroyed one stood.
    uint64_t serial;
};
struct ScopeStack {
    static constexpr size_t kDepth = 64;  // worlds nested in one another on one thread
    ScopeEntry entries[kDepth];
    size_t size = 0;
    bool empty() const { return size == 0; }
    ScopeEntry& back() { return entries[size - 1]; }
    // Removes the entries `drop` names, keeping the others in order; how many went.
    template <class Drop>
    size_t EraseIf(Drop drop) {
        // Survivors slide down in place: with entries A, B, A and A dropped, B moves to index 0,
        // the size becomes 1 and 2 is returned.
        size_t kept = 0;
        for (size_t i = 0; i < size; ++i)
            if (!drop(entries[i])) entries[kept++] = entries[i];
        const size_t gone = size - kept;
        size = kept;
        return gone;
    }
};
static_assert(std::is_trivially_destructible_v<ScopeStack>);
thread_local ScopeStack t_scopes;

// Incremented before use, so the first world gets serial 1; atomic, so worlds made on different
// threads still get distinct serials.
std::atomic<uint64_t> g_nextWorldSerial{0};

// Hooks never let an exception cross the frame loop: it is logged with the hook and the object.
template <class F>
void Guard(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " of " + (c->Type() ? c->Type()->name : "component") + " on " +
                   (c->gameObject() ? c->gameObject()->name : "?") + " failed: " + e.what());
    } catch (...) {
        // Something thrown that is not a std::exception carries no text to log.
        Log::Error(std::string(hook) + " of a component failed with an unknown exception");
    }
}

// Transforms take no part in the hooks: they are kept out of the frame lists and skipped by the
// Awake and OnEnable passes.
bool IsTransform(const Component* c) { return ComponentCast::To<const Transform>(c) != nullptr; }

unsigned Bit(World::FrameHook h) { return 1u << static_cast<unsigned>(h); }

// Gathers the objects about to become active, parents before children, without changing a flag. An
// object that is switched off, already active or being destroyed ends the descent, so its whole
// subtree is left out: under A with children B (off) and C (on), the result is A, C.
void CollectActivating(GameObject* go, std::vector<GameObject*>& out) {
    if (!go->activeSelf() || go->activeInHierarchy() || go->IsDestroying()) return;
    out.push_back(go);
    for (Transform* child : go->transform()->children()) CollectActivating(child->gameObject(), out);
}

// Goes by the current hierarchy flags, so it has to run before DeactivateTree clears them.
void CollectActive(GameObject* go, std::vector<GameObject*>& out) {
    if (!go->activeInHierarchy()) return;
    out.push_back(go);
    for (Transform* child : go->transform()->children()) CollectActive(child->gameObject(), out);
}
}  // namespace

// Room for the timers a scene keeps at once (its Invoke calls), so that scheduling one in play
// does not grow the list.
World::World() : serial_(++g_nextWorldSerial) { timed_.reserve(64); }

World::~World() {
    WorldScope scope(*this);  // the hooks and services torn down below see this world
    // OnDestroy is called here only after Quit has run; a world dropped without it deletes its
    // objects with no such hook.
    if (quitDone_) {
        for (auto& r : roots_)
            r->Walk([](GameObject* go) {
                for (auto& c : go->components_)
                    if (c->awoken_) Guard(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
            });
    }
    // Waiting coroutines are destroyed while the components they may refer to still exist. A dead
    // item's handle was already destroyed or handed on, so it must not be destroyed again.
    for (TimedItem& t : timed_)
        if (!t.dead && t.routine) KillRoutineChain(t.routine);
    timed_.clear();
    // The frame lists hold plain pointers into the objects that the roots own, so they are emptied
    // first.
    updateList_.clear();
    lateList_.clear();
    roots_.clear();
    // Services go last and out of the list first: what they own (the resource store's templates)
    // may reach a service while it is destroyed, and then finds none instead of a dying one. The
    // newest goes first: one may use those made before it.
    auto services = std::move(services_);
    services_.clear();
    for (size_t i = serviceOrder_.size(); i-- > 0;) services[serviceOrder_[i]].reset();
    services.clear();
    // Releases whatever was put into the list while the services were being destroyed.
    services_.clear();
    // A scope still holding this world would make a destroyed world current: the scope outlived
    // the world it entered. This thread's are dropped (their ends then do nothing); another
    // thread's cannot be reached, so that one is only reported.
    // (Its own scope above is one of them when it entered: its end then finds nothing to do.)
    const int dropped =
        static_cast<int>(t_scopes.EraseIf([this](const ScopeEntry& e) { return e.serial == serial_; }));
    // fetch_sub returns the count before the subtraction, so taking `dropped` off again leaves the
    // scopes held by other threads. With 3 scopes in all and 2 dropped here, `elsewhere` is 1; if
    // one of the 2 was the destructor's own, `others` is 1 and the message reports 2.
    const int elsewhere = scopes_.fetch_sub(dropped) - dropped;
    // If the scope above did not enter, the world was already current, so the dropped entries all
    // belong to scopes outside this destructor.
    const int others = dropped - (scope.Entered() ? 1 : 0);
    if (others > 0 || elsewhere > 0) {
        Log::Error("a world was destroyed while " + std::to_string(others + elsewhere) +
                   " scope(s) still had it current" + (elsewhere > 0 ? " (some on another thread)" : ""));
        assert(false && "a world was destroyed inside a scope that entered it");
    }
}

World* World::Current() { return t_scopes.empty() ? nullptr : t_scopes.back().world; }

// With asserts compiled out this returns null after logging, so callers must be ready for that.
World* World::Require(const char* who) {
    if (!t_scopes.empty()) return t_scopes.back().world;
    Log::Error(std::string(who) + " was asked for with no world current on this thread");
    assert(false && "asked for a world's object with no world current");
    return nullptr;
}

World* World::NoneCurrent(const std::type_info& kind) {
    int status = 0;
    // The demangled name is a malloc'd buffer, hence the free below; if demangling fails, the raw
    // name is reported instead.
    char* name = abi::__cxa_demangle(kind.name(), nullptr, nullptr, &status);
    World* w = Require(status == 0 && name ? name : kind.name());
    std::free(name);
    return w;
}

// The caller needs a reference even when there is no current world. Each such call then makes a
// fresh empty world, held until the thread ends so the reference stays valid; the unique_ptr keeps
// its address fixed as the vector grows.
World& World::RequireOrThrowaway(const std::type_info& kind) {
    if (World* w = Require(kind)) return *w;
    thread_local std::vector<std::unique_ptr<World>> throwaways;
    return *throwaways.emplace_back(std::make_unique<World>());
}

WorldScope::WorldScope(World& world) : world_(&world), serial_(world.serial_), entered_(false) {
    // entered_ stays false here, so the destructor removes nothing. Only the top entry is
    // compared: entering A, then B, then A again makes three entries, because A was no longer
    // current.
    if (!t_scopes.empty() && t_scopes.back().serial == serial_) return;  // already current
    // The array cannot grow, so a scope beyond the 64th is reported and left unentered; the world
    // that was current before stays current.
    if (t_scopes.size == ScopeStack::kDepth) {
        Log::Error("more than " + std::to_string(ScopeStack::kDepth) + " worlds entered one in another on one thread");
        assert(false && "too many nested world scopes");
        return;
    }
    // The entry and the world's scope count go up together, and ~World relies on that count to
    // find scopes on other threads.
    t_scopes.entries[t_scopes.size++] = {world_, serial_};
    world.scopes_.fetch_add(1, std::memory_order_relaxed);
    entered_ = true;
}

WorldScope::~WorldScope() {
    if (!entered_) return;
    // Only the innermost entry of this scope's world goes; a later scope of it may still be open.
    bool found = false;
    // Searches from the top down and closes the gap, so scopes may end out of order: with A, B on
    // the stack, ending A's scope first moves B to index 0 and B stays current.
    for (size_t i = t_scopes.size; i-- > 0 && !found;) {
        if (t_scopes.entries[i].serial != serial_) continue;
        for (size_t k = i; k + 1 < t_scopes.size; ++k) t_scopes.entries[k] = t_scopes.entries[k + 1];
        --t_scopes.size;
        found = true;
    }
    // Not found: the world was destroyed inside this scope and dropped it (reported then).
    if (found) world_->scopes_.fetch_sub(1, std::memory_order_relaxed);
}

// Slots are numbered from 0 for the whole process, not per world, so a slot number means the same
// in each world.
size_t World::NextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

void World::AddRoot(std::unique_ptr<GameObject> go) { roots_.push_back(std::move(go)); }

// Hands ownership to the caller, so ignoring the result deletes the object with its subtree. Null
// when `go` is not a root.
std::unique_ptr<GameObject> World::DetachRoot(GameObject* go) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == go) {
            auto owned = std::move(*it);
            roots_.erase(it);
            return owned;
        }
    return nullptr;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent, bool rectTransform) {
    if (parent) return parent->gameObject()->CreateChild(std::move(name), rectTransform);
    auto go = std::unique_ptr<GameObject>(new GameObject(this, std::move(name), rectTransform));
    GameObject* raw = go.get();
    // A root has no parent that could switch it off. The flag is set directly, with no activation
    // pass; components attached afterwards get their Awake from OnComponentAttached, which tests
    // it.
    raw->activeInHierarchy_ = true;
    roots_.push_back(std::move(go));
    return raw;
}

// Copies a tree in stages: objects and components, then field values, then active flags, then its
// place in the world, and activation last. Awake therefore runs on a copy that is complete and
// already has its parent.
GameObject* World::Instantiate(const GameObject& source, Transform* parent, bool worldPositionStays) {
    WorldScope scope(*this);
    // Build detached: a root object that is not active in the hierarchy until placed.
    bool rect = HierarchyCopy::IsRect(source.transform());
    auto owned = std::unique_ptr<GameObject>(new GameObject(this, source.name, rect));
    GameObject* copy = owned.get();
    // While this is false, OnComponentAttached lists a component for stepping but runs none of its
    // hooks.
    copy->activeInHierarchy_ = false;
    CloneMap map;
    HierarchyCopy::Pairs pairs;
    HierarchyCopy::CloneTree(source, copy, map, pairs);
    // Comes after the whole tree is cloned, since a field may refer to an object copied later and
    // the map must already know its copy.
    HierarchyCopy::CopyAllFields(pairs, map);
    HierarchyCopy::CopyActiveFlags(source, copy);

    Vector3 wp = source.transform()->position();
    Quaternion wr = source.transform()->rotation();
    if (parent) {
        // The link is made from all three sides: the child's parent pointer, the parent's child
        // list and the owning list of the parent's object. DestroyNow undoes the same links.
        copy->transform_->parent_ = parent;
        parent->children_.push_back(copy->transform_);
        parent->gameObject()->ownedChildren_.push_back(std::move(owned));
        // The pose is written after the parent link, because the same world pose means different
        // local values under another parent. Position and rotation are put back, but not scale.
        if (worldPositionStays) {
            copy->transform_->SetPosition(wp);
            copy->transform_->SetRotation(wr);
        }
    } else {
        roots_.push_back(std::move(owned));
    }
    bool parentActive = parent ? parent->gameObject()->activeInHierarchy() : true;
    if (parentActive && copy->activeSelf()) ActivateTree(copy);
    return copy;
}

// Called with the component already attached to its object. It is listed even if the object is
// inactive; Step tests the flags on each visit, so activating it later needs no second listing.
void World::OnComponentAttached(Component* c) {
    WorldScope scope(*this);
    if (IsTransform(c)) return;
    // Keyed by the concrete type. A type not seen before lacks nothing, so it goes into both lists
    // until DropFromFrameList learns otherwise.
    auto known = hookless_.find(&typeid(*c));
    unsigned lacks = known == hookless_.end() ? 0u : known->second;
    if (!(lacks & Bit(FrameHook::Update))) {
        // Remembering the slot lets Unlist empty it without searching the list.
        c->updateIndex_ = static_cast<int>(updateList_.size());
        updateList_.push_back(c);
    }
    if (!(lacks & Bit(FrameHook::LateUpdate))) {
        c->lateIndex_ = static_cast<int>(lateList_.size());
        lateList_.push_back(c);
    }
    GameObject* go = c->gameObject_;
    if (!go->activeInHierarchy_) return;
    // Set before the call, so an Awake that activates its own object again is not called a second
    // time.
    c->awoken_ = true;
    Guard(c, "Awake", [&] { c->Awake(); });
    // Awake may have disabled the component, switched its object off or asked for its destruction,
    // so all three are tested afresh.
    if (c->enabled_ && go->activeInHierarchy_ && !c->IsDestroying()) EnableComponent(c);
}

// Hands out reusable buffers as a stack, since a hook may activate or deactivate another tree
// while the outer pass still reads its own: the outer call uses scratch_[0], the one inside it
// scratch_[1]. Each buffer is held by pointer, so growing the vector does not move one in use.
World::ScratchLease::ScratchLease(World& w) : world_(w) {
    if (w.scratchDepth_ == w.scratch_.size()) w.scratch_.push_back(std::make_unique<TreeScratch>());
    scratch_ = w.scratch_[w.scratchDepth_++].get();
    scratch_->objects.clear();
    scratch_->refs.clear();
}

// Works in two passes over the same objects, so when any OnEnable of this pass runs, the
// components before and after it have had their Awake, unless a hook changed the tree meanwhile.
void World::ActivateTree(GameObject* root) {
    WorldScope scope(*this);
    ScratchLease lease(*this);
    std::vector<GameObject*>& became = lease->objects;
    // the root itself may already be flagged active by a caller that placed it; recompute below it
    CollectActivating(root, became);
    // All flags go up before the first hook, so an Awake sees the rest of the tree as active.
    for (GameObject* go : became) go->activeInHierarchy_ = true;
    std::vector<Ref<GameObject>>& refs = lease->refs;
    // Hooks can cause objects to be deleted, so the passes hold checked references and not the
    // plain pointers collected above.
    refs.assign(became.begin(), became.end());
    // every creation hook first, parents before children, components in order ...
    for (auto& ref : refs) {
        GameObject* go = ref.Get();
        // Indexed with the size read each time, as a hook may add components. Those attached to an
        // active object get Awake at once from OnComponentAttached, and the awoken_ test then
        // skips them here.
        for (size_t i = 0; go && i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (!go->activeInHierarchy_ || go->IsDestroying()) break;
            if (c->awoken_ || IsTransform(c) || c->IsDestroying()) continue;
            c->awoken_ = true;
            Guard(c, "Awake", [&] { c->Awake(); });
            // Looked up again after each hook; null ends the inner loop.
            go = ref.Get();
        }
    }
    // ... then every becoming-active hook in the same order
    for (auto& ref : refs) {
        GameObject* go = ref.Get();
        for (size_t i = 0; go && i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (!go->activeInHierarchy_ || go->IsDestroying()) break;
            // enabledNotified_ records that OnEnable was already sent, for instance by an earlier
            // hook, so it is not repeated.
            if (!c->awoken_ || !c->enabled_ || c->enabledNotified_ || IsTransform(c) || c->IsDestroying()) continue;
            EnableComponent(c);
            go = ref.Get();
        }
    }
}

void World::DeactivateTree(GameObject* root) {
    WorldScope scope(*this);
    // The root's own flag or its parent's was just cleared; everything below that was active goes.
    if (!root->activeInHierarchy_) return;
    ScratchLease lease(*this);
    std::vector<GameObject*>& went = lease->objects;
    CollectActive(root, went);
    // Cleared for the whole tree first, so an OnDisable sees every collected object as inactive.
    for (GameObject* go : went) go->activeInHierarchy_ = false;
    std::vector<Ref<GameObject>>& refs = lease->refs;
    refs.assign(went.begin(), went.end());
    for (auto& ref : refs) {
        GameObject* go = ref.Get();
        if (!go) continue;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            // Goes by the notification and not by enabled_, so each OnDisable answers an earlier
            // OnEnable.
            if (c->enabledNotified_) DisableComponent(c);
        }
        // Routines end with deactivation and do not resume on reactivation. Calls set up with
        // Invoke are left in place and still fire on an inactive object.
        StopRoutinesOf(go);
    }
}

void World::EnableComponent(Component* c) {
    WorldScope scope(*this);
    // A component may reach this point without Awake having run. Awake then comes first, and if it
    // switches the component or its object off, OnEnable is withheld.
    if (!c->awoken_) {
        c->awoken_ = true;
        Guard(c, "Awake", [&] { c->Awake(); });
        if (!c->isActiveAndEnabled()) return;
    }
    if (c->enabledNotified_) return;
    // Set before the hook, so an OnEnable that enables its own component again does not recurse.
    c->enabledNotified_ = true;
    Guard(c, "OnEnable", [&] { c->OnEnable(); });
    // Start runs once in a component's life, and startQueued_ keeps repeated enabling from
    // queueing it twice. The hook itself waits for RunStarts.
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        startQueue_.emplace_back(c);
    }
}

void World::DisableComponent(Component* c) {
    WorldScope scope(*this);
    c->enabledNotified_ = false;
    Guard(c, "OnDisable", [&] { c->OnDisable(); });
}

void World::RunStarts() {
    // Index loop: components that a Start activates start in this same phase, after it.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].Get();
        if (!c) continue;
        // Cleared even when the component is then skipped: one disabled before its turn has left
        // the queue, and its next OnEnable can queue it again.
        c->startQueued_ = false;
        if (c->started_ || !c->enabledNotified_ || c->IsDestroying()) continue;
        c->started_ = true;
        Guard(c, "Start", [&] { c->Start(); });
    }
    startQueue_.clear();
}

void World::Destroy(Object* obj) {
    if (!obj || obj->destroying_) return;
    // A transform cannot go without its object, so destroying one means destroying the whole
    // GameObject.
    if (auto* t = dynamic_cast<Transform*>(obj)) obj = t->gameObject();
    if (auto* go = dynamic_cast<GameObject*>(obj); go && go->IsTemplate()) {
        Log::Error("cannot destroy the template " + go->name + " from a scene");
        return;
    }
    // Only `obj` itself is flagged. The components of a GameObject get their flag in DestroyNow,
    // so Step goes on updating them until the queue runs.
    obj->destroying_ = true;
    Object::BumpLifeEpoch();
    destroyQueue_.emplace_back(obj);
}

void Destroy(Object* obj) {
    // Does nothing when no world is current on this thread.
    if (World* w = World::Current()) w->Destroy(obj);
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The mark goes on the root, because UnloadScene looks at roots alone; the whole tree around
    // `go` therefore survives.
    go->transform()->root()->gameObject()->survivesSceneChange = true;
}

// Queues the roots without deleting them: they stay in the world until the destroy queue runs.
void World::UnloadScene() {
    for (auto& r : roots_)
        if (!r->survivesSceneChange) Destroy(r.get());
}

// OnDisable and OnDestroy run while the component is still attached. Timers, routines and frame
// lists let go of it next, before the erase deletes it, since the lists hold plain pointers.
void World::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    if (c->enabledNotified_) DisableComponent(c);
    if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    StopRoutines(c);
    CancelInvoke(c, "");
    Unlist(c);
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            comps.erase(it);  // deletes it; its references read empty from here on
            break;
        }
}

void World::DestroyNow(GameObject* go) {
    Ref<GameObject> ref(go);
    if (go->activeInHierarchy_) DeactivateTree(go);
    // The OnDisable hooks above may have led to the deletion of `go` itself.
    if (!ref) return;
    std::vector<GameObject*> all;
    go->Walk([&](GameObject* g) { all.push_back(g); });
    Object::BumpLifeEpoch();
    // Every object gets its OnDestroy while the whole tree is still in memory and linked, so a
    // hook can still reach its parent and children.
    for (GameObject* g : all) {
        g->destroying_ = true;
        for (auto& c : g->components_) {
            c->destroying_ = true;
            if (c->awoken_) Guard(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
    // A separate pass after all the hooks, so timers and routines that an OnDestroy started on
    // these objects are removed too.
    for (GameObject* g : all) {
        StopRoutinesOf(g);
        for (auto& c : g->components_) {
            CancelInvoke(c.get(), "");
            Unlist(c.get());
        }
    }
    // The child pointer is taken out first, because erasing the owning entry deletes `go` with its
    // transform and subtree. The transform must be in the parent's child list for the erase to be
    // valid.
    Transform* p = go->transform_->parent_;
    if (p) {
        auto& sibs = p->children_;
        sibs.erase(std::find(sibs.begin(), sibs.end(), go->transform_));
        auto& own = p->gameObject()->ownedChildren_;
        for (auto it = own.begin(); it != own.end(); ++it)
            if (it->get() == go) {
                own.erase(it);
                return;
            }
    } else {
        DetachRoot(go);  // the returned owner deletes it
    }
}

void World::RunDestroyQueue() {
    // OnDestroy may queue more objects. They land in the emptied queue and are handled by the next
    // round, still within this call.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(destroyQueue_);
        for (auto& ref : batch) {
            Object* o = ref.Get();
            // Empty when an earlier entry took this one along, such as a child queued together
            // with its parent.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyNow(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(c);
            } else {
                Log::Warning("Destroy of an asset is ignored: assets live in the resource store");
                // The flag set by Destroy is taken back, so the asset does not go on looking half
                // destroyed.
                o->destroying_ = false;
            }
        }
    }
}

void World::Unlist(Component* c) {
    auto take = [this, c](std::vector<Component*>& list, int& index) {
        // The slot is checked to hold `c` before it is emptied; index -1 means not listed.
        if (index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)] == c) {
            list[static_cast<size_t>(index)] = nullptr;
            frameListHasHoles_ = true;
        }
        index = -1;
    };
    take(updateList_, c->updateIndex_);
    take(lateList_, c->lateIndex_);
}

void World::DropFromFrameList(Component* c, FrameHook hook) {
    unsigned& lacks = hookless_[&typeid(*c)];
    // True the first time this type is found to lack the hook; later calls skip the scan of the
    // whole list below.
    const bool learnt = !(lacks & Bit(hook));
    lacks |= Bit(hook);
    // The slot is emptied, never erased, so a walk of the list in progress goes on unchanged.
    auto& list = hook == FrameHook::Update ? updateList_ : lateList_;
    int Component::*indexOf = hook == FrameHook::Update ? &Component::updateIndex_ : &Component::lateIndex_;
    auto drop = [&](Component* x) {
        int& index = x->*indexOf;
        if (index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)] == x) {
            list[static_cast<size_t>(index)] = nullptr;
            frameListHasHoles_ = true;
        }
        index = -1;
    };
    drop(c);
    // The other components of the type listed before it was known (made while their objects were
    // inactive, say) would each wait in the list until their own first step: they leave it now.
    if (learnt)
        for (Component* x : list)
            if (x && typeid(*x) == typeid(*c)) drop(x);
}

// Squeezes out the emptied slots in order and renumbers the rest: A, null, B becomes A, B, and B's
// index goes from 2 to 1. It must not run during a walk of either list, which would then skip
// entries.
void World::CompactFrameLists() {
    if (!frameListHasHoles_) return;
    auto compact = [](std::vector<Component*>& list, int Component::*index) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            Component* c = list[r];
            if (!c) continue;
            c->*index = static_cast<int>(w);
            list[w++] = c;
        }
        list.resize(w);
    };
    compact(updateList_, &Component::updateIndex_);
    compact(lateList_, &Component::lateIndex_);
    frameListHasHoles_ = false;
}

// ---- scheduler ----

void World::Schedule(TimedItem item) {
    // The running number settles the order of items that fall due at the same time.
    item.seq = ++timedSeq_;
    timed_.push_back(std::move(item));
}

void World::Invoke(Component* target, std::string_view method, float delay, float repeatRate) {
    if (!target) return;
    const TypeInfo* t = target->Type();
    // The name is resolved now, so a wrong one is reported at the call and not when the time
    // comes.
    const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
    if (!m) {
        Log::Error("Invoke: " + (t ? t->name : std::string("component")) + " has no operation \"" + std::string(method) +
                   "\"");
        return;
    }
    TimedItem item;
    item.kind = TimedItem::Kind::Invoke;
    item.target = Ref<Component>(target);
    item.owned = true;
    item.method = m;
    item.methodName = std::string(method);
    // A negative delay counts as zero.
    item.due = time + std::max(0.f, delay);
    item.repeat = repeatRate;
    // Called inside Step at frame 10 this is 10, so a zero delay set in Update still fires in the
    // same frame; called between frames it is 11, the number of the next Step.
    item.notBeforeFrame = frameCount + (inFrame_ ? 0 : 1);
    Schedule(std::move(item));
}

// Marks the calls dead without erasing them, since RunScheduler may be working through the list by
// index. An empty name matches all calls on the target.
void World::CancelInvoke(Component* target, std::string_view method) {
    for (TimedItem& t : timed_)
        if (!t.dead && t.kind == TimedItem::Kind::Invoke && t.target.Raw() == target &&
            (method.empty() || t.methodName == method))
            t.dead = true;
}

// While a one-shot call is running its item is already dead, so this returns false from inside it.
// A repeating call returns true there, as its next item was scheduled first.
bool World::IsInvoking(const Component* target, std::string_view method) const {
    for (const TimedItem& t : timed_)
        if (!t.dead && t.kind == TimedItem::Kind::Invoke && t.target.Raw() == target && t.methodName == method)
            return true;
    return false;
}

// Accepts any link of the chain. A timed item holds the innermost routine, the one actually
// waiting, so the outermost is found through the parents.
void World::KillRoutineChain(Routine::Handle h) {
    Routine::Handle top = h;
    while (top.promise().parent) top = top.promise().parent;
    top.destroy();  // destroying the outermost frame destroys the nested ones it awaits
}

// Takes over the coroutine and runs it up to its first wait before returning. Since the handle is
// released from its wrapper, a refusal has to destroy it here.
void World::StartRoutine(Component* owner, Routine routine) {
    WorldScope scope(*this);
    Routine::Handle h = routine.Release();
    if (!h) return;
    if (owner && !owner->gameObject()->activeInHierarchy()) {
        Log::Error("a routine cannot start on the inactive object " + owner->gameObject()->name);
        h.destroy();
        return;
    }
    ResumeRoutine(h, owner, owner != nullptr);
}

void StartTask(Routine routine) {
    if (World* w = World::Current()) w->StartRoutine(nullptr, std::move(routine));
}

// Runs a chain of nested routines in a loop instead of by recursion. If A awaits B: A is resumed
// and asks for a child, B runs, B finishes and is destroyed, then A goes on, all in one call. The
// loop ends when the outermost routine finishes, the owner is gone or inactive, or a wait has been
// scheduled.
void World::ResumeRoutine(Routine::Handle h, Component* owner, bool owned) {
    Ref<Component> ownerRef(owner);
    Routine::Handle cur = h;
    for (;;) {
        cur.resume();
        auto& p = cur.promise();
        if (p.done) {
            Routine::Handle parent = p.parent;
            cur.destroy();
            if (!parent) return;
            // The child's frame is gone, so the parent must not keep a handle to it.
            parent.promise().child = {};
            cur = parent;
            continue;  // the awaiting routine goes on at once
        }
        // The routine may have switched off or destroyed its own owner. StopRoutinesOf cannot
        // catch that, since a running routine has no live timed item, so the chain is ended here.
        if (owned && (!ownerRef || !ownerRef->gameObject()->activeInHierarchy())) {
            KillRoutineChain(cur);
            return;
        }
        if (p.wait == Routine::promise_type::Wait::Child) {
            cur = p.child;  // start the nested routine now
            continue;
        }
        TimedItem item;
        item.kind = owned ? TimedItem::Kind::Routine : TimedItem::Kind::Async;
        item.target = ownerRef;
        item.owned = owned;
        item.routine = cur;
        // Even a wait of zero seconds lasts until the next frame.
        item.notBeforeFrame = frameCount + 1;
        switch (p.wait) {
            case Routine::promise_type::Wait::Seconds: item.due = time + p.amount; break;
            case Routine::promise_type::Wait::UnscaledMs:
                // Milliseconds become seconds of the unscaled clock: an amount of 250 is due 0.25
                // later, whatever timeScale is.
                item.due = unscaledTime + p.amount / 1000.0;
                item.unscaled = true;
                break;
            // The other waits carry no time of their own: with due at 0, the frame number alone
            // holds them back until the next frame.
            default: item.due = 0; break;
        }
        p.wait = Routine::promise_type::Wait::None;
        Schedule(std::move(item));
        return;
    }
}

void World::StopRoutines(const Component* owner) {
    for (TimedItem& t : timed_)
        if (!t.dead && t.routine && t.owned && t.target.Raw() == owner) {
            t.dead = true;
            KillRoutineChain(t.routine);
        }
}

// Also ends owned routines whose component no longer exists. Tasks without an owner are left
// alone.
void World::StopRoutinesOf(const GameObject* go) {
    for (TimedItem& t : timed_) {
        if (t.dead || !t.routine || !t.owned) continue;
        Component* c = t.target.Get();
        if (!c || c->gameObject() == go) {
            t.dead = true;
            KillRoutineChain(t.routine);
        }
    }
}

// A chain of nested routines counts as one, because only its innermost link is scheduled.
size_t World::RoutineCount() const {
    size_t n = 0;
    for (const TimedItem& t : timed_)
        if (!t.dead && t.routine) ++n;
    return n;
}

// May be called from any thread; the work runs later on the thread that steps the world.
void World::Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(postMutex_);
    posted_.push_back(std::move(fn));
    anyPosted_.store(true, std::memory_order_release);
}

void World::RunScheduler() {
    auto drain = [this] {
        // Spares the lock in frames where nothing was posted.
        if (!anyPosted_.load(std::memory_order_acquire)) return;
        std::vector<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> lock(postMutex_);
            // Cleared under the lock that Post also takes, so work posted after the swap raises
            // the flag again and is not missed.
            anyPosted_.store(false, std::memory_order_relaxed);
            if (posted_.empty()) return;
            work.swap(posted_);
        }
        // Runs with the lock released, so the work may itself call Post; what it adds waits for
        // the next drain.
        for (auto& fn : work) {
            try {
                fn();
            } catch (const std::exception& e) {
                Log::Error(std::string("posted work failed: ") + e.what());
            }
        }
    };
    drain();
    // What is due now, in due order (then in the order scheduled); what the items schedule waits.
    static thread_local std::vector<size_t> due;
    due.clear();
    // Positions are collected, not pointers, because running an item may schedule others and make
    // the list reallocate.
    for (size_t i = 0; i < timed_.size(); ++i) {
        const TimedItem& t = timed_[i];
        if (t.dead || t.notBeforeFrame > frameCount) continue;
        if (Time::Reached(t.unscaled ? unscaledTime : time, t.due)) due.push_back(i);
    }
    std::sort(due.begin(), due.end(), [this](size_t a, size_t b) {
        if (timed_[a].due != timed_[b].due) return timed_[a].due < timed_[b].due;
        return timed_[a].seq < timed_[b].seq;
    });
    for (size_t idx : due) {
        if (timed_[idx].dead) continue;  // cancelled by an earlier item of this pass
        timed_[idx].dead = true;
        // A copy, for the same reason. The original is dead by now, so stopping or cancelling from
        // inside the item does not touch the handle being run.
        TimedItem item = timed_[idx];
        switch (item.kind) {
            case TimedItem::Kind::Invoke: {
                Component* c = item.target.Get();
                if (!c || c->IsDestroying()) break;
                if (item.repeat > 0) {
                    TimedItem next = item;
                    next.dead = false;
                    // Counted from the previous due time and not from now, so lateness does not
                    // add up: due at 1.0 with repeat 0.5 and run at 1.03, the next is due at 1.5.
                    // After a long frame the missed calls are made up one per frame.
                    next.due = item.due + item.repeat;
                    // Scheduled before the method runs, so the method can stop its own repetition
                    // with CancelInvoke.
                    Schedule(std::move(next));
                }
                Guard(c, "Invoke", [&] { item.method->Call(c); });
                break;
            }
            case TimedItem::Kind::Routine: {
                Component* c = item.target.Get();
                if (!c || !c->gameObject()->activeInHierarchy()) {
                    KillRoutineChain(item.routine);
                    break;
                }
                ResumeRoutine(item.routine, c, true);
                break;
            }
            case TimedItem::Kind::Async: {
                Routine::Handle h = item.routine;
                // the continuation runs on the main thread through the dispatcher
                Post([this, h] { ResumeRoutine(h, nullptr, false); });
                break;
            }
        }
    }
    // Erased only after the loop, as `due` holds positions in this list.
    std::erase_if(timed_, [](const TimedItem& t) { return t.dead; });
    // Resumes the ownerless routines posted by this pass, so they go on in this same frame.
    drain();
}

// ---- frame ----

void World::AddSystem(FramePhase phase, SystemFn fn) { systems_[static_cast<int>(phase)].push_back(std::move(fn)); }
void World::AddEndOfLateReset(std::function<void()> fn) { lateResets_.push_back(std::move(fn)); }

void World::Step(float dt) {
    WorldScope scope(*this);
    inFrame_ = true;
    ++frameCount;
    unscaledDeltaTime = dt;
    // With dt 0.02 and timeScale 0.5, the scaled clock moves 0.01 and the unscaled one 0.02.
    deltaTime = dt * timeScale;
    time += deltaTime;
    unscaledTime += dt;

    auto run = [this](FramePhase ph) {
        for (size_t i = 0; i < systems_[static_cast<int>(ph)].size(); ++i) systems_[static_cast<int>(ph)][i](*this);
    };
    input_.BeginFrame();
    run(FramePhase::Input);
    run(FramePhase::UIEvents);
    run(FramePhase::Physics);
    // Before the updates, so a component gets its Start ahead of its first Update in the same
    // frame.
    RunStarts();
    // The next entry's component is fetched while this one steps: each is a separate allocation,
    // and the flags read first would otherwise wait for memory once per entry.
    for (size_t i = 0; i < updateList_.size(); ++i) {
        if (i + 1 < updateList_.size()) __builtin_prefetch(updateList_[i + 1]);
        Component* c = updateList_[i];
        // Components attached during this loop join the end of the list but have not started, so
        // their first Update comes in the next frame at the earliest.
        if (c && c->started_ && c->enabledNotified_ && !c->destroying_) Guard(c, "Update", [&] { c->Update(); });
    }
    // After the updates and before the tweens, so timed calls and routines see this frame's Update
    // results.
    RunScheduler();
    run(FramePhase::Tweens);
    run(FramePhase::Animators);
    for (size_t i = 0; i < lateList_.size(); ++i) {
        if (i + 1 < lateList_.size()) __builtin_prefetch(lateList_[i + 1]);
        Component* c = lateList_[i];
        if (c && c->started_ && c->enabledNotified_ && !c->destroying_) Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
    }
    run(FramePhase::LateReset);
    for (auto& fn : lateResets_) fn();
    run(FramePhase::Render);
    // After rendering, so an object destroyed during the frame is still there when it is drawn.
    RunDestroyQueue();
    // Both list walks are over by now, so moving entries is allowed.
    CompactFrameLists();
    inFrame_ = false;
    Log::FlushIfDue();
}

void World::DrawHook(Component* c) {
    if (c) drawHooks_.emplace_back(c);
}

void World::RunBeforeDraw() {
    WorldScope scope(*this);
    // by index: a hook may make components that ask for one too (they run from the next picture)
    size_t kept = 0;
    const size_t n = drawHooks_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = drawHooks_[i].Get();
        if (!c) continue;  // destroyed: dropped
        // A component that is disabled or has not started is passed over but keeps its place for
        // later pictures.
        if (c->started_ && c->enabledNotified_ && !c->destroying_) Guard(c, "BeforeDraw", [&] { c->BeforeDraw(); });
        if (kept != i) drawHooks_[kept] = std::move(drawHooks_[i]);
        ++kept;
    }
    // Removes the gap between the kept hooks and those added during the loop. With n at 3 and the
    // first destroyed, `kept` ends at 2, slot 2 is erased and newer entries move down by one.
    drawHooks_.erase(drawHooks_.begin() + static_cast<std::ptrdiff_t>(kept), drawHooks_.begin() + static_cast<std::ptrdiff_t>(n));
}

void World::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void World::RunSeconds(double seconds, float dt) {
    // Measured on the unscaled clock, so a timeScale of 0 does not keep the loop going; dt must be
    // positive for it to end.
    double end = unscaledTime + seconds;
    while (!Time::Reached(unscaledTime, end)) Step(dt);
}

void World::Quit() {
    WorldScope scope(*this);
    if (quitDone_) return;
    // Set before the handlers run, so one that calls Quit again returns at once. It also makes
    // ~World send OnDestroy.
    quitDone_ = true;
    App::RequestQuit();
    App::OnQuit().Invoke();
    // Collected first, so the hooks are free to change the tree; a component deleted by an earlier
    // hook reads null and is skipped.
    std::vector<Ref<Component>> all;
    for (auto& r : roots_)
        r->Walk([&](GameObject* go) {
            for (auto& c : go->components_)
                if (c->awoken_) all.emplace_back(c.get());
        });
    for (auto& ref : all)
        if (Component* c = ref.Get()) Guard(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
}

GameObject* World::Find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        // The part before the first slash must name an active root: "Level/Door" looks for "Door"
        // from the root "Level". If several roots share the name, the next is tried when one has
        // no active match.
        std::string_view rootName = nameOrPath.substr(0, slash);
        for (const auto& r : roots_)
            if (r->activeInHierarchy() && r->name == rootName)
                if (Transform* t = r->transform()->Find(nameOrPath.substr(slash + 1)))
                    if (t->gameObject()->activeInHierarchy()) return t->gameObject();
        return nullptr;
    }
    GameObject* found = nullptr;
    for (const auto& r : roots_) {
        r->Walk([&](GameObject* go) {
            // The walk is not stopped at a match, so the `!found` test keeps the first one.
            if (!found && go->activeInHierarchy() && go->name == nameOrPath) found = go;
        }, false);
        if (found) break;
    }
    return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& r : roots_)
        r->Walk([&](GameObject* go) {
            if (go->activeInHierarchy() && go->tag == tag) out.push_back(go);
        }, false);
    return out;
}

void World::ForEachObject(const std::function<void(GameObject*)>& fn) const {
    // The size is read on each turn, so roots added by `fn` are visited too.
    for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->Walk(fn);
}
