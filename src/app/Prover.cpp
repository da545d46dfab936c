#include "app/Prover.hpp"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "app/BackendChoice.hpp"
#include "app/ComponentList.hpp"
#include "app/Game.hpp"
#include "app/LevelView.hpp"
#include "app/Options.hpp"
#include "app/OutputGuard.hpp"
#include "app/QuietAds.hpp"
#include "engine/LogSinks.hpp"
#include "engine/World.hpp"
#include "platform/FrameDriver.hpp"

namespace sidearm {

namespace {

// A decision every quarter second: long enough that a level of a minute is a few hundred of them,
// short enough to time a jump over a pit or a let-go above a lower platform.
constexpr double kDecisionSeconds = 0.25;
// In the air a decision comes every twelfth of a second: where the soldier lets go of the walk control
// decides which platform it drops onto.
constexpr double kAirDecisionSeconds = 1.0 / 12;
// A choice is followed only when the soldier, keeping to it without jumping again, outlives this.
constexpr double kLookAheadSeconds = 0.6;
// The reflexes (fire, reload) look every tenth of a second, as a quick player taps.
constexpr double kReflexSeconds = 0.1;
// Slower than this up or down, the soldier stands on something.
constexpr float kStill = 0.5f;
// A shot flies about 5 units before it goes; a soldier within this much ahead and level is a target.
constexpr float kShotReach = 5.5f, kShotHeight = 1.6f;
// A plane is worth a shot from further off, and is waited for when it comes at the soldier's height.
constexpr float kPlaneReach = 12.f, kPlaneHeight = 3.f, kPlaneNear = 14.f;
// With this many rounds or fewer, and no enemy this close, the gun is reloaded (4 s without upgrades).
constexpr int kReloadAt = 10;
constexpr float kQuietDistance = 12;
// A look-ahead that ends with the soldier falling faster than this goes on, at most this many times
// its length, until the soldier lands or dies.
constexpr float kFalling = -1;
constexpr int kFallFrames = 3;
// A branch that gets no further right than this, and kills nothing, for kStuckSeconds is given up.
constexpr float kProgressStep = 1;
constexpr double kStuckSeconds = 6;
// Health won back since the last progress that counts as progress itself.
constexpr int kHealStep = 20;
// Each of the searches may simulate in its first round this many times the frames of walking straight
// to the finish, so the cost keeps to the level's length; each round gives three times more.
constexpr long kFirstRoundPerWalkFrame = 150;
constexpr long kRoundGrowth = 3;
// How fast the soldier walks, for the walk to the finish.
constexpr float kWalkSpeed = 7;
// The longest level the search plays, in game time.
constexpr double kMaxGameSeconds = 300;
// Decision points the search may visit at one moment of the level, over all its branches: the bound
// that keeps a hopeless stretch from costing the whole budget in back-and-forth.
constexpr int kVisitsPerStep = 24;
constexpr std::size_t kSeenSlots = std::size_t{1} << 18;
constexpr std::size_t kMaxSteps = static_cast<std::size_t>(kMaxGameSeconds / kAirDecisionSeconds) + 1;

const Vec2 kScreen{1280, 720};  // the headless screen, as HeadlessFrontend gives it

// Exit codes of a branch's process.
enum Branch : int { kFailed = 0, kAlive = 1, kWon = 2, kCrashed = 3 };

// Decisions between two processes the search keeps to come back to: going back costs replaying at most
// this many, a line of kept processes is this many times shorter than the level's decisions.
constexpr int kKeepEvery = 16;

// What every process of one search shares: a mapping made before the first fork.
struct Board {
    std::atomic<int> done{0};     // a win has been written: every branch stops
    std::atomic<int> over{0};     // the budget is spent: every branch stops
    std::atomic<long> frames{0};  // frames simulated by every branch together
    long frameBudget = 0;
    bool healthFirst = true;  // weigh the choices by the health they keep
    std::atomic<int> lock{0};
    std::atomic<long> decisions{0}, tries{0};
    double deadline = 0;  // steady-clock seconds
    // The furthest point reached, and what stopped the try that died furthest on.
    double reachedX = -1e30, reachedT = 0, stopX = -1e30;
    char stoppedBy[160] = {};
    // The win.
    double gameTime = 0;
    int kills = 0, soldiers = 0, planeKills = 0, planes = 0, coins = 0, lowestHealth = 0;
    std::atomic<int> visits[kMaxSteps] = {};
    std::atomic<std::uint64_t> seen[kSeenSlots] = {};
    // The way the search has come: the option taken at each decision, the choices there already
    // searched (a bit each), and the decision the next copy of a kept process resumes at.
    int path[kMaxSteps] = {};
    std::uint32_t tried[kMaxSteps] = {};
    int resumeDepth = 0;
    int probeHealth = 0;  // the soldier's health at the end of the last look-ahead that got away

