#include "platform/input.h"

namespace rt {

namespace {
bool valid(int p) { return p >= 0 && p < pointer_count; }
}  // namespace

void Input::press(int p, double x, double y) {
    if (!valid(p)) return;
    auto& r = raw_[std::size_t(p)];
    if (!r.down) r.pressed = true;
    r.down = true;
    r.x = x;
    r.y = y;
}

void Input::move(int p, double x, double y) {
    if (!valid(p)) return;
    raw_[std::size_t(p)].x = x;
    raw_[std::size_t(p)].y = y;
}

void Input::release(int p) {
    if (!valid(p)) return;
    auto& r = raw_[std::size_t(p)];
    if (r.down) r.released = true;
    r.down = false;
}

void Input::latch() {
    for (std::size_t i = 0; i < raw_.size(); ++i) {
        auto& r = raw_[i];
        now_[i] = {r.down, r.pressed, r.released, r.x, r.y};
        r.pressed = r.released = false;
    }
}

const PointerState& Input::pointer(int p) const {
    static const PointerState none{};
    return valid(p) ? now_[std::size_t(p)] : none;
}

void Input::reset() {
    raw_ = {};
    now_ = {};
}

}  // namespace rt
