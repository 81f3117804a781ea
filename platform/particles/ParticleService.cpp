#include "platform/particles/ParticleService.h"

#include <algorithm>

#include "platform/particles/ParticleSystem.h"

ParticleService::ParticleService(World& world) {
    // Room for a scene's systems from the start: activating one in play does not grow the lists.
    running_.reserve(kRoom);
    busy_.reserve(kRoom);
    world.AddSystem(FramePhase::Animators, [this](World& w) { Step(w); });
}

void ParticleService::Add(ParticleSystem* system) {
    system->serviceOrder_ = nextOrder_++;
    Expect(system);
}

void ParticleService::Expect(ParticleSystem* system) {
    if (system->expected_) return;
    system->expected_ = true;
    if (++expected_ <= kRoom) return;
    for (std::vector<ParticleSystem*>* list : {&running_, &busy_})
        if (list->capacity() < expected_) list->reserve(std::max(expected_, 2 * list->capacity()));
}

void ParticleService::Insert(std::vector<ParticleSystem*>& list, ParticleSystem* system, long* cursor) {
    auto at = std::lower_bound(list.begin(), list.end(), system->serviceOrder_,
                               [](const ParticleSystem* a, int order) { return a->serviceOrder_ < order; });
    if (at != list.end() && *at == system) return;
    // A system made running later in creation order is still stepped in this frame, as one
    // earlier is not.
    long index = at - list.begin();
    list.insert(at, system);
    // With the cursor at 2, an insertion at index 1 moves the current entry to 3, and the cursor
    // follows; otherwise that entry would be stepped twice.
    if (cursor && *cursor >= 0 && index <= *cursor) ++*cursor;
}

void ParticleService::Erase(std::vector<ParticleSystem*>& list, ParticleSystem* system, long* cursor) {
    auto at = std::lower_bound(list.begin(), list.end(), system->serviceOrder_,
                               [](const ParticleSystem* a, int order) { return a->serviceOrder_ < order; });
    if (at == list.end() || *at != system) return;
    long index = at - list.begin();
    list.erase(at);
    // If the current entry itself is erased, the cursor falls one back and the loop's increment
    // lands on its successor.
    if (cursor && *cursor >= 0 && index <= *cursor) --*cursor;
}

void ParticleService::SetRunning(ParticleSystem* system, bool running) {
    system->running_ = running;
    if (running) {
        Insert(running_, system, nullptr);
        // Wake checks running_, so that flag has to be set first.
        Wake(system);
    } else {
        Erase(running_, system, nullptr);
        system->busy_ = false;
        Erase(busy_, system, &cursor_);
    }
}

void ParticleService::Wake(ParticleSystem* system) {
    if (!system->running_ || system->busy_ || system->Idle()) return;
    system->busy_ = true;
    Insert(busy_, system, &cursor_);
}

void ParticleService::Step(World& world) {
    for (cursor_ = 0; cursor_ < static_cast<long>(busy_.size()); ++cursor_) {
        ParticleSystem* ps = busy_[static_cast<size_t>(cursor_)];
        if (ps->Idle()) {  // its step would do nothing
            ps->busy_ = false;
            busy_.erase(busy_.begin() + cursor_--);
            continue;
        }
        // Listed means active and enabled (a system leaves the list in its OnDisable).
        if (!ps->IsDestroying()) ps->Simulate(world.deltaTime);
    }
    // Outside a step the cursor is negative, which tells Insert and Erase to leave it alone.
    cursor_ = -1;
}