    void take() {
        while (lock.exchange(1, std::memory_order_acquire)) {
        }
    }
    void give() { lock.store(0, std::memory_order_release); }
};

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// One choice at a decision point: which way to walk (or stand), and whether to jump as it starts.
struct Action {
    int walk = 1;  // 1 right, 0 stand, -1 left
    bool jump = false;
    // Let go of the walk control on landing: on a platform hardly wider than a jump's landing, a
    // quarter second of walking on after it is a quarter second too long.
    bool settle = false;
    // Jump at the first chance from this frame of the decision on (-1: no): the jump a quarter-second
    // beat cannot time, half-way to the next decision or as soon as the soldier may jump again.
    int hopFrom = -1;
    // Walk only from this frame of the decision on: a jump from standing that goes forward once risen,
    // over the corner of a ledge the soldier stands right under.
    int walkFrom = 0;
};

// The level as the search plays it: the same frames, in the same order, as a headless replay of the
// written input gives, so what wins here wins there.
class Sim {
public:
    enum class Outcome { Alive, Won, Dead };

    // fine: decide in the air too, every twelfth of a second, whether to let go of the walk control.
    Sim(World& world, FrameDriver& driver, LevelView& view, const ProveOptions& options, Board& board, bool fine)
        : world_(world), driver_(driver), view_(view), options_(options), board_(board), fine_(fine) {
        const float dt = options.frameTime;
        decisionFrames_ = std::max(1, static_cast<int>(std::lround(kDecisionSeconds / dt)));
        airFrames_ = std::max(1, static_cast<int>(std::lround(kAirDecisionSeconds / dt)));
        lookFrames_ = std::max(1, static_cast<int>(std::lround(kLookAheadSeconds / dt)));
        reflexFrames_ = std::max(1, static_cast<int>(std::lround(kReflexSeconds / dt)));
        lowestHealth_ = view.health();
    }

    // The frames until the next decision: fewer in the air.
    int segmentFrames() const { return inFlight() ? airFrames_ : decisionFrames_; }
    // In the air, where a fine search decides more often.
    bool inFlight() const { return fine_ && (!view_.onGround() || std::fabs(view_.velocity().y) > kStill); }
    // The moment of the level in twelfths of a second: what the search counts its visits by.
    int moment() const { return static_cast<int>(frames_ / airFrames_); }
    int lookFrames() const { return lookFrames_; }

    // Play a choice for that many frames; stops early at a win or a death.
    Outcome run(Action a, int frames) {
        setWalk(a.walkFrom > 0 ? 0 : a.walk);
        if (a.jump) tap(view_.controls().jump);
        bool aloft = false;
        for (int i = 0; i < frames; ++i) {
            if (i == a.walkFrom && a.walkFrom > 0) setWalk(a.walk);
            if (a.hopFrom >= 0 && i >= a.hopFrom && view_.canJump()) {
                tap(view_.controls().jump);
                a.hopFrom = -1;
            }
            if (a.settle) {
                if (!view_.onGround())
                    aloft = true;
                else if (aloft && walk_ != 0)
                    setWalk(0);
            }
            if (Outcome o = frame(); o != Outcome::Alive) return o;
        }
        return Outcome::Alive;
    }

    // The way the soldier walks now: a settled choice may have let go of it.
    int walking() const { return walk_; }

    // How a look-ahead goes on after the choice: the same way without another jump, the same way with a
    // jump as soon as one may start (the next pit), or standing once on the ground (room before the next).
    enum class Then { Keep, Hop, Settle };

