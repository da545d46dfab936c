/*
 * Records a short made-up session, dumps it as JSON and parses that back as a script, so the
 * writer and the reader are checked against each other.
 */
#include "platform/InputRecorder.hpp"

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.hpp"
#include "platform/ScriptedInput.hpp"

namespace sidearm {
namespace {

TEST(InputRecorder, WritesAScriptThatReadsBackWithPointerMovesThinnedOut) {
    InputRecorder rec;
    rec.pointer(0.00, {10, 10});
    rec.pointer(0.03, {11, 10});  // within 0.1 s of the last written move: held back
    rec.pointer(0.06, {12, 10});
    rec.press(0.08, "FireButton");  // the press takes the latest aim with it
    // This is 0.14 s after the last written move at 0.06, past the 0.1 s limit, so it is kept.
    rec.pointer(0.20, {30, 40});
    rec.release(0.25, "FireButton", false);
    rec.wheel(0.30, 0);  // no turn, nothing written
    rec.wheel(0.30, -1);
    rec.pointer(0.31, {50, 60});  // pending at the end: still written

    // An empty registry will do, as the script holds only pointer, press, release and wheel
    // events.
    ComponentRegistry none;
    std::string error;
    auto script = ScriptedInput::parse("rec.json", rec.events().dump(), none, error);
    ASSERT_TRUE(script) << error;
    using K = ScriptedInput::Kind;
    const auto& e = script->events();
    std::vector<std::pair<K, double>> got;
    for (auto& ev : e) got.emplace_back(ev.kind, ev.t);
    EXPECT_EQ(got, (std::vector<std::pair<K, double>>{{K::Pointer, 0.00},
                                                      {K::Pointer, 0.06},
                                                      {K::Press, 0.08},
                                                      {K::Pointer, 0.20},
                                                      {K::Release, 0.25},
                                                      {K::Wheel, 0.30},
                                                      {K::Pointer, 0.31}}));
    // The move at 0.06 replaced the one at 0.03, and was written ahead of the press under its own
    // time, not the press's 0.08.
    EXPECT_EQ(e[1].pointer, (Vec2{12, 10}));
    EXPECT_EQ(e[2].control, "FireButton");
    EXPECT_FALSE(e[4].click);
    EXPECT_EQ(e[5].wheel, -1);
}

}  // namespace
}  // namespace sidearm
