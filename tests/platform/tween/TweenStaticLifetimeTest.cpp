// A world may outlive the tween engine's registry of engines when it is held by a static that was
// made first: its engine must still unregister safely during static destruction.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenShortcuts.h"

namespace {
struct StaticWorld {
    std::unique_ptr<World> world;
};
}  // namespace

TEST(TweenStaticLifetime, AWorldDestroyedDuringStaticDestructionIsSafe) {
    // A fresh process, so that nothing made the registry before the static below; the sanitizer
    // job sees the write into a freed registry that this would otherwise be.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static StaticWorld held;  // made before the registry, so destroyed after it
            held.world = std::make_unique<World>();
            TweenEngine::Of(*held.world);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
