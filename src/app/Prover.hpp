#pragma once
// The level prover: plays a level of the scene list headless by itself and, when it finds a win,
// writes the input that won it in the --input format. The frame loop repeats exactly at a fixed frame
// time and seed, so the search branches from a copy of the running process (fork: copy-on-write, a
// branch costs the pages it changes) instead of replaying the level from its start for every try.
#include <cstdint>
#include <string>

#include "app/Options.hpp"

namespace sidearm {

/// What a proof must show.
enum class ProveGoal : std::uint8_t {
    Win,       ///< win, as few hits and as early as the search finds
    NoKills,   ///< win without killing anything: a level that can be run past
    AllKills,  ///< win after every enemy soldier is dead (and every plane the soldier can reach)
};

/// How to prove a level.
struct ProveOptions {
    std::string scene;       ///< a level of the scene list
    std::string contentDir;  ///< the content folder
    std::string recordFile;  ///< where the winning input goes; empty: nowhere
    ProveGoal goal = ProveGoal::Win;
    long frameBudget = kDefaultProveFrames;  ///< frames the search may simulate, over all its branches
    double timeCap = 900;                    ///< seconds of wall time it may take at most (a safety net)
    float frameTime = 1.0f / 60;             ///< the frame time the run is played (and replayed) at
    std::uint64_t seed = 1;                  ///< the random seed, as --seed gives the replay
};

/// What a proof found.
struct ProveResult {
    bool won = false;
    double gameTime = 0;                ///< won: the level's clock at the win
    int kills = 0, soldiers = 0;        ///< soldiers killed of those placed
    int planeKills = 0, planes = 0;     ///< planes shot down of those placed
    int coins = 0;                      ///< coins in the store at the win
    int lowestHealth = 0;               ///< the soldier's lowest health on the way
    double reachedX = 0, reachedT = 0;  ///< not won: the furthest x reached and when
    std::string stoppedBy;              ///< not won: what stopped the search there
    long decisions = 0, tries = 0;      ///< decision points visited, look-aheads run
    long frames = 0;                    ///< frames simulated, over all branches
    double seconds = 0;                 ///< wall time the search took
};

/// The exit code of a proof that found no win within its budget.
inline constexpr int kExitNotProven = 4;

/// Prove a level: 0 won (and the record written), kExitNotProven no win found, 2 an unusable output
/// path, 3 not a level or bad content. Writes one result line to stdout, faults to stderr.
int runProve(const ProveOptions& options);

/// The search itself, on a World the caller made with the level loaded; result filled in. False, with
/// why set, when the scene is not a level.
bool proveLoaded(class World& world, const ProveOptions& options, ProveResult& result, std::string& why);

struct Options;

/// --prove from the command line: finds the content, refuses a record that would overwrite it, proves.
int proveFromCommandLine(const Options& options);

/// The result line: "b3: won in 21.50 s of game time, kills 2 of 3, planes 0 of 0, coins 250, lowest
/// health 60 (...)" or "b3: not proven: ...".
std::string describe(const std::string& scene, const ProveResult& r);

}  // namespace sidearm
