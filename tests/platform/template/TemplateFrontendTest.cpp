// The template backend is a real Backend: its loop runs a scene to the options' limits and every
// frame's list reaches its frontend's painter, so the outline a new backend starts from keeps working.
#include "platform/template/TemplateFrontend.hpp"

#include "host/Image.hpp"
#include "platform/FrameStep.hpp"
#include "platform/PlatformFixture.hpp"
#include "platform/template/TemplateBackend.hpp"

namespace sidearm::testing {
namespace {

class TemplateFrontendTest : public PlatformTest {};

// A run that is the frontend's frames alone, as the game's step is around them.
class Frames final : public FrameStep {
public:
    explicit Frames(Frontend& frontend) : frontend_(frontend) {}
    bool step() override { return frontend_.step(); }
    int finish() override { return frontend_.finish(); }

private:
    Frontend& frontend_;
};

TEST_F(TemplateFrontendTest, ItsLoopRunsToTheFrameLimitAndPaintsEveryFrame) {
    Object& o = world.createObject("Panel");
    o.add<UIRect>();
    o.add<Image>();
    RunOptions options;
    options.frames = 5;
    TemplateBackend backend;
    auto frontend = backend.makeFrontend(world, options);
    ASSERT_EQ(frontend->start(), 0);
    EXPECT_EQ(backend.loop(std::make_unique<Frames>(*frontend)), 0);
    EXPECT_EQ(dynamic_cast<TemplateFrontend&>(*frontend).painted(), 5u) << "one image a frame";
    EXPECT_EQ(world.frameCount(), 5);
}

}  // namespace
}  // namespace sidearm::testing
