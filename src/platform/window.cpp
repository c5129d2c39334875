#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "platform/canvas.h"
#include "platform/input.h"

namespace rt {

namespace {

// The GL driver's own name for itself, or "" when the renderer is not GL's.
std::string gl_renderer_string(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return "";
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* s = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : "";
}

// False where the system shows no graphics device at all (Linux without a DRM node: a
// virtual machine or a virtual display), so that GL could only be drawn by the processor.
bool may_have_gpu() {
#ifdef __linux__
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        std::string n = e.path().filename().string();
        if (n.rfind("card", 0) == 0 || n.rfind("renderD", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

// True for GL drawn by the processor (Mesa's llvmpipe and softpipe, and the like).
bool is_software_gl(const std::string& name) {
    std::string n = name;
    for (char& c : n) c = char(std::tolower((unsigned char)c));
    for (const char* soft : {"llvmpipe", "softpipe", "software", "swrast", "swr"})
        if (n.find(soft) != std::string::npos) return true;
    return false;
}

// Opens the window and its renderer. The GPU's, with vsync, where there is one; on a
// machine without (GL drawn by the processor) SDL's own software renderer, which holds 60
// frames a second there where GL does not. With no graphics device at all GL is never
// loaded (its driver is tens of MB); where GL turns out to be the processor's, the window is
// made anew without it. SDL_RENDER_DRIVER, when set, is obeyed as it stands.
SDL_Renderer* open_renderer(SDL_Window*& w, const std::string& title) {
    auto make_window = [&] {
        w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             view_width, view_height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
        if (!w) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
        SDL_SetWindowMinimumSize(w, view_width / 2, view_height / 2);
    };
    auto software = [&] {
        // Straight onto the window's own surface, with no GL texture under it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    };
    make_window();
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool choose = !(asked && *asked);
    SDL_Renderer* r = nullptr;
    if (choose ? !may_have_gpu() : SDL_strcasecmp(asked, "software") == 0) {
        r = software();
    } else {
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (r && choose && is_software_gl(gl_renderer_string(r))) {
            SDL_DestroyRenderer(r);
            SDL_DestroyWindow(w);
            make_window();
            r = software();
        }
    }
    if (!r) r = SDL_CreateRenderer(w, -1, 0);
    SDL_ShowWindow(w);
    return r;
}

// True when both name the same driver, as SDL compares them (case aside).
bool same_driver(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
    });
}

// True when the driver is one of those SDL_VIDEODRIVER lists.
bool asked_for(std::string_view asked, std::string_view driver) {
    while (!asked.empty()) {
        std::size_t comma = std::min(asked.find(','), asked.size());
        if (same_driver(asked.substr(0, comma), driver)) return true;
        asked.remove_prefix(std::min(comma + 1, asked.size()));
    }
    return false;
}

// SDL's video drivers that draw into memory only: nothing of theirs reaches a screen.
bool shows_nothing(std::string_view driver) {
    for (std::string_view blind : {"offscreen", "dummy", "evdev"})
        if (same_driver(driver, blind)) return true;
    return false;
}

// glFinish, when the renderer is GL's.
using Finish = void (*)();
Finish gl_finish(SDL_Renderer* r) {
    if (gl_renderer_string(r).empty()) return nullptr;
    return reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
}

}  // namespace

DisplayFacts display_facts() {
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    DisplayFacts f{env("SDL_VIDEODRIVER"), env("DISPLAY"), env("WAYLAND_DISPLAY")};
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
    f.named_by_environment = true;
#endif
    return f;
}

std::string display_fault(const DisplayFacts& f, std::string_view driver) {
    const std::string_view without =
        "SDL_VIDEODRIVER=offscreen to run without a window";
    if (f.named_by_environment && f.asked_driver.empty() && f.x11.empty() && f.wayland.empty())
        return "no display: set DISPLAY or WAYLAND_DISPLAY, or " + std::string(without);
    // SDL falls back to a driver that shows nothing when no display opens: the game would run
    // unseen. Asked for by name, such a driver is meant.
    if (driver.empty() || !shows_nothing(driver) || asked_for(f.asked_driver, driver)) return "";
    std::string named;
    if (!f.x11.empty()) named = f.x11 + " (DISPLAY)";
    if (!f.wayland.empty()) named += (named.empty() ? "" : " or ") + f.wayland + " (WAYLAND_DISPLAY)";
    return (named.empty() ? std::string("cannot open a display") : "cannot open the display " + named) +
           ": video fell back to " + std::string(driver) + ", which shows nothing; set " +
           std::string(without);
}

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    Finish finish = nullptr;
    // The software renderer draws turned pictures out of place when it scales them into a
    // window of another size; there the view is drawn 1:1 into this and scaled whole.
    SDL_Texture* frame = nullptr;
    std::unique_ptr<Canvas> canvas;
    std::array<SDL_FingerID, pointer_count> fingers{};
    std::array<bool, pointer_count> finger_used{};

    int finger_pointer(SDL_FingerID id, bool claim) {
        for (int p = 1; p < pointer_count; ++p)
            if (finger_used[std::size_t(p)] && fingers[std::size_t(p)] == id) return p;
        if (!claim) return -1;
        for (int p = 1; p < pointer_count; ++p)
            if (!finger_used[std::size_t(p)]) {
                finger_used[std::size_t(p)] = true;
                fingers[std::size_t(p)] = id;
                return p;
            }
        return -1;
    }
};

Window::Window(const std::string& title) : impl_(std::make_unique<Impl>()) {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers are pointers of their own
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    const DisplayFacts facts = display_facts();
    if (std::string why = display_fault(facts, ""); !why.empty()) throw std::runtime_error(why);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start video: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    if (std::string why = display_fault(facts, driver ? driver : ""); !why.empty()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(why);
    }
    impl_->renderer = open_renderer(impl_->window, title);
    if (!impl_->renderer)
        throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    // The view is 960 x 540; SDL scales it into the window with bars on the long sides.
    SDL_RenderSetLogicalSize(impl_->renderer, view_width, view_height);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(impl_->renderer, &info) == 0 && info.name &&
        std::strcmp(info.name, "software") == 0) {
        impl_->frame = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, view_width, view_height);
        if (impl_->frame) SDL_SetTextureBlendMode(impl_->frame, SDL_BLENDMODE_NONE);
        if (impl_->frame && SDL_SetRenderTarget(impl_->renderer, impl_->frame) != 0) {
            SDL_DestroyTexture(impl_->frame);
            impl_->frame = nullptr;
        }
    }
    impl_->canvas = std::make_unique<Canvas>(impl_->renderer);
    impl_->finish = gl_finish(impl_->renderer);
}

