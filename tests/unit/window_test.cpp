// The window's loop on SDL's dummy video driver: steps that catch up after a slow one run
// their draw handlers without pixels; only the step right before each shown frame draws.
// And the window refuses to run unseen: no display, or one that does not open.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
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

struct DisplayCase {
    rt::DisplayFacts facts;
    const char* driver;  // what SDL settled on; "" before video starts
    const char* fault;   // a part of the message; "" for none
};

TEST(Window, ADisplayThatShowsNothingIsRefusedUnlessAskedFor) {
    const DisplayCase cases[] = {
        // Nothing named on a Unix desktop: refused before video starts.
        {{"", "", "", true}, "", "no display: set DISPLAY or WAYLAND_DISPLAY"},
        // Named, but it does not open: SDL falls back to drawing into memory.
        {{"", ":77", "", true}, "", ""},
        {{"", ":77", "", true}, "offscreen", "cannot open the display :77 (DISPLAY)"},
        {{"", "", "wayland-9", true}, "dummy", "cannot open the display wayland-9 (WAYLAND_DISPLAY)"},
        {{"", ":77", "wayland-9", true}, "evdev", ":77 (DISPLAY) or wayland-9 (WAYLAND_DISPLAY)"},
        {{"x11", ":77", "", true}, "offscreen", "cannot open the display :77"},
        {{"", "", "", false}, "offscreen", "cannot open a display"},
        // Opened, or asked for by name (README, CI): a real or a meant choice.
        {{"", ":0", "", true}, "x11", ""},
        {{"", "", "wayland-0", true}, "wayland", ""},
        {{"", "", "", false}, "windows", ""},
        {{"offscreen", "", "", true}, "", ""},
        {{"offscreen", "", "", true}, "offscreen", ""},
        {{"dummy", ":77", "", true}, "dummy", ""},
        {{"DUMMY", "", "", true}, "dummy", ""},
        {{"x11,offscreen", ":77", "", true}, "offscreen", ""},
        {{"kmsdrm", "", "", true}, "KMSDRM", ""},
    };
    for (const auto& c : cases) {
        std::string why = rt::display_fault(c.facts, c.driver);
        std::string label = "SDL_VIDEODRIVER=" + c.facts.asked_driver + " DISPLAY=" + c.facts.x11 +
                            " WAYLAND_DISPLAY=" + c.facts.wayland + " driver " + c.driver;
        if (*c.fault == 0) {
            EXPECT_EQ(why, "") << label;
        } else {
            EXPECT_NE(why.find(c.fault), std::string::npos) << label << ": " << why;
            EXPECT_NE(why.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << why;
        }
    }
}

// Sets an environment variable for the life of the object, or unsets it.
struct ScopedEnv {
    std::string name;
    std::optional<std::string> old;
    ScopedEnv(std::string n, const char* value) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) old = v;
        if (value) setenv(name.c_str(), value, 1);
        else unsetenv(name.c_str());
    }
    ~ScopedEnv() {
        if (old) setenv(name.c_str(), old->c_str(), 1);
        else unsetenv(name.c_str());
    }
};

TEST(Window, ADisplayThatDoesNotOpenStopsTheWindowWithItsName) {
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    ScopedEnv display("DISPLAY", ":77");  // no X server there
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    try {
        rt::Window window("Shambler test");
        ADD_FAILURE() << "a window opened on no display";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(":77"), std::string::npos) << e.what();
    }
}

}  // namespace
