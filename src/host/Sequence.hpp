#pragma once
// Timed sequences: C++20 coroutines that wait game time or a frame between their steps.
#include <coroutine>
#include <exception>
#include <utility>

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
        Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }  // game code does not throw
    };
    using Handle = std::coroutine_handle<promise_type>;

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
