// The window's loop on SDL's dummy video driver: steps that catch up after a slow one run
// their draw handlers without pixels; only the step right before each shown frame draws.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/input.h"
#include "platform/window.h"

namespace {

TEST(Window, OnlyTheStepBeforeEachShownFrameDrawsPixels) {
    rt::Window window("Shambler test");
    rt::Input input;
    std::vector<bool> steps;        // pixels asked for, step by step
    std::vector<std::size_t> shown;  // steps run when each frame was shown
    window.run(
        input,
        [&](bool pixels) {
            steps.push_back(pixels);
            // Every third step is slow, as a heavy frame would be: the loop must catch up.
            if (steps.size() % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        },
        [&] {
            shown.push_back(steps.size());
            return shown.size() < 12;
        });
    ASSERT_EQ(shown.size(), 12u);
    ASSERT_EQ(shown.back(), steps.size());
    std::size_t from = 0;
    bool caught_up = false;
    for (std::size_t end : shown) {
        ASSERT_GT(end, from) << "a frame was shown with no step run";
        for (std::size_t i = from; i < end; ++i)
            EXPECT_EQ(steps[i], i == end - 1) << "step " << i << " of the frame ending at " << end;
        caught_up = caught_up || end - from > 1;
        from = end;
    }
    EXPECT_TRUE(caught_up) << "the slow steps never made the loop catch up";
}

}  // namespace
