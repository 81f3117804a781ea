// An answer about a concrete (dynamic) type, worked out once per type and then looked up: an
// open-addressed table keyed on the type's `type_info` address. Entries are never evicted, so
// which types happen to share a slot (that depends on where the program was loaded) never makes
// an answer be worked out again. A full table still answers, by working it out each time. The
// answers are facts about types, so one table serves every world: worlds on two threads may ask at
// once (a look-up takes no lock; writing an answer takes the table's).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <typeinfo>

template <class V, std::size_t N = 256>
class TypeCache {
    static_assert((N & (N - 1)) == 0, "a power of two");

public:
    // The answer for `type`, from `make()` the first time.
    template <class Make>
    V Get(const std::type_info* type, Make&& make) {
        std::size_t i = Slot(type);
        for (std::size_t probe = 0; probe < N; ++probe, i = (i + 1) & (N - 1)) {
            Entry& e = entries_[i];
            const std::type_info* held = e.type.load(std::memory_order_acquire);
            if (held == type) return e.value;
            if (!held) return Insert(type, make);
        }
        return make();
    }

private:
    static constexpr int Bits() {
        int b = 0;
        while ((std::size_t{1} << b) < N) ++b;
        return b;
    }
    // A multiplicative hash: nearby addresses land far apart.
    static std::size_t Slot(const std::type_info* type) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> (64 - Bits()));
    }
    // The answer is written before its type is published, under the lock, so a reader that sees the
    // type sees the answer.
    template <class Make>
    V Insert(const std::type_info* type, Make& make) {
        std::lock_guard<std::mutex> lock(writing_);
        std::size_t i = Slot(type);
        for (std::size_t probe = 0; probe < N; ++probe, i = (i + 1) & (N - 1)) {
            Entry& e = entries_[i];
            const std::type_info* held = e.type.load(std::memory_order_relaxed);
            if (held == type) return e.value;
            if (!held) {
                e.value = make();
                e.type.store(type, std::memory_order_release);
                return e.value;
            }
        }
        return make();
    }

    struct Entry {
        std::atomic<const std::type_info*> type{nullptr};
        V value{};
    };
    Entry entries_[N];
    std::mutex writing_;
};
