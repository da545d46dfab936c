// A sign that teaches a control shows the touch control, the key or the controller button, after what
// the player last played with, and changes as the player's hands do.
#include <gtest/gtest.h>

#include "engine/InputState.hpp"
#include "engine/World.hpp"
#include "host/Text.hpp"
#include "player/ControlHint.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

TEST(ControlHint, TheSignFollowsWhatThePlayerLastPlayedWith) {
    World world{sidearm::test::gameConfig()};
    world.startEmptyScene("b1");
    Object& sign = world.createObject("Sign");
    auto& text = world.createObject("Hint", &sign).add<Text>();
    auto& hint = sign.add<ControlHint>();
    hint.label = &text;
    hint.touch = "Tap FIRE";
    hint.keys = "J";
    hint.pad = "Pad X";
    world.runPendingCreation();
    world.frame(1.f / 60);
    EXPECT_EQ(text.text, "J") << "keys until anything else is used";
    for (auto [kind, shown] : {std::pair{InputKind::Touch, "Tap FIRE"}, std::pair{InputKind::Pad, "Pad X"},
                               std::pair{InputKind::Keys, "J"}, std::pair{InputKind::Touch, "Tap FIRE"}}) {
        world.inputState().setLastUsed(kind);
        world.frame(1.f / 60);
        EXPECT_EQ(text.text, shown);
    }
}

}  // namespace
}  // namespace sidearm
