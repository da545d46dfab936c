#pragma once
// Timed sequences (coroutines) and named scheduled calls. Both belong to an object: they end when
// it is removed, and they count game time, so they stand still while the time scale is 0.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Ref.hpp"
#include "host/Sequence.hpp"

namespace sidearm {

class Component;
class Object;

/// Runs the sequences and calls whose time has come, once per frame (step 6).
class Scheduler final {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Start a sequence of owner's object: it runs to its first wait at once.
    /// now is the game time, frame the frame number (waits are measured from them).
    void start(Component& owner, Sequence s, double now, long frame);
    /// Schedule fn on owner at game time due; interval > 0 repeats it, interval <= 0 with repeat runs it every frame.
    void invoke(Component& owner, std::string name, double due, bool repeat, float interval, std::function<void()> fn);
    /// Cancel owner's calls of that name.
    void cancel(const Component& owner, std::string_view name);
    /// Whether owner has a call of that name waiting.
    bool isInvoking(const Component& owner, std::string_view name) const;
    /// End every sequence and call of these objects (removed together): one pass, however many.
    void cancelObjects(const std::vector<Object*>& objects);
    /// End everything.
    void clear();

    /// Step 6: resume due sequences, then run due calls. advanced says game time moved this frame
    /// (a frame at time scale 0 resumes nothing, not even one-frame waits).
    void run(double now, long frame, bool advanced);

    /// Sequences that have not finished.
    std::size_t sequences() const;
    /// Calls waiting.
    std::size_t calls() const;

    /// Time comparisons allow this much float rounding, so 60 frames of 1/60 s reach 1 s.
    static constexpr double kEpsilon = 1e-5;

private:
    struct Seq {
        Sequence::Handle h;
        const Object* owner;
        Handle ownerHandle;
        double resumeAt;   // Seconds waits
        long resumeFrame;  // nextFrame waits
        bool dead;
    };
    struct Call {
        std::string name;
        const Component* owner;
        const Object* object;
        double due;
        float interval;
        bool repeat;
        bool dead;
        std::function<void()> fn;
    };
    // Resume one sequence and record what it waits for next; false when it finished.
    bool resume(Seq& s, double now, long frame);
    void compact();

    std::vector<Seq> seqs_;
    std::vector<Call> calls_;
    bool running_ = false;
};

}  // namespace sidearm
