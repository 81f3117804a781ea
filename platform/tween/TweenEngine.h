// The tween engine of one world: the pool of tweens and sequences, and their update in the frame's
// tween phase (after the timed invocations, before the animators). It is a world service, made on
// first use; game code reaches it through Tween, Sequence and the shortcuts, tests and tools read
// its counts. The update allocates nothing: slots come from pooled chunks and go back to them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/World.h"
#include "platform/tween/TweenHandle.h"

struct TweenSlot;
struct TweenHot;
struct TweenRest;
struct TweenLink;
struct WalkResult;
struct SequenceItem;
struct ItemLane;
enum class TweenPlug : uint8_t;

class TweenEngine : public WorldService {
public:
    explicit TweenEngine(World& world);
    ~TweenEngine() override;

    // The engine of the current world (made on first use); null when no world exists.
    static TweenEngine* Current();
    static TweenEngine& Of(World& world) { return world.Service<TweenEngine>(); }
    World& world() const { return world_; }

    // Applied to tweens made from now on.
    Ease defaultEase = Ease::OutQuad;
    bool defaultAutoKill = true;

    // Tweens and sequences not killed yet (those inside sequences included).
    int AliveCount() const { return alive_; }
    // Top-level tweens and sequences that are playing.
    int PlayingCount() const;
    // Slots the pool holds, used or free.
    int PoolSize() const { return static_cast<int>(chunks_.size() * kChunk); }
    // Grows the pool so that `slots` tweens can live at once without growing it later.
    void Reserve(int slots);
    // Makes `sequences` free slots sequences with room in their lists (items, links, callbacks),
    // so that a game which knows how many sequences it runs at once allocates none in play.
    void ReserveSequences(int sequences);
    // Kills every top-level tween and sequence (each fires its kill callback).
    void KillAll(bool complete = false);
    // Kills the top-level tweens and sequences whose target or owner is `object`; returns how many.
    int KillTweensOf(const Object* object, bool complete = false);
    // What a debugging tool lists of the top-level tweens and sequences alive now (TweenInspect.cpp).
    struct RootView {
        bool sequence = false, playing = false;
        const char* kind = "";     // "sequence", "position", "float", ...
        std::string target;        // the name of what it moves or lives with; "" when none
        double position = 0;       // seconds into all its plays
        double span = 0;           // seconds of all its plays (infinity when it loops forever)
        int items = 0;             // a sequence's items
    };
    void ForEachRoot(const std::function<void(const RootView&)>& fn) const;

    // ---- for the tween module's own files ----
    static TweenEngine* Find(uint32_t serial);
    // The live slot an id names (and its engine), or null.
    static TweenSlot* Lookup(TweenId id, TweenEngine** engine = nullptr);
    TweenSlot* Resolve(TweenId id);
    TweenId IdOf(const TweenSlot& s) const;
    // A new top-level tween (plug set) or sequence (plug None), linked to `target` when given.
    TweenSlot& NewSlot(TweenPlug plug, Object* target, double duration);
    static TweenLink MakeLink(Object* o);
    void AddLink(TweenSlot& s, Object* o);

    void Play(TweenSlot& s);
    void Pause(TweenSlot& s);
    void PlayForward(TweenSlot& s);
    void PlayBackwards(TweenSlot& s);
    void Restart(TweenSlot& s, bool includeDelay);
    void Rewind(TweenSlot& s, bool includeDelay);
    void Complete(TweenSlot& s, bool withCallbacks);
    void Kill(TweenSlot& s, bool complete);
    void Goto(TweenSlot& s, double position, bool andPlay);
    // Killed silently (a tween whose setter failed).
    void Drop(TweenSlot& s) { KillSlot(s, false); }
    // Refuses (with a warning naming `what`) controls of a tween inside a sequence.
    bool Controllable(const TweenSlot& s, const char* what) const;

