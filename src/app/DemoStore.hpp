#pragma once
// The progress store the game runs on: the player's own, except while the menu's demo plays, when a
// throw-away one stands in (fresh, as the demo's runs were made on) and nothing reaches the player's.
#include <cstdint>
#include <string_view>

#include "engine/MemoryStore.hpp"
#include "host/Store.hpp"

namespace sidearm {

/// Passes through to the player's store, or to a throw-away one during a demo.
class DemoStore final : public Store {
public:
    /// Passes through to store, which must outlive this.
    explicit DemoStore(Store& store) : store_(store) {}

    std::int32_t read(std::string_view key) override;
    void write(std::string_view key, std::int32_t value) override;
    void commit() override;

    /// A demo starts: a fresh throw-away store from now on.
    void begin();
    /// The demo is over but its scene still goes: reads see the player's store again, writes are dropped.
    void closing();
    /// The menu is back: everything passes through again.
    void end();
    /// Whether a demo holds the store (begun and not ended).
    bool inDemo() const { return mode_ != Mode::Player; }

private:
    enum class Mode { Player, Demo, Closing };
    Store& store_;
    MemoryStore scratch_;
    Mode mode_ = Mode::Player;
};

}  // namespace sidearm
