// SQLite's memory, kept by the store: blocks are recycled by size instead of going back to the C
// library, so that once a game's first writes have warmed it up, SQLite allocates nothing from
// the heap while the game plays (a frame allocates nothing, the save's writes included).
#pragma once
#include <cstddef>

namespace SqliteMemory {
// Gives SQLite this allocator; done once per process, before SQLite's first use (the store
// calls it before it opens a file). False when SQLite was already in use with its own.
bool Install();

// Heap allocations the allocator has made so far (blocks it could not hand out again).
long HeapAllocations();
}  // namespace SqliteMemory
