// The template backend is a real Frontend: it runs a scene to the options' limits and every frame's
// list reaches its painter, so the outline a new backend starts from keeps working.
#include "platform/template/TemplateFrontend.hpp"

#include "host/Image.hpp"
#include "platform/PlatformFixture.hpp"

namespace sidearm::testing {
namespace {

class TemplateFrontendTest : public PlatformTest {};

TEST_F(TemplateFrontendTest, RunsToItsFrameLimitAndPaintsEveryFrame) {
    Object& o = world.createObject("Panel");
    o.add<UIRect>();
    o.add<Image>();
    RunOptions options;
    options.frames = 5;
    TemplateFrontend backend(world, options);
    ASSERT_TRUE(backend.open());
    EXPECT_EQ(backend.run(), 0);
    EXPECT_EQ(backend.painted(), 5u) << "one image a frame";
}

}  // namespace
}  // namespace sidearm::testing