    // Sequence placement (Sequence.cpp).
    void Place(TweenSlot& seq, TweenSlot& child, double position, bool prepend);
    void PlaceInterval(TweenSlot& seq, double seconds, bool prepend);
    void PlaceCallback(TweenSlot& seq, double position, std::function<void()> fn);
    bool Placeable(const TweenSlot& seq) const;

private:
    enum class Mode { Play, Jump };
    static constexpr uint32_t kChunk = 1024;  // kTweenChunk
    static constexpr size_t kSequenceRoom = 16;
    // Room a sequence's list keeps from its first use on (lists are cleared, never shrunk), so
    // that sequences made in play on reused slots do not grow their lists. Callbacks and links
    // get theirs when the first one comes, so the item lists of sequences with neither lie
    // close together on the heap.
    template <class T>
    static void Room(std::vector<T>& list, size_t n) {
        if (list.capacity() < n) list.reserve(n);
    }
    struct RootRef {
        TweenHot* hot;  // the entry of `index` (chunks never move)
        uint32_t index;
        uint32_t generation;
    };
    struct Chunk;
    // Frees wait while an update or a callback is running, so that no slot in use is reused.
    struct DepthScope {
        explicit DepthScope(TweenEngine& e) : engine(e) { ++engine.depth_; }
        ~DepthScope() {
            if (--engine.depth_ == 0 && !engine.pendingFree_.empty()) engine.FreePending();
        }
        TweenEngine& engine;
    };
    void FreePending();

    void Update();
    // The update's tight loops over runs of in-place float tweens, of armed sequences whose items
    // are floats in place and of float tweens through setters (TweenEngine.cpp).
    static constexpr size_t kAhead = 32, kTargetAhead = 16;
    struct Run {
        size_t n, fetchEnd;  // roots walked this frame; below fetchEnd, the roots kAhead on exist
        double dt;
        uint32_t linkBit;  // Linked once something may have died, else 0
    };
    static void FetchAhead(const RootRef* roots, size_t k, const Run& run);
    static size_t MoveFloatRun(const RootRef* roots, size_t i, const Run& ahead);
    static size_t MoveSequenceRun(const RootRef* roots, size_t i, const Run& ahead, uint32_t& leftItem);
    size_t MoveSetterRun(size_t i, Run& run, unsigned long long epoch);
    // One root's update past the in-place float path at the head of Update's loop.
    void UpdateRoot(RootRef r, uint32_t f, uint32_t linkBit, bool lifeChanged, unsigned long long epoch, int frame,
                    double dt, double udt);
    // Logs what a root's update threw and kills the root (when it still lives).
    void Failed(RootRef r, std::exception_ptr failure);
    void AdvanceRoot(TweenSlot& s, double dt);
    void RunPending(TweenSlot& s);
    bool Walk(TweenSlot& s, double d, bool forward, Mode mode, WalkResult& r);
    bool SetPos(TweenSlot& s, double p, Mode mode);
    bool JumpTo(TweenSlot& s, int loop, double pos);
    bool Report(TweenSlot& s, const WalkResult& r, bool forward, bool root);
    void Startup(TweenSlot& s);
    void Write(TweenSlot& s);
    // Writes the value of a leaf moved within its play and fires its update callback; false when
    // that callback ended it.
    bool Step(TweenHot& h, TweenSlot& s);  // s is read only where the kind needs it
    bool Fire(TweenSlot& s, TweenOps::Callback which);
    void Invoke(std::function<void()>& fn);
    bool CheckAlive(TweenSlot& s);
    void GatherLinks(TweenSlot& root, TweenSlot& from);
    void KillSlot(TweenSlot& s, bool fireKill);
    void KillTree(TweenSlot& s);
    void Free(TweenSlot& s);
    void Release(TweenSlot& s);
    void PutBack(TweenSlot& s);  // onto the free list it belongs to
    void Grow();
    TweenSlot& SlotAt(uint32_t index) const;
    TweenHot& HotAt(uint32_t index) const;
    // The setter of a float tween through a getter and a setter, in its chunk's dense array.
    std::function<void(float)>* FloatSetterAt(uint32_t index) const;

