/*
 * Keeps coroutines and named calls in two vectors and, once a frame, resumes or runs those whose
 * time has come. A sequence runs to its first wait as soon as it is started; after that the frame
 * step resumes it, and each resume records the next wait. Removal has two stages: entries are
 * marked dead, then erased by compact once no step is walking the vectors, because the step works
 * by index. A dead sequence entry no longer owns a live coroutine.
 */
#include "engine/Scheduler.hpp"

#include <algorithm>
#include <utility>

#include "host/Component.hpp"
#include "host/Expect.hpp"

namespace sidearm {

Scheduler::~Scheduler() { clear(); }

// The old wait is cleared first, so what is read afterwards comes from this resume. A finished
// coroutine is left for the caller to destroy.
bool Scheduler::resume(Seq& s, double now, long frame) {
    Sequence::Handle h = s.h;
    h.promise().wait = {};
    h.resume();
    if (h.done()) return false;
    const SequenceWait& w = h.promise().wait;
    if (w.kind == SequenceWait::Kind::Seconds) {
        // Measured from now, not from when the last wait fell due, so lateness is not made up: a
        // 0.5 s wait begun at 2.02 is due at 2.52.
        s.resumeAt = now + w.seconds;
        s.resumeFrame = frame + 1;  // even a wait of 0 gives the rest of the frame a turn
    } else {
        s.resumeAt = now;
        s.resumeFrame = frame + 1;
    }
    return true;
}

void Scheduler::start(Component& owner, Sequence s, double now, long frame) {
    Sequence::Handle h = s.release();
    if (!h) return;
    // Kept out of seqs_ until the first resume is over, because the body may itself start
    // sequences and grow the vector.
    Seq entry{h, &owner.object(), owner.object().handle(), now, frame + 1, false};
    if (!resume(entry, now, frame)) {
        h.destroy();
        return;
    }
    // A wait of seconds started before this frame's step 6 may still come due in it.
    if (h.promise().wait.kind == SequenceWait::Kind::Seconds) entry.resumeFrame = frame;
    seqs_.push_back(entry);
}

void Scheduler::invoke(Component& owner, std::string name, double due, bool repeat, float interval, std::function<void()> fn) {
    if (!fn) return;
    calls_.push_back({std::move(name), &owner, &owner.object(), due, interval, repeat, false, std::move(fn)});
}

void Scheduler::cancel(const Component& owner, std::string_view name) {
    for (auto& c : calls_)
        if (c.owner == &owner && c.name == name) c.dead = true;
    // While run is walking the vectors the mark must do: erasing here would shift entries under
    // its index.
    if (!running_) compact();
}

// Dead calls can linger until compact, so they are skipped.
bool Scheduler::isInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return !c.dead && c.owner == &owner && c.name == name; });
}

void Scheduler::cancelObjects(const std::vector<Object*>& objects) {
    if (objects.empty() || (seqs_.empty() && calls_.empty())) return;
    // Sorted once, so each entry costs one binary search; the pointers are compared, not followed.
    std::vector<const Object*> going(objects.begin(), objects.end());
    std::sort(going.begin(), going.end());
    auto isGoing = [&](const Object* o) { return std::binary_search(going.begin(), going.end(), o); };
    for (auto& s : seqs_)
        if (!s.dead && isGoing(s.owner)) {
            s.dead = true;
            s.h.destroy();
        }
    for (auto& c : calls_)
        if (isGoing(c.object)) c.dead = true;
    if (!running_) compact();
}

void Scheduler::clear() {
    // A dead entry's coroutine is already destroyed, and a second destroy would be undefined
    // behaviour.
    for (auto& s : seqs_)
        if (!s.dead) s.h.destroy();
    seqs_.clear();
    calls_.clear();
}

void Scheduler::run(double now, long frame, bool advanced) {
    if (!advanced) return;
    SIDEARM_EXPECT(!running_, "the scheduler was run again from inside a sequence or a scheduled call");
    running_ = true;
    // Snapshots: what starts during this step waits for the next frame.
    std::size_t n = seqs_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (seqs_[i].dead) continue;
        // Both limits must be met. A next-frame wait has resumeAt in the past, so only its frame
        // number holds it back.
        if (frame < seqs_[i].resumeFrame || now + kEpsilon < seqs_[i].resumeAt) continue;
        if (!detail::alive(seqs_[i].ownerHandle)) {
            seqs_[i].dead = true;
            seqs_[i].h.destroy();
            continue;
        }
        Seq s = seqs_[i];  // resuming may start sequences and grow the vector
        bool alive = resume(s, now, frame);
        // Writing the copy back over a dead entry would bring a destroyed handle back to life.
        if (seqs_[i].dead) continue;  // cancelled while it ran (cannot happen today, kept safe)
        if (!alive) {
            s.h.destroy();
            s.dead = true;
        }
        seqs_[i] = s;
    }
    n = calls_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // With due 1.0, interval 0.25 and now 1.6, the call runs for 1.0, 1.25 and 1.5 and is left
        // due at 1.75.
        while (!calls_[i].dead && calls_[i].due <= now + kEpsilon) {
            std::function<void()> fn;
            if (calls_[i].repeat) {
                // Catch up on every interval that has passed; a non-positive interval runs once a frame.
                calls_[i].due = calls_[i].interval > 0 ? calls_[i].due + calls_[i].interval : now + 1e9;
                // Run from a copy: the call may schedule others, and growing calls_ would move the
                // function while it executes.
                fn = calls_[i].fn;
            } else {
                calls_[i].dead = true;
                fn = std::move(calls_[i].fn);
            }
            fn();
            if (calls_[i].repeat && calls_[i].interval <= 0 && !calls_[i].dead) {
                calls_[i].due = now;  // due again next frame
                break;
            }
        }
    }
    running_ = false;
    compact();
}

void Scheduler::compact() {
    std::erase_if(seqs_, [](const Seq& s) { return s.dead; });
    std::erase_if(calls_, [](const Call& c) { return c.dead; });
}

std::size_t Scheduler::sequences() const {
    return static_cast<std::size_t>(std::count_if(seqs_.begin(), seqs_.end(), [](const Seq& s) { return !s.dead; }));
}

std::size_t Scheduler::calls() const {
    return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.dead; }));
}

}  // namespace sidearm