    // The look-ahead after a choice; a soldier still hurt by a trap at its end has not got away.
    Outcome follow(int walk, Then then, int frames) {
        setWalk(walk);
        for (int i = 0; i < frames; ++i) {
            if (then == Then::Hop && view_.canJump()) tap(view_.controls().jump);
            if (then == Then::Settle && walk != 0 && view_.onGround()) setWalk(walk = 0);
            if (Outcome o = frame(); o != Outcome::Alive) return o;
        }
        // A soldier still falling at the end is followed down: a pit shows only at its bottom.
        for (int i = 0; i < kFallFrames * lookFrames_ && view_.velocity().y < kFalling; ++i)
            if (Outcome o = frame(); o != Outcome::Alive) return o;
        return trapped() ? Outcome::Dead : Outcome::Alive;
    }

    // The choices worth trying here, the likeliest first.
    std::vector<Action> choices() const {
        const bool jump = view_.canJump(), left = !view_.controls().left.empty();
        std::vector<Action> order = {{1, false}, {1, true}, {0, false}, {0, true}, {-1, false}, {-1, true}};
        if (options_.goal == ProveGoal::AllKills && enemyBehind())
            order = {{-1, false}, {-1, true}, {0, false}, {0, true}, {1, false}, {1, true}};
        std::vector<Action> out;
        for (Action a : order) {
            if ((jump || !a.jump) && (left || a.walk >= 0)) out.push_back(a);
            // Forward, a jump off the very edge of a platform or as soon as the soldier lands.
            if (a.walk == order.front().walk && a.jump) {
                out.push_back({a.walk, false, false, jump ? decisionFrames_ / 2 : 0});
                // Standing, up first and forward from half-way (letting go of a walk in the air would
                // stop the jump, so only from standing).
                if (jump && walk_ == 0) out.push_back({a.walk, true, false, -1, decisionFrames_ / 2});
            }
        }
        return out;
    }

    // A key for "this moment, this place, this way": two branches that meet it need one search.
    std::uint64_t key(int step) const {
        const Vec2 p = view_.player();
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&](std::int64_t v) { h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull; };
        mix(step);
        mix(std::lround(p.x * 4));
        mix(std::lround(p.y * 2));
        mix(walk_);
        mix(view_.canJump());
        mix(view_.killed(false) + 100 * view_.killed(true));
        mix(view_.reloading());
        return h | 1;
    }

    // The branch got this far: the board keeps the furthest point of all.
    void noteProgress() {
        const Vec2 p = view_.player();
        if (p.x <= board_.reachedX) return;
        board_.take();
        if (p.x > board_.reachedX) {
            board_.reachedX = p.x;
            board_.reachedT = world_.levelTime();
        }
        board_.give();
    }

    // The branch died (or broke the goal) here: the board keeps the cause of the furthest death.
    void noteStop(const std::string& why) {
        const float x = view_.playing() ? view_.player().x : lastX_;
        board_.take();
        if (x >= board_.stopX) {
            board_.stopX = x;
            std::snprintf(board_.stoppedBy, sizeof board_.stoppedBy, "%s at x %.1f, %.1f s", why.c_str(), x, world_.levelTime());
        }
        board_.give();
    }

    // The branch won: write its input and the figures, once for the whole search.
    void noteWin() {
        if (board_.done.exchange(1)) return;
        if (!options_.recordFile.empty()) {
            std::string error;
            if (!driver_.recorder()->write(options_.recordFile, error)) std::fprintf(stderr, "error: %s\n", error.c_str());
        }
        board_.gameTime = world_.levelTime();
        board_.kills = view_.killed(false);
        board_.soldiers = view_.placed(false);
        board_.planeKills = view_.killed(true);
        board_.planes = view_.placed(true);
        board_.coins = view_.coins();
        board_.lowestHealth = lowestHealth_;
    }

    double levelTime() const { return world_.levelTime(); }
    Vec2 position() const { return view_.player(); }
    bool grounded() const { return view_.onGround() && std::fabs(view_.velocity().y) <= kStill; }
    int health() const { return view_.health(); }

