/*
 * Sorts proxies into separate Bullet trees by their filter group and gathers the pairs of all
 * trees in one shared cache. A new or moved proxy goes first to its own tree, which looks for
 * partners inside the layer, and then to PairAcross, which searches the other trees that Across
 * selects. That search only adds pairs, so it raises parted_, and the next
 * calculateOverlappingPairs removes those whose volumes no longer overlap.
 */
#include "platform/physics/bullet/LayerBroadphase.h"

#include <bit>
#include <cstdint>

namespace {
// Hands the proxy pairs a tree search finds to the pair cache (which asks the overlap filter).
struct Pairer : btDbvt::ICollide {
    btOverlappingPairCache* cache = nullptr;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        auto* pa = static_cast<btDbvtProxy*>(a->data);
        auto* pb = static_cast<btDbvtProxy*>(b->data);
        if (pa != pb) cache->addOverlappingPair(pa, pb);
    }
};
}  // namespace

LayerBroadphase::LayerBroadphase() {
    for (unsigned& m : meets_) m = ~0u;
}

LayerBroadphase::~LayerBroadphase() = default;

// A power of two shares no bit with itself minus one: 8 & 7 is 0, so group 8 gets slot 3, while 6
// & 5 leaves 4 and goes outside. GroupOf's -1 has every bit set and goes outside too.
int LayerBroadphase::SlotOf(int group) {
    const auto g = static_cast<unsigned>(group);
    return g != 0 && (g & (g - 1)) == 0 ? std::countr_zero(g) : kOutside;
}

bool LayerBroadphase::Meets(int a, int b) const {
    // kOutside has no row in meets_, and shifting a 32-bit value by 32 is undefined, so this must
    // come first.
    if (a == kOutside || b == kOutside) return true;
    return (meets_[a] >> b) & 1u;
}

void LayerBroadphase::SetMeets(int a, int b, bool meet) {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return;
    if (meet) {
        meets_[a] |= 1u << b;
        meets_[b] |= 1u << a;
    } else {
        meets_[a] &= ~(1u << b);
        meets_[b] &= ~(1u << a);
    }
    // a layer that ignores itself keeps its tree without searching it
    if (trees_[a]) trees_[a]->m_deferedcollide = !Meets(a, a);
    if (trees_[b]) trees_[b]->m_deferedcollide = !Meets(b, b);
}

btDbvtBroadphase& LayerBroadphase::Tree(int slot) {
    if (!trees_[slot]) {
        trees_[slot] = std::make_unique<btDbvtBroadphase>(&cache_);
        made_ |= uint64_t{1} << slot;
        trees_[slot]->m_deferedcollide = !Meets(slot, slot);
    }
    return *trees_[slot];
}

uint64_t LayerBroadphase::Across(int slot) const {
    uint64_t others = made_ & ~(uint64_t{1} << slot);
    // The table has 32 bits, so the outside tree's bit 32 is added by hand. With trees 0, 3 and 32
    // made and layer 0 meeting only layer 1, slot 0 gets just tree 32.
    if (slot != kOutside) others &= meets_[slot] | (uint64_t{1} << kOutside);
    return others;
}

void LayerBroadphase::PairAcross(btDbvtProxy* proxy, int slot) {
    uint64_t others = Across(slot);
    if (!others) return;
    Pairer pairer;
    pairer.cache = &cache_;
    for (; others; others &= others - 1) {
        btDbvtBroadphase& t = *trees_[std::countr_zero(others)];
        for (btDbvt& set : t.m_sets)
            if (set.m_root) set.collideTTpersistentStack(set.m_root, proxy->leaf, pairer);
    }
    // Set even when no partner was found, since the move may have ended an older pair.
    parted_ = true;
}

btBroadphaseProxy* LayerBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int group, int mask, btDispatcher* dispatcher) {
    const int slot = SlotOf(group);
    btDbvtBroadphase& t = Tree(slot);
    // The tree numbers its proxy from its own counter, so the shared one goes in before and comes
    // back after: with lastId_ at 7 the proxy gets 8. The same number from two trees would make
    // the cache confuse their pairs.
    t.m_gid = lastId_;
    auto* proxy = static_cast<btDbvtProxy*>(t.createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher));
    lastId_ = t.m_gid;
    PairAcross(proxy, slot);
    return proxy;
}

void LayerBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // The slot is worked out again from the group, so a proxy's group must stay as it was at
    // creation. The tree also drops the proxy's pairs from the shared cache, those with other
    // layers included.
    Tree(SlotOf(proxy->m_collisionFilterGroup)).destroyProxy(proxy, dispatcher);
}

void LayerBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absProxy);
    const int slot = SlotOf(proxy->m_collisionFilterGroup);
    btDbvtBroadphase& tree = Tree(slot);
    if (!Across(slot)) {  // no other layer's tree to look in (a world on one layer)
        tree.setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    const btDbvtNode* leaf = proxy->leaf;
    // Copied because the tree may change the leaf in place, which would leave nothing to compare
    // with.
    const btDbvtVolume volume = leaf->volume;
    tree.setAabb(proxy, aabbMin, aabbMax, dispatcher);
    // the tree re-placed the proxy's volume (it moved out of it, or came back from the still set)
    if (proxy->leaf != leaf || NotEqual(proxy->leaf->volume, volume)) PairAcross(proxy, slot);
}

void LayerBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void LayerBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    for (auto& t : trees_)
        if (t) t->rayTest(from, to, callback, aabbMin, aabbMax);
}

void LayerBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    for (auto& t : trees_)
        if (t) t->aabbTest(aabbMin, aabbMax, callback);
}

void LayerBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    for (auto& t : trees_) {
        if (!t) continue;
        // Bullet's own pass would search a tree with this flag set for its deferred pairs, so such
        // a tree must not reach it.
        if (!t->m_deferedcollide) {
            t->calculateOverlappingPairs(dispatcher);
        } else {
            // a tree never searched for its own pairs still keeps its shape
            btDbvt& set = t->m_sets[0];
            set.optimizeIncremental(1 + (set.m_leaves * t->m_dupdates) / 100);
        }
    }
    if (!parted_) return;
    parted_ = false;
    // pairs whose volumes no longer meet are dropped (within a searched tree its own pass does
    // this too, a share of the pairs at a time)
    btBroadphasePairArray& pairs = cache_.getOverlappingPairArray();
    for (int i = 0; i < pairs.size();) {
        auto* a = static_cast<btDbvtProxy*>(pairs[i].m_pProxy0);
        auto* b = static_cast<btDbvtProxy*>(pairs[i].m_pProxy1);
        if (!Intersect(a->leaf->volume, b->leaf->volume))
            cache_.removeOverlappingPair(a, b, dispatcher);  // the last pair takes its place
        else
            ++i;
    }
}

void LayerBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    bool any = false;
    for (const auto& t : trees_) {
        // An empty tree reports a zero box at the origin: merged with one spanning 10 to 12, it
        // would stretch the result to 0 to 12.
        if (!t || (!t->m_sets[0].m_root && !t->m_sets[1].m_root)) continue;
        btVector3 lo, hi;
        t->getBroadphaseAabb(lo, hi);
        if (!any) {
            aabbMin = lo;
            aabbMax = hi;
            any = true;
        } else {
            aabbMin.setMin(lo);
            aabbMax.setMax(hi);
        }
    }
    if (!any) aabbMin = aabbMax = btVector3(0, 0, 0);
}

void LayerBroadphase::resetPool(btDispatcher* dispatcher) {
    for (auto& t : trees_)
        if (t) t->resetPool(dispatcher);
}
