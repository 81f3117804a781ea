// The broadphase of the physics world: one bounding-volume tree per layer, so pairs the collision
// matrix ignores are never looked at. A proxy's layer is its collision filter group (one bit,
// `GroupOf`); its mask is the layers its own meets (`MaskOf`), which Bullet's own sweeps and ray
// tests read too. Within a layer that meets itself, Bullet's own tree broadphase finds the pairs
// as it always does (a world on one layer pairs exactly as plain Bullet); a layer that ignores
// itself keeps its tree and never searches it for its own proxies. Across layers, a proxy whose
// volume moved in its tree (or that was made) is looked up in the trees of the other layers it
// meets. Every tree shares one pair cache; pairs whose volumes parted are dropped at the next
// pass. Proxies with a group of several bits (or none) stand outside the table and meet every
// layer.
#pragma once
#include <btBulletCollisionCommon.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <cstdint>
#include <memory>

class LayerBroadphase : public btBroadphaseInterface {
public:
    static constexpr int kLayers = 32;
    LayerBroadphase();
    ~LayerBroadphase() override;

    static int GroupOf(int layer) { return layer >= 0 && layer < kLayers ? 1 << layer : -1; }
    int MaskOf(int layer) const { return layer >= 0 && layer < kLayers ? static_cast<int>(meets_[layer]) : -1; }
    // Whether two layers meet; proxies made before a change keep their masks and pairs until the
    // caller refreshes them.
    void SetMeets(int a, int b, bool meet);

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &cache_; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &cache_; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;
    void printStats() override {}

private:
    static constexpr int kOutside = kLayers;  // the slot of proxies outside the layer table
    static int SlotOf(int group);
    bool Meets(int a, int b) const;
    btDbvtBroadphase& Tree(int slot);
    // The trees of the other layers a proxy of `slot` meets (a bit a slot).
    uint64_t Across(int slot) const;
    // Pairs of a proxy with the proxies of the other layers it meets.
    void PairAcross(btDbvtProxy* proxy, int slot);

    btHashedOverlappingPairCache cache_;
    std::unique_ptr<btDbvtBroadphase> trees_[kLayers + 1];
    unsigned meets_[kLayers];
    uint64_t made_ = 0;  // bit per slot whose tree exists
    int lastId_ = 0;  // proxy numbers run across the trees: the pair cache tells pairs by them
    bool parted_ = false;  // a proxy moved across layers since the last pass: pairs may have parted
};