    // Whether the branch has stood still too long: no step further right, no kill and no health won
    // back for a while. Health counts: backing off out of a fight to heal is how a strong one is won.
    bool stuck() {
        const float x = view_.player().x;
        const int kills = view_.killed(false) + view_.killed(true), health = view_.health();
        if (x > bestX_ + kProgressStep || kills > bestKills_ || health >= healthAtProgress_ + kHealStep) {
            bestX_ = std::max(bestX_, x);
            bestKills_ = kills;
            healthAtProgress_ = health;
            progressAt_ = world_.levelTime();
            return false;
        }
        return world_.levelTime() - progressAt_ > kStuckSeconds;
    }

    // Whether a trap (spikes, lava, a laser) hurt the soldier within the last decision's time.
    bool trapped() const { return frames_ - trapFrame_ <= decisionFrames_; }

private:
    Outcome frame() {
        for (const std::string* c : tapped_) driver_.mapper().releaseControl(*c);
        tapped_.clear();
        if (frames_ % reflexFrames_ == 0) reflexes();
        const int before = view_.health();
        lastX_ = view_.player().x;
        driver_.frame(options_.frameTime, kScreen);
        ++frames_;
        board_.frames.fetch_add(1, std::memory_order_relaxed);
        const int health = view_.health();
        if (health < before) {
            hurtBy_ = view_.hazardNear(view_.player());
            if (hurtBy_ != "enemy fire" && !hurtBy_.empty()) trapFrame_ = frames_;
        }
        lowestHealth_ = std::min(lowestHealth_, health);
        if (view_.won()) {
            if (options_.goal == ProveGoal::AllKills &&
                (view_.killed(false) < view_.placed(false) || view_.killed(true) < view_.placed(true))) {
                noteStop("reached the finish with " + std::to_string(view_.placed(false) - view_.killed(false)) +
                         " soldiers and " + std::to_string(view_.placed(true) - view_.killed(true)) + " planes alive");
                return Outcome::Dead;
            }
            if (options_.goal == ProveGoal::NoKills && view_.killed(false) + view_.killed(true) > 0) {
                noteStop("killed an enemy");
                return Outcome::Dead;
            }
            return Outcome::Won;
        }
        if (!view_.playing()) {
            noteStop("the level restarted (a restart area)");
            return Outcome::Dead;
        }
        if (health <= 0) {
            const bool fell = view_.player().y <= view_.fallBoundary();
            noteStop(fell ? "fell out of the level" : "killed by " + (hurtBy_.empty() ? std::string("damage") : hurtBy_));
            return Outcome::Dead;
        }
        return Outcome::Alive;
    }

    void setWalk(int walk) {
        const LevelView::Controls& c = view_.controls();
        if (walk == walk_ && walkHeld_) return;
        const std::string& held = walk_ > 0 ? c.right : c.left;
        if (walkHeld_) driver_.mapper().releaseControl(held);
        walkHeld_ = false;
        walk_ = walk;
        if (walk != 0) walkHeld_ = driver_.mapper().pressControl(walk > 0 ? c.right : c.left);
    }

    void tap(const std::string& control) {
        if (!control.empty() && driver_.mapper().pressControl(control)) tapped_.push_back(&control);
    }

    void reflexes() {
        const LevelView::Controls& c = view_.controls();
        const bool reloading = view_.reloading();
        const int ammo = view_.ammo();
        // Hunting everything, the soldier stands to meet a plane coming at his height.
        if (options_.goal == ProveGoal::AllKills && walk_ != 0 && planeNear()) setWalk(0);
        if (options_.goal != ProveGoal::NoKills && !reloading && ammo > 0 && targetAhead()) {
            tap(c.fire);
            return;
        }
        if (!reloading && ammo <= kReloadAt && (ammo == 0 || !enemyWithin(kQuietDistance))) tap(c.reload);
    }

