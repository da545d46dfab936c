#pragma once
// Timed sequences: C++20 coroutines that wait game time or a frame between their steps.
#include <exception>
#include <utility>

// The browser build's C++ library has the coroutine support only under its older, experimental name.
#if __has_include(<coroutine>)
#include <coroutine>
namespace sidearm::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace sidearm::coro
#else
#include <experimental/coroutine>
namespace sidearm::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace sidearm::coro
#endif

namespace sidearm {

/// What a suspended sequence waits for.
struct SequenceWait {
    enum class Kind { None, Seconds, NextFrame } kind = Kind::None;
    float seconds = 0;  ///< for Kind::Seconds: game seconds to wait from the moment of suspension
};

/// A timed sequence; start it with Component::startSequence. Returned by coroutine functions.
class Sequence {
public:
    /// Coroutine plumbing: sequences start suspended and the engine resumes them.
    struct promise_type {
        SequenceWait wait;
        Sequence get_return_object() { return Sequence{coro::coroutine_handle<promise_type>::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }  // game code does not throw
    };
    using Handle = coro::coroutine_handle<promise_type>;

    /// An empty sequence.
    Sequence() = default;
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }

    /// Hands the coroutine over to the engine's scheduler.
    Handle release() { return std::exchange(h_, {}); }

private:
    explicit Sequence(Handle h) : h_(h) {}
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_{};
};

/// Awaitable that records its wait in the sequence's promise.
struct SequenceAwaiter {
    SequenceWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};

/// Wait t seconds of game time (stands still while the time scale is 0).
inline SequenceAwaiter seconds(float t) { return {{SequenceWait::Kind::Seconds, t}}; }
/// Wait until the next frame's sequence step.
inline SequenceAwaiter nextFrame() { return {{SequenceWait::Kind::NextFrame, 0}}; }

}  // namespace sidearm
