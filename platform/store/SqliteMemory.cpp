#include "platform/store/SqliteMemory.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
// Blocks of 2^k bytes, k from kSmallest to kLargest, each behind a header that names its class;
// a freed block goes on its class's list and is handed out again. Larger requests go to the C
// library as they come (SQLite makes none while the store plays: its pages are 4 KB).
constexpr int kSmallest = 4, kLargest = 22;
constexpr size_t kHeader = 16;  // keeps the caller's part 16-byte aligned
constexpr int kUnclassed = -1;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    FreeBlock* free[kLargest + 1] = {};
};

Pool& ThePool() {
    static Pool* pool = new Pool();  // outlives every connection, also those closed at exit
    return *pool;
}

std::atomic<long> gHeapAllocations{0};

// The class whose blocks hold `n` bytes after the header, or kUnclassed.
int ClassOf(size_t n) {
    size_t total = n + kHeader;
    int k = kSmallest;
    while (k <= kLargest && (size_t{1} << k) < total) ++k;
    return k <= kLargest ? k : kUnclassed;
}

int& ClassAt(void* user) { return *reinterpret_cast<int*>(static_cast<char*>(user) - kHeader); }
size_t& SizeAt(void* user) { return *reinterpret_cast<size_t*>(static_cast<char*>(user) - kHeader + 8); }

void* Malloc(int bytes) {
    if (bytes <= 0) return nullptr;
    const size_t n = static_cast<size_t>(bytes);
    const int k = ClassOf(n);
    char* block = nullptr;
    if (k != kUnclassed) {
        Pool& pool = ThePool();
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (FreeBlock* f = pool.free[k]) {
            pool.free[k] = f->next;
            block = reinterpret_cast<char*>(f);
        }
    }
    if (!block) {
        block = static_cast<char*>(std::malloc(k != kUnclassed ? size_t{1} << k : n + kHeader));
        if (!block) return nullptr;
        gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    void* user = block + kHeader;
    ClassAt(user) = k;
    SizeAt(user) = k != kUnclassed ? (size_t{1} << k) - kHeader : n;
    return user;
}

void Free(void* user) {
    if (!user) return;
    char* block = static_cast<char*>(user) - kHeader;
    const int k = ClassAt(user);
    if (k == kUnclassed) {
        std::free(block);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    auto* f = reinterpret_cast<FreeBlock*>(block);
    f->next = pool.free[k];
    pool.free[k] = f;
}

int Size(void* user) { return user ? static_cast<int>(SizeAt(user)) : 0; }

void* Realloc(void* user, int bytes) {
    if (!user) return Malloc(bytes);
    if (bytes <= 0) {
        Free(user);
        return nullptr;
    }
    const size_t have = SizeAt(user);
    if (static_cast<size_t>(bytes) <= have && ClassAt(user) != kUnclassed) return user;
    void* moved = Malloc(bytes);
    if (!moved) return nullptr;
    std::memcpy(moved, user, have < static_cast<size_t>(bytes) ? have : static_cast<size_t>(bytes));
    Free(user);
    return moved;
}

int Roundup(int bytes) {
    const int k = ClassOf(static_cast<size_t>(bytes > 0 ? bytes : 1));
    return k != kUnclassed ? static_cast<int>((size_t{1} << k) - kHeader) : (bytes + 7) & ~7;
}

int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}
}  // namespace

bool SqliteMemory::Install() {
    static const bool installed = [] {
        static const sqlite3_mem_methods methods = {Malloc, Free, Realloc, Size, Roundup, Init, Shutdown, nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    return installed;
}

long SqliteMemory::HeapAllocations() { return gHeapAllocations.load(std::memory_order_relaxed); }