    bool targetAhead() const {
        const Vec2 p = view_.player();
        const float way = view_.facingRight() ? 1.f : -1.f;
        for (const LevelView::Enemy& e : view_.enemies()) {
            if (!view_.fighting(e)) continue;
            const Vec2 d = e.object->transform().position().xy() - p;
            if (e.plane && options_.goal == ProveGoal::AllKills) {
                if (d.x * way > 0 && d.x * way <= kPlaneReach && std::fabs(d.y) < kPlaneHeight) return true;
            } else if (d.x * way > 0 && d.x * way <= kShotReach && std::fabs(d.y) < kShotHeight) {
                return true;
            }
        }
        return false;
    }

    bool planeNear() const {
        const Vec2 p = view_.player();
        for (const LevelView::Enemy& e : view_.enemies()) {
            if (!e.plane || !view_.fighting(e)) continue;
            const Vec2 d = e.object->transform().position().xy() - p;
            if (std::fabs(d.x) < kPlaneNear && std::fabs(d.y) < kPlaneHeight) return true;
        }
        return false;
    }

    bool enemyWithin(float distance) const {
        const Vec2 p = view_.player();
        for (const LevelView::Enemy& e : view_.enemies())
            if (view_.fighting(e) && (e.object->transform().position().xy() - p).length() < distance) return true;
        return false;
    }

    bool enemyBehind() const {
        const Vec2 p = view_.player();
        for (const LevelView::Enemy& e : view_.enemies())
            if (!e.plane && view_.fighting(e) && e.object->transform().position().x < p.x - 1) return true;
        return false;
    }

