#pragma once
// The process-wide state every way of running the game starts from, set up in one order: a blank engine
// and clock, a fresh physics world, input at rest, the save store, the random generator, particles, and
// the frame hooks that plug input, physics and the store's commit into the frame. The window, the
// simulator, the career, the tests and the benchmarks all start a session rather than resetting these by
// hand, so none of them can forget one or reset them in another order.

#include <cstdint>
#include <optional>

struct RuntimeOptions {
    // The game's random generator starts here; without a seed it keeps drawing where it was.
    std::optional<std::uint64_t> seed;
    // A fresh store in memory (tests, scratch simulations); otherwise the store already open is kept.
    bool memoryStore = false;
    // Whether particle effects make particles; nobody watches a simulated match (they draw from their own
    // random source, so a match is the same either way).
    bool particles = true;
};

class RuntimeSession {
public:
    explicit RuntimeSession(const RuntimeOptions& options = {});
    // Leaves a blank engine, input at rest and particles on; the store is left as it is, for the caller's
    // last commit.
    ~RuntimeSession();
    RuntimeSession(const RuntimeSession&) = delete;
    RuntimeSession& operator=(const RuntimeSession&) = delete;

    // A blank engine and a fresh physics world within the session (the next case, the next match); the
    // hooks, the store and the generator go on.
    static void restart();
};