Window::~Window() {
    impl_->canvas.reset();
    if (impl_->frame) SDL_DestroyTexture(impl_->frame);
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Canvas& Window::canvas() { return *impl_->canvas; }

void Window::toggle_fullscreen() {
    bool full = SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Desktop fullscreen stays on the display that holds the window.
    SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::pump(Input& input) {
    SDL_Event e;
    // With a logical size set, SDL hands mouse positions over in view pixels already and
    // finger positions as 0..1 of the letterboxed view.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 ||
                (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
                if (!e.key.repeat) toggle_fullscreen();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                input.press(0, e.button.x, e.button.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                input.release(0);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                input.move(0, e.motion.x, e.motion.y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int p = impl_->finger_pointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (p < 0) break;
            double vx = e.tfinger.x * view_width, vy = e.tfinger.y * view_height;
            if (e.type == SDL_FINGERDOWN) input.press(p, vx, vy);
            else if (e.type == SDL_FINGERMOTION) input.move(p, vx, vy);
            else {
                input.move(p, vx, vy);
                input.release(p);
                impl_->finger_used[std::size_t(p)] = false;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A press that the window will never see released must not stay held.
                for (int p = 0; p < pointer_count; ++p) input.release(p);
                impl_->finger_used = {};
            }
            break;
        default:
            break;
        }
    }
    return true;
}

void Window::present() {
    SDL_Renderer* r = impl_->renderer;
    if (impl_->frame) {
        SDL_SetRenderTarget(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, impl_->frame, nullptr, nullptr);
    }
    SDL_RenderPresent(r);
    if (impl_->frame) SDL_SetRenderTarget(r, impl_->frame);
    // A driver may take frames faster than it shows them and keep every one it has not shown
    // yet; waiting for this one to be done keeps at most one frame in flight.
    if (impl_->finish) impl_->finish();
}

std::string Window::renderer_name() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(impl_->renderer, &info) != 0 || !info.name) return "";
    std::string gl = gl_renderer_string(impl_->renderer);
    return gl.empty() ? info.name : std::string(info.name) + " (" + gl + ")";
}

namespace {

// With SHAMBLER_FRAME_STATS set, a line every ten seconds on stderr: frames shown, steps run
// and the time a shown frame took from its step to the end of its present.
struct FrameStats {
    using clock = std::chrono::steady_clock;
    bool on = std::getenv("SHAMBLER_FRAME_STATS") != nullptr;
    clock::time_point since = clock::now();
    int frames = 0, steps = 0;
    double frame_seconds = 0;

    void shown(int ran, clock::duration took) {
        if (!on) return;
        ++frames, steps += ran;
        frame_seconds += std::chrono::duration<double>(took).count();
        double elapsed = std::chrono::duration<double>(clock::now() - since).count();
        if (elapsed < 10) return;
        std::fprintf(stderr, "frames: %.1f shown/s, %.1f steps/s, %.2f ms a shown frame\n",
                     frames / elapsed, steps / elapsed, frame_seconds / frames * 1e3);
        since = clock::now();
        frames = steps = 0;
        frame_seconds = 0;
    }
};

}  // namespace

void Window::run(Input& input, const std::function<void(bool pixels)>& step,
                 const std::function<bool()>& after_present) {
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / 60);
    constexpr int max_catch_up = 4;
    FrameStats stats;
    if (stats.on) std::fprintf(stderr, "frames: drawn by %s\n", renderer_name().c_str());
    auto next = clock::now();
    while (pump(input)) {
        auto now = clock::now();
        if (now - next > period * max_catch_up) next = now - period;  // a stall is forgiven
        int due = 0;
        while (now >= next + period * due && due < max_catch_up) ++due;
        for (int i = 0; i < due; ++i) {
            auto started = clock::now();
            step(i == due - 1);
            next += period;
            if (i == due - 1) {
                present();
                stats.shown(due, clock::now() - started);
                if (after_present && !after_present()) return;
            }
        }
        auto wait = next - clock::now();
        if (wait > std::chrono::milliseconds(1))
            std::this_thread::sleep_for(wait - std::chrono::milliseconds(1));
    }
}

}  // namespace rt
