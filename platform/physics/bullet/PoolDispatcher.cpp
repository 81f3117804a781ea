/*
 * Swaps the pool pointers of Bullet's dispatcher around calls to the base class. Allocation puts a
 * bigger pool in use when the current one is full; release puts the owning pool in for one call,
 * then restores the one in use. A list of birth numbers follows each change to Bullet's manifold
 * array, so both stay in the same order.
 */
#include "platform/physics/bullet/PoolDispatcher.h"

#include <LinearMath/btPoolAllocator.h>

PoolDispatcher::PoolDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    manifolds_.first = m_persistentManifoldPoolAllocator;
    algorithms_.first = m_collisionAlgorithmPoolAllocator;
    born_.reserve(static_cast<size_t>(m_persistentManifoldPoolAllocator->getMaxCount()));
}

// The added pools are destroyed after this body, so the base class must not be left pointing at
// them.
PoolDispatcher::~PoolDispatcher() {
    // the configuration's own pools are the configuration's to free
    m_persistentManifoldPoolAllocator = manifolds_.first;
    m_collisionAlgorithmPoolAllocator = algorithms_.first;
}

btPoolAllocator* PoolDispatcher::Chain::Owner(void* p) {
    if (first->validPtr(p)) return first;
    for (auto& a : added)
        if (a->validPtr(p)) return a.get();
    return nullptr;
}

// Sizes double from the newest: 4,096, then 8,192, then 16,384. The caller must put the returned
// pool in use.
btPoolAllocator* PoolDispatcher::Chain::Grow() {
    const btPoolAllocator* newest = added.empty() ? first : added.back().get();
    added.push_back(std::make_unique<btPoolAllocator>(newest->getElementSize(), 2 * newest->getMaxCount()));
    return added.back().get();
}

int PoolDispatcher::Chain::Capacity() const {
    int n = first->getMaxCount();
    for (const auto& a : added) n += a->getMaxCount();
    return n;
}

btPersistentManifold* PoolDispatcher::getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) {
    if (m_persistentManifoldPoolAllocator->getFreeCount() == 0) m_persistentManifoldPoolAllocator = manifolds_.Grow();
    btPersistentManifold* m = btCollisionDispatcher::getNewManifold(b0, b1);
    born_.push_back(++births_);  // Bullet appends it to its array
    return m;
}

void PoolDispatcher::releaseManifold(btPersistentManifold* manifold) {
    // Bullet gives a manifold back to the pool in use when it is one of its: an older pool's is
    // given back with that pool standing in
    btPoolAllocator* inUse = m_persistentManifoldPoolAllocator;
    // Without the owner in place Bullet would take the memory for a heap block and free it as one.
    if (btPoolAllocator* owner = manifolds_.Owner(manifold)) m_persistentManifoldPoolAllocator = owner;
    // Bullet moves its last manifold into the place of the one released
    const size_t at = static_cast<size_t>(manifold->m_index1a);
    btCollisionDispatcher::releaseManifold(manifold);
    // Mirrors that move: releasing place 1 of {1, 2, 3, 4} leaves {1, 4, 3}. The place is read
    // beforehand, as the manifold is gone after the call.
    born_[at] = born_.back();
    born_.pop_back();
    m_persistentManifoldPoolAllocator = inUse;
}

void* PoolDispatcher::allocateCollisionAlgorithm(int size) {
    // An added pool keeps the element size, so growing would not help a larger request.
    if (m_collisionAlgorithmPoolAllocator->getFreeCount() == 0 && size <= m_collisionAlgorithmPoolAllocator->getElementSize())
        m_collisionAlgorithmPoolAllocator = algorithms_.Grow();
    return btCollisionDispatcher::allocateCollisionAlgorithm(size);
}

void PoolDispatcher::freeCollisionAlgorithm(void* ptr) {
    btPoolAllocator* inUse = m_collisionAlgorithmPoolAllocator;
    if (btPoolAllocator* owner = algorithms_.Owner(ptr)) m_collisionAlgorithmPoolAllocator = owner;
    btCollisionDispatcher::freeCollisionAlgorithm(ptr);
    m_collisionAlgorithmPoolAllocator = inUse;
}

int PoolDispatcher::manifoldCapacity() const { return manifolds_.Capacity(); }
int PoolDispatcher::algorithmCapacity() const { return algorithms_.Capacity(); }