    World& world_;
    FrameDriver& driver_;
    LevelView& view_;
    const ProveOptions& options_;
    Board& board_;
    bool fine_ = false;
    int decisionFrames_ = 15, airFrames_ = 5, lookFrames_ = 36, reflexFrames_ = 6;
    long frames_ = 0;
    int walk_ = 0;
    bool walkHeld_ = false;
    std::vector<const std::string*> tapped_;
    std::string hurtBy_;
    long trapFrame_ = -1000000;
    float bestX_ = -1e30f, lastX_ = 0;
    int bestKills_ = 0, healthAtProgress_ = 1000;
    double progressAt_ = 0;
    int lowestHealth_ = 0;
};

// Whether this moment and place is new to the search; a table that is full lets everything through.
bool firstVisit(Board& board, std::uint64_t key) {
    std::size_t at = key % kSeenSlots;
    for (int i = 0; i < 64; ++i, at = (at + 1) % kSeenSlots) {
        std::uint64_t v = board.seen[at].load(std::memory_order_relaxed);
        if (v == key) return false;
        if (v == 0) {
            if (board.seen[at].compare_exchange_strong(v, key)) return true;
            if (v == key) return false;
        }
    }
    return true;
}

// Whether the search has spent what it may: its frames, or (the safety net) its wall time.
bool spent(Board& board) {
    if (board.over.load(std::memory_order_relaxed)) return true;
    if (board.frames.load(std::memory_order_relaxed) < board.frameBudget && now() <= board.deadline) return false;
    board.over.store(1);
    return true;
}

// Runs fn in a copy of this process and returns what the copy exited with (kCrashed when it could
// not be made or did not exit by itself).
template <class Fn>
int inCopy(Fn fn) {
    const pid_t pid = ::fork();
    if (pid < 0) return kCrashed;
    if (pid == 0) ::_exit(fn());
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : kCrashed;
}

int branchResult(Sim& sim, Sim::Outcome o) {
    if (o == Sim::Outcome::Won) {
        sim.noteWin();
        return kWon;
    }
    return o == Sim::Outcome::Dead ? kFailed : kAlive;
}

// Try a choice in a copy: play it for one decision, then go on for the look-ahead in each of the given
// ways until one gets away.
int lookAhead(Sim& sim, Board& board, Action a, int frames, std::initializer_list<Sim::Then> ways) {
    for (Sim::Then then : ways) {
        if (board.done.load() || spent(board)) return kFailed;
        if (then == Sim::Then::Settle && a.walk == 0) break;  // standing already: the same as keeping to it
        board.tries.fetch_add(1, std::memory_order_relaxed);
        const int r = inCopy([&] {
            const Vec2 from = sim.position();
            const bool grounded = sim.grounded();
            if (int played = branchResult(sim, sim.run(a, frames)); played != kAlive) return played;
            // A walk on the ground that went nowhere (against a wall, a crate) is standing still, which
            // is a choice of its own.
            if (a.walk != 0 && !a.jump && grounded && sim.grounded() && (sim.position() - from).length() < 0.05f)
                return static_cast<int>(kFailed);
            const int r = branchResult(sim, sim.follow(sim.walking(), then, sim.lookFrames()));
            board.probeHealth = sim.health();
            return r;
        });
        if (r == kWon || r == kAlive) return r;
    }
    return kFailed;
}

// The choice an option stands for: each choice is tried kept to (even options), then, when only
// standing after it gets away, letting go of the walk as it lands (odd ones).
Action optionAt(const std::vector<Action>& choices, int option) {
    const Action& c = choices[static_cast<std::size_t>(option / 2)];
    return {c.walk, c.jump, option % 2 == 1, c.hopFrom, c.walkFrom};
}

// Whether the search goes on from a decision point it has just come to; new ones are counted.
bool enter(Sim& sim, Board& board, int depth) {
    const int step = sim.moment();
    if (board.done.load()) return false;
    if (spent(board)) {
        sim.noteStop("the search ran out of its budget (--prove-budget)");
        return false;
    }
    if (static_cast<std::size_t>(step) >= kMaxSteps || static_cast<std::size_t>(depth) >= kMaxSteps) {
        sim.noteStop("the level took longer than the longest the prover plays");
        return false;
    }
    if (sim.stuck()) return false;
    if (!firstVisit(board, sim.key(step))) return false;
    if (board.visits[step].fetch_add(1) >= kVisitsPerStep) return false;
    board.decisions.fetch_add(1, std::memory_order_relaxed);
    sim.noteProgress();
    return true;
}

int keep(Sim& sim, Board& board, int base);

// The search goes depth-first, but the processes it keeps are few: the one that searches goes on down
// the first choice that survives its look-ahead itself, and only every kKeepEvery decisions leaves a
// copy of itself behind to come back to. Going back to a decision point between two kept copies is a
// new copy of the copy above it replaying the choices the board's path holds. A deep line of waiting
// processes would make every fork dearer (the kernel's bookkeeping of shared pages grows with each
// ancestor), so that a level twice as long would cost four times as much.
//
// Searches in this process from the kept copy at depth base: replays the board's path down to where
// it resumes, then on. kWon, or kFailed with the board's resume point set above the searched part.
int searchOn(Sim& sim, Board& board, int base) {
    int depth = base;
    for (; depth < board.resumeDepth; ++depth) {
        sim.stuck();  // the same bookkeeping as on the way down
        const Action a = optionAt(sim.choices(), board.path[depth]);
        if (sim.run(a, sim.segmentFrames()) != Sim::Outcome::Alive) return kCrashed;  // not the same game
    }
    for (bool fresh = board.tried[depth] == 0;; fresh = true) {
        if (depth - base >= kKeepEvery) {
            board.resumeDepth = depth;
            board.tried[depth] = 0;
            return keep(sim, board, depth);
        }
        if (fresh) board.tried[depth] = 0;
        bool followed = false;
        if (fresh ? enter(sim, board, depth) : (sim.stuck(), !board.done.load() && !spent(board))) {
            const std::vector<Action> choices = sim.choices();
            const int frames = sim.segmentFrames(), now = sim.health();
            // The first choice that gets away is followed, unless its look-ahead costs health: then
            // the others are tried too, and the one that keeps the most is followed (the first of
            // equals). Dodging back from fire, or waiting for a plane to pass, is found so.
            int best = -1, bestHealth = -1;
            for (int c = 0; c < static_cast<int>(choices.size()) && (best < 0 || (board.healthFirst && bestHealth < now)); ++c) {
                if (board.tried[depth] & (1u << c)) continue;
                bool alive = false;
                for (int pass = 0; pass < 2 && !alive; ++pass) {
                    const Action a = optionAt(choices, 2 * c + pass);
                    const int probe = a.settle ? lookAhead(sim, board, a, frames, {Sim::Then::Settle})
                                               : lookAhead(sim, board, a, frames, {Sim::Then::Keep, Sim::Then::Hop});
                    if (probe == kWon) return kWon;
                    if (probe != kAlive) continue;
                    alive = true;
                    if (board.probeHealth > bestHealth) best = 2 * c + pass, bestHealth = board.probeHealth;
                }
                if (!alive) board.tried[depth] |= 1u << c;
            }
            if (best >= 0) {
                // What the look-ahead survived is followed here; what stopping after it gives is searched
                // from its decision points, so letting go of the walk is not tried after it.
                board.tried[depth] |= 1u << (best / 2);
                board.path[depth] = best;
                if (int played = branchResult(sim, sim.run(optionAt(choices, best), frames)); played != kAlive) return played;
                followed = true;
            }
        }
        if (followed) {
            ++depth;
            continue;
        }
        // Nothing gets on from here: back to the decision before, at its next choice.
        if (depth == 0 || board.done.load() || board.over.load()) {
            board.resumeDepth = -1;
            return kFailed;
        }
        board.resumeDepth = depth - 1;
        return kFailed;  // the kept copy above replays the way back there
    }
}

// A kept copy at depth base: searches on in new copies of itself until the search goes back above it.
int keep(Sim& sim, Board& board, int base) {
    for (;;) {
        const int r = inCopy([&] { return searchOn(sim, board, base); });
        if (r == kWon) return kWon;
        if (r == kCrashed) {
            sim.noteStop("a branch of the search crashed");
            board.over.store(1);
            return kFailed;
        }
        if (board.done.load() || board.over.load() || board.resumeDepth < base) return kFailed;
    }
}

}  // namespace

