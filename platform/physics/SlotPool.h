// Objects of one type made in blocks of slots, so that objects made one after another lie side by
// side in memory (the physics' records and Bullet's bodies of a scene built object by object would
// otherwise lie between the scene's other objects, and every pass of a step over them would read
// scattered memory). A freed slot is used again by the next object made. `Owned` frees into the
// pool it came from; the pool must outlive what it made.
#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class T>
class SlotPool {
public:
    struct Free {
        SlotPool* pool = nullptr;
        void operator()(T* p) const { pool->Destroy(p); }
    };
    using Owned = std::unique_ptr<T, Free>;

    SlotPool() = default;
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    template <class... Args>
    Owned Make(Args&&... args) {
        void* at = Take();
        try {
            return Owned(new (at) T(std::forward<Args>(args)...), Free{this});
        } catch (...) {
            free_.push_back(static_cast<Slot*>(at));
            throw;
        }
    }

private:
    static constexpr size_t kBlock = 256;
    struct alignas(T) Slot {
        unsigned char bytes[sizeof(T)];
    };

    void* Take() {
        if (!free_.empty()) {
            Slot* s = free_.back();
            free_.pop_back();
            return s;
        }
        if (blocks_.empty() || used_ == kBlock) {
            blocks_.push_back(std::make_unique<Slot[]>(kBlock));
            used_ = 0;
        }
        return &blocks_.back()[used_++];
    }
    void Destroy(T* p) {
        p->~T();
        free_.push_back(reinterpret_cast<Slot*>(p));
    }

    std::vector<std::unique_ptr<Slot[]>> blocks_;
    size_t used_ = 0;  // slots taken from the newest block
    std::vector<Slot*> free_;
};
