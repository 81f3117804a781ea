// An event: a list of listeners with add, remove and invoke. Invoking an empty list does nothing.
// A listener bound to an object and one of its member operations is removed by naming the same
// pair; a free listener is removed by the handle Add returned. Listeners added or removed while the
// event is being raised take effect from the next raise.
//
// A listener bound to an object that hands out a life token (every engine object: Object::Life)
// never outlives it: once the object is gone the listener is skipped, also in the raise that is
// running when it goes, and it is dropped after that raise. A free listener may name such an owner
// too (Add(owner, fn)), for a lambda that captures it.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/LifeToken.h"

namespace EventLife {
// The life token of `obj` when its class hands one out, else none (the listener lives as long as
// whoever added it says).
template <class T>
std::shared_ptr<LifeToken> Of(const T* obj) {
    if constexpr (requires { obj->Life(); }) {
        return obj ? obj->Life() : nullptr;
    } else {
        return nullptr;
    }
}
}  // namespace EventLife

template <class... Args>
class Event {
public:
    using Handle = uint64_t;
    using Fn = std::function<void(Args...)>;

    Handle Add(Fn fn) { return Push(Listener{nullptr, {}, std::move(fn), ++nextId_, nullptr}); }
    // A free listener that goes with `owner`: skipped and dropped once the owner is gone.
    template <class T>
        requires requires(const T* o) { o->Life(); }
    Handle Add(const T* owner, Fn fn) {
        return Push(Listener{nullptr, {}, std::move(fn), ++nextId_, EventLife::Of(owner)});
    }

    template <class T>
    Handle Add(T* obj, void (T::*method)(Args...)) {
        return Push(Listener{obj, KeyOf(method), [obj, method](Args... a) { (obj->*method)(a...); }, ++nextId_,
                             EventLife::Of(obj)});
    }

    template <class T>
    void Remove(T* obj, void (T::*method)(Args...)) {
        RemoveWhere(obj, KeyOf(method), 0);
    }
    void Remove(Handle h) { RemoveWhere(nullptr, {}, h); }
    // Removes every listener bound to `obj`.
    void RemoveAll(const void* obj) { RemoveWhere(obj, {}, 0, true); }
    void Clear() {
        if (depth_ > 0) {
            for (auto& l : listeners_) pending_.push_back({Op::Remove, l});
        } else {
            listeners_.clear();
        }
    }

    // Listeners whose object is still there.
    size_t Count() const {
        size_t n = 0;
        for (const Listener& l : listeners_) n += l.Live();
        return n;
    }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) {
        if (listeners_.empty()) return;
        ++depth_;
        const size_t n = listeners_.size();  // additions during the raise wait for the next one
        bool gone = false;
        for (size_t i = 0; i < n; ++i) {
            // read at each call: an earlier listener may have destroyed this one's object
            if (!listeners_[i].Live()) {
                gone = true;
                continue;
            }
            if (listeners_[i].fn) listeners_[i].fn(args...);
        }
        if (--depth_ == 0) {
            if (!pending_.empty()) ApplyPending();
            if (gone) DropGone();
        }
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Key {
        unsigned char bytes[16] = {};
        bool operator==(const Key& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
    };
    struct Listener {
        const void* owner;
        Key key;
        Fn fn;
        Handle id;
        std::shared_ptr<LifeToken> life;  // the bound object's, when it has one
        bool Live() const { return !life || life->alive; }
    };
    enum class Op { Add, Remove };
    struct Pending {
        Op op;
        Listener l;
        bool allOfOwner = false;
    };

    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key::bytes), "member pointer too large for a listener key");
        Key k;
        std::memcpy(k.bytes, &method, sizeof(M));
        return k;
    }

    Handle Push(Listener l) {
        Handle id = l.id;
        if (depth_ > 0) {
            pending_.push_back({Op::Add, std::move(l)});
        } else {
            DropGone();  // an event only ever added to still forgets the objects that went
            listeners_.push_back(std::move(l));
        }
        return id;
    }

    void DropGone() {
        std::erase_if(listeners_, [](const Listener& l) { return !l.Live(); });
    }

    void RemoveWhere(const void* owner, Key key, Handle h, bool allOfOwner = false) {
        if (depth_ > 0) {
            pending_.push_back({Op::Remove, Listener{owner, key, nullptr, h, nullptr}, allOfOwner});
            return;
        }
        EraseMatching(owner, key, h, allOfOwner);
    }

    void EraseMatching(const void* owner, const Key& key, Handle h, bool allOfOwner) {
        for (size_t i = 0; i < listeners_.size(); ++i) {
            const Listener& l = listeners_[i];
            // a gone object's listener never matches: a new object at the same address is not it
            bool match = h != 0 ? l.id == h : (l.Live() && l.owner == owner && (allOfOwner || l.key == key));
            if (match) {
                listeners_.erase(listeners_.begin() + static_cast<long>(i));
                if (h != 0 || !allOfOwner) return;  // one listener per remove, as a list would
                --i;
            }
        }
    }

    void ApplyPending() {
        std::vector<Pending> ops;
        ops.swap(pending_);
        for (Pending& p : ops) {
            if (p.op == Op::Add) {
                listeners_.push_back(std::move(p.l));
            } else {
                EraseMatching(p.l.owner, p.l.key, p.l.owner ? 0 : p.l.id, p.allOfOwner);
            }
        }
    }

    std::vector<Listener> listeners_;
    std::vector<Pending> pending_;
    Handle nextId_ = 0;
    int depth_ = 0;
};