bool proveLoaded(World& world, const ProveOptions& options, ProveResult& result, std::string& why) {
    const double start = now();
    LevelView view(world);
    if (!view.notALevel().empty()) {
        why = "scene \"" + world.activeSceneName() + "\" is not a level: " + view.notALevel();
        return false;
    }
    RunOptions run;
    run.headless = true;
    run.frameTime = options.frameTime;
    run.recordFile = options.recordFile.empty() ? std::string("-") : options.recordFile;  // a recorder, written by the win
    FrameDriver driver(world, run);

    void* mem = ::mmap(nullptr, sizeof(Board), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) {
        why = std::string("no shared memory for the search: ") + std::strerror(errno);
        return false;
    }
    Board& board = *new (mem) Board();
    std::fflush(nullptr);  // nothing buffered may be written twice by the copies
    // Three searches take turns until one wins: a coarse one that decides four times a second and
    // weighs the choices by the health they keep when the first one costs some; the same taking the
    // first choice that gets away, which runs past what the first would stand and fight; and a fine
    // one that also decides in the air, for levels of small platforms. They go in rounds, each round
    // giving every search three times the frames of the one before (the first in proportion to the
    // level's length), so the one that suits a level wins it at about the cost it needs, whichever it
    // is; a search that ended short of its frames has searched all it can and sits the later rounds out.
    struct Pass {
        bool fine, healthFirst;
        bool exhausted = false;
    };
    Pass passes[] = {{false, true}, {false, false}, {true, true}};
    long decisions = 0, tries = 0, frames = 0;
    double reachedX = -1e30, reachedT = 0, stopX = -1e30;
    std::string stoppedBy;
    bool won = false, searching = true;
    const double walk = std::max(1.0, static_cast<double>((view.finish().x - view.player().x) / kWalkSpeed / options.frameTime));
    for (long share = static_cast<long>(walk) * kFirstRoundPerWalkFrame; searching && !won; share *= kRoundGrowth) {
        searching = false;
        for (Pass& pass : passes) {
            if (pass.exhausted || won || frames >= options.frameBudget || now() > start + options.timeCap) continue;
            new (mem) Board();
            board.frameBudget = std::min(share, options.frameBudget - frames);
            board.deadline = start + options.timeCap;
            board.healthFirst = pass.healthFirst;
            Sim sim(world, driver, view, options, board, pass.fine);
            inCopy([&] { return keep(sim, board, 0); });
            frames += board.frames.load();
            decisions += board.decisions.load();
            tries += board.tries.load();
            if (board.reachedX > reachedX) reachedX = board.reachedX, reachedT = board.reachedT;
            if (board.stopX >= stopX) stopX = board.stopX, stoppedBy = board.stoppedBy;
            won = board.done.load() != 0;
            pass.exhausted = !board.over.load();
            searching = true;
        }
    }
    result = {};
    result.won = won;
    result.gameTime = board.gameTime;
    result.kills = board.kills;
    result.soldiers = board.soldiers;
    result.planeKills = board.planeKills;
    result.planes = board.planes;
    result.coins = board.coins;
    result.lowestHealth = board.lowestHealth;
    result.reachedX = reachedX;
    result.reachedT = reachedT;
    result.stoppedBy = stoppedBy;
    result.decisions = decisions;
    result.tries = tries;
    result.frames = frames;
    result.seconds = now() - start;
    if (!result.won) {
        result.soldiers = view.placed(false);
        result.planes = view.placed(true);
    }
    board.~Board();
    ::munmap(mem, sizeof(Board));
    return true;
}

