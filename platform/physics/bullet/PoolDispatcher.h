// Bullet's collision dispatcher with pools that grow. Bullet takes contact manifolds and
// collision algorithms from two fixed pools (4,096 entries each by default) and, once a pool is
// full, from the heap one by one, for as long as the pile stays that big: every new pair of a
// step costs an allocation. Here a full pool is joined by another one twice its size, so a pile
// allocates only while it grows past what it has had before, and never in a steady step.
#pragma once
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

class PoolDispatcher : public btCollisionDispatcher {
public:
    explicit PoolDispatcher(btCollisionConfiguration* config);
    ~PoolDispatcher() override;

    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void* allocateCollisionAlgorithm(int size) override;
    void freeCollisionAlgorithm(void* ptr) override;

    // The birth number of the manifold at `index` in the manifold array: numbers run over the
    // dispatcher's life, so one made where another was released is told from it (a caller can keep
    // what it found about a manifold beside it, by place).
    uint64_t born(int index) const { return born_[static_cast<size_t>(index)]; }

    // Entries the manifold and the algorithm pools hold together (for the tests).
    int manifoldCapacity() const;
    int algorithmCapacity() const;

private:
    // The pools of one kind: the configuration's first, then those added, the newest in use.
    struct Chain {
        btPoolAllocator* first = nullptr;
        std::vector<std::unique_ptr<btPoolAllocator>> added;
        btPoolAllocator* Owner(void* p);
        btPoolAllocator* Grow();  // a pool twice the size of the newest, now the one in use
        int Capacity() const;
    };
    Chain manifolds_, algorithms_;
    std::vector<uint64_t> born_;  // beside Bullet's manifold array, in its order
    uint64_t births_ = 0;
};
