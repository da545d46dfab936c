// The order of hooks within frames, for hand-built scenes and for spawned copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

using test::TestWorld;

// Appends "NAME:hook" to a shared journal for every hook it gets.
class Recorder final : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::string name;
    void note(const char* hook) {
        if (journal) journal->push_back(name + ":" + hook);
    }
    void onCreate() override { note("create"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onLateUpdate() override { note("late"); }
    void onPhysicsStep() override { note("physics"); }
    void onRemove() override { note("remove"); }
};

Recorder& recorder(Object& o, std::vector<std::string>& journal, std::string name) {
    auto& r = o.add<Recorder>();
    r.journal = &journal;
    r.name = std::move(name);
    return r;
}

TEST(Lifecycle, BuiltSceneRunsCreationInOrderThenStartsBeforeTheFirstUpdate) {
    TestWorld t;
    std::vector<std::string> j;
    auto& a = t.object("A");
    recorder(a, j, "a");
    auto& b = t.object("B", &a);
    recorder(b, j, "b");
    EXPECT_TRUE(j.empty()) << "nothing runs while the scene is being built";
    t.start();
    EXPECT_EQ(j, (std::vector<std::string>{"a:create", "b:create"}));
    j.clear();
    t.step(1, 0.02f);
    EXPECT_EQ(j, (std::vector<std::string>{"a:start", "b:start", "a:physics", "b:physics", "a:update", "b:update",
                                           "a:late", "b:late"}));
}

}  // namespace
}  // namespace sidearm
