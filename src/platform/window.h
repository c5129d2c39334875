// The desktop window: the 960 x 540 view letterboxed into a resizable, HiDPI-aware window,
// fullscreen on F11 or Alt+Enter, the mouse as pointer 0 and touch fingers as the others,
// and the fixed 60-steps-per-second loop.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rt {

class Canvas;
class Input;

/// Where the environment says the window goes.
struct DisplayFacts {
    std::string asked_driver;  // SDL_VIDEODRIVER: a driver, or a comma-separated list; "" unset
    std::string x11;           // DISPLAY
    std::string wayland;       // WAYLAND_DISPLAY
    bool named_by_environment = false;  // a Unix desktop, whose display those two name
};

/// The environment of this process.
DisplayFacts display_facts();

/// Why the game cannot show its window, "" when it can. `driver` is the video driver SDL
/// settled on ("" before video starts): one that shows nothing is refused unless asked for.
std::string display_fault(const DisplayFacts& facts, std::string_view driver);

class Window {
public:
    /// Opens the window with a renderer (vsync where available); throws on failure, and
    /// where display_fault() finds that no window could be seen.
    explicit Window(const std::string& title);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Canvas& canvas();
    /// Reads pending events into the input; false once the window was closed.
    bool pump(Input& input);
    /// Shows the frame drawn since the last present, letterboxed.
    void present();
    void toggle_fullscreen();

    /// Runs step(pixels) exactly 60 times per second of a steady clock until pump() says
    /// stop; a stall is caught up by at most a few steps, never by racing. Only the last step
    /// before a present is asked for pixels: catch-up steps run their draw handlers without
    /// drawing, so drawing can never make the game fall behind. after_present, when given,
    /// runs after each shown frame and ends the loop by returning false.
    void run(Input& input, const std::function<void(bool pixels)>& step,
             const std::function<bool()>& after_present = {});
    /// The renderer drawing the window ("software", "opengl", ...).
    std::string renderer_name() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