std::string describe(const std::string& scene, const ProveResult& r) {
    char line[512];
    if (r.won)
        std::snprintf(line, sizeof line,
                      "%s: won in %.2f s of game time, kills %d of %d, planes %d of %d, coins %d, lowest health %d "
                      "(%ld decisions, %ld look-aheads, %ld frames, %.2f s)",
                      scene.c_str(), r.gameTime, r.kills, r.soldiers, r.planeKills, r.planes, r.coins, r.lowestHealth,
                      r.decisions, r.tries, r.frames, r.seconds);
    else
        std::snprintf(line, sizeof line,
                      "%s: not proven: got to x %.1f at %.1f s of game time; stopped by %s (%ld decisions, %ld frames, %.2f s)",
                      scene.c_str(), r.reachedX, r.reachedT, r.stoppedBy[0] ? r.stoppedBy.c_str() : "nothing it could tell",
                      r.decisions, r.frames, r.seconds);
    return line;
}

int runProve(const ProveOptions& options) {
    WorldConfig config;
    config.contentDir = options.contentDir;
    config.seed = options.seed;
    QuietAds ads;
    config.ads = &ads;
    config.registerComponents = registerAllComponents;
    World world(config);
    Log& log = world.log();
    std::vector<std::string> lines;
    // The level's own lines would repeat in every branch; only a failed load is worth showing.
    log.addSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error && lines.size() < 20) lines.emplace_back(text);
    });
    if (std::string fault = unknownSceneFault(options.scene, world.sceneList()); !fault.empty()) {
        if (auto at = fault.find("for --scene"); at != std::string::npos) fault.replace(at, 11, "for --prove");
        std::fprintf(stderr, "error: %s\n", fault.c_str());
        return kExitUsage;
    }
    if (!world.loadSceneNow(options.scene)) {
        for (const std::string& l : lines) std::fprintf(stderr, "error: %s\n", l.c_str());
        return kExitContent;
    }
    ProveResult result;
    std::string why;
    if (!proveLoaded(world, options, result, why)) {
        std::fprintf(stderr, "error: %s\n", why.c_str());
        return kExitContent;
    }
    std::printf("%s\n", describe(options.scene, result).c_str());
    return result.won ? 0 : kExitNotProven;
}

}  // namespace sidearm

namespace sidearm {

int proveFromCommandLine(const Options& options) {
    Log boot;
    boot.addSink(consoleSink());
    ProveOptions prove;
    prove.scene = options.prove;
    prove.contentDir = contentFolder(options, *chooseBackend(options), boot);
    if (prove.contentDir.empty()) return kExitContent;
    // The record may not overwrite the content, nor name anything the run reads.
    const OutputGuard guard(options, prove.contentDir, {});
    if (std::string clash = guard.clash(); !clash.empty()) {
        boot.error(clash);
        return kExitUsage;
    }
    guard.guardWrites();
    prove.recordFile = options.recordFile;
    prove.goal = options.noKills ? ProveGoal::NoKills : options.allKills ? ProveGoal::AllKills : ProveGoal::Win;
    prove.frameBudget = options.proveBudget;
    prove.timeCap = options.proveTime;
    prove.frameTime = options.frameTime;
    prove.seed = options.seed;
    return runProve(prove);
}

}  // namespace sidearm