    // Sequence timeline (SequenceTimeline.cpp).
    double SequenceTime(const TweenHot& s, double p) const;
    // A sequence moved on within a play, with no callbacks of its own on the way; false when the
    // full walk is needed.
    bool AdvanceSequence(TweenHot& h, uint32_t index, double to);
    // The rest of AdvanceSequence once the timeline's move from a to b is known and the plain
    // items (when armed) were moved up to item `from`: the full walk from there and the update
    // callback, with the sequence at `to`.
    void AdvanceItems(TweenHot& h, uint32_t index, double to, double a, double b, bool armed, uint32_t from);
    // MovePlainItems (TweenWrites.h) for any of the common writes, from item `first`: where the
    // update's tight loop over sequences goes on once an item is not a float in place.
    static uint32_t MovePlainItemsFrom(TweenHot& seq, double t, uint32_t first);
    // The position of the first callback of a started sequence that the timeline position t has
    // not reached; infinity when none is left.
    double NextCall(const TweenSlot& seq, double t) const;
    bool MoveTimeline(TweenSlot& seq, double from, double to, bool fresh, Mode mode);
    // Moves a started sequence's items (its sorted `items`) to its timeline position t.
    bool MoveItems(TweenSlot& seq, double t, bool forward, Mode mode);
    bool MoveItem(TweenHot& seq, SequenceItem& item, double t, bool forward, Mode mode);
    bool StepItem(TweenHot& seq, SequenceItem& item, double t, bool& moved);
    // MoveItems forward in play for an armed sequence (ItemsArmed), from item `from` on (the
    // items before it either finished for good or already moved to t).
    bool MoveArmedItems(TweenSlot& seq, double t, uint32_t from);
    // Marks a sequence at the start of a play as moving forward from there (ItemsArmed), when
    // that holds: none of its items is a nested sequence that has started.
    void ArmItems(TweenSlot& seq);
    // Whether a started sequence's items begin to play in the order of its list, which the armed
    // walks need (they stop at the first item the timeline has not reached). Not so when an
    // item's own delay puts its start after that of an item placed later: such a sequence is
    // never armed and moves every item each frame.
    static bool StartsInOrder(const TweenSlot& seq);
    bool GotoChild(TweenSlot& child, double x, Mode mode);
    bool StartChild(TweenSlot& child, Mode mode);
    void SortItems(TweenSlot& seq);
    // Started sequences' lanes, in pooled blocks carved in the order the sequences start, so
    // that the walk over sequences started together streams through them. Blocks are a power of
    // two lanes long (up to kPooledItems) and go back to a free list per size when their sequence
    // is freed; longer lists keep their lanes in their slot.
    static constexpr uint32_t kPooledItems = 16, kItemChunk = 4096, kItemClasses = 5;
    ItemLane* TakeLaneBlock(uint32_t count, uint8_t& sizeClass);
    void GiveLaneBlock(ItemLane* block, uint8_t sizeClass);

    World& world_;
    uint32_t serial_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<TweenSlot*> free_;
    std::vector<TweenSlot*> freeSequences_;  // free slots that were sequences (their lists have room)
    std::vector<TweenSlot*> pendingFree_;
    std::vector<RootRef> roots_;
    std::vector<std::unique_ptr<ItemLane[]>> laneChunks_;
    uint32_t laneCursor_ = kItemChunk;  // lanes used of the last chunk
    std::vector<ItemLane*> freeLanes_[kItemClasses];
    bool rootsDirty_ = false;
    unsigned long long checkedEpoch_ = ~0ull;  // Object::LifeEpoch() when every link was last looked at
    int depth_ = 0;
    int alive_ = 0;
};
