// Timed routines as C++20 coroutines. A component starts one with StartCoroutine; inside it,
// `co_await WaitForSeconds{s}` waits s seconds of scaled time, `co_await NextFrame{}` one frame,
// and `co_await OtherRoutine()` runs a nested routine to its end. A routine stops when its object
// is deactivated or destroyed.
//
// Task is the asynchronous counterpart for work owned by no object: `co_await DelayMs{ms}` waits on
// the unscaled clock and resumes on the main thread through the world's dispatcher.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
namespace routine_std = std;
#else
// The web compiler's library keeps the coroutine types in their pre-standard place.
#include <experimental/coroutine>
namespace routine_std = std::experimental;
#endif
#include <exception>
#include <utility>

class Routine {
public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame, Child, UnscaledMs };
        Wait wait = Wait::None;
        double amount = 0;
        routine_std::coroutine_handle<promise_type> child;   // nested routine being awaited
        routine_std::coroutine_handle<promise_type> parent;  // set on a nested routine
        bool done = false;

        Routine get_return_object() { return Routine(routine_std::coroutine_handle<promise_type>::from_promise(*this)); }
        routine_std::suspend_always initial_suspend() noexcept { return {}; }
        routine_std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { done = true; }
    };
    using Handle = routine_std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine inside another runs it as a nested routine.
    bool await_ready() const noexcept { return !h_; }
    void await_suspend(Handle parent) noexcept {
        parent.promise().wait = promise_type::Wait::Child;
        parent.promise().child = h_;
        h_.promise().parent = parent;
    }
    void await_resume() noexcept {
        // the nested frame is destroyed by the scheduler when it finishes
        h_ = {};
    }

private:
    Handle h_;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::promise_type::Wait::Seconds;
        h.promise().amount = seconds;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::promise_type::Wait::Frame; }
    void await_resume() const noexcept {}
};

struct DelayMs {
    int ms;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::promise_type::Wait::UnscaledMs;
        h.promise().amount = ms;
    }
    void await_resume() const noexcept {}
};

// Starts an ownerless asynchronous routine in the current world (it runs until its first wait now).
void StartTask(Routine routine);
