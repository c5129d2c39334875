#include "platform/input.h"

namespace rt {

namespace {
bool valid(int p) { return p >= 0 && p < pointer_count; }
}  // namespace

void Input::press(int p, double x, double y) {
    if (!valid(p)) return;
    auto& r = raw_[std::size_t(p)];
    r.x = x;
    r.y = y;
    if (r.down) return;
    r.down = true;
    if (r.waiting.size() < max_waiting) r.waiting.push_back({true, x, y});
}

void Input::move(int p, double x, double y) {
    if (!valid(p)) return;
    raw_[std::size_t(p)].x = x;
    raw_[std::size_t(p)].y = y;
}

void Input::release(int p) {
    if (!valid(p)) return;
    auto& r = raw_[std::size_t(p)];
    if (!r.down) return;
    r.down = false;
    if (r.waiting.size() < max_waiting) r.waiting.push_back({false});
    else if (r.waiting.back().press) r.waiting.pop_back();  // the flood's press goes with it
}

void Input::latch() {
    for (std::size_t i = 0; i < raw_.size(); ++i) {
        auto& r = raw_[i];
        auto& s = now_[i];
        s.pressed = s.released = false;
        if (r.release_owed) {
            r.release_owed = false;
            s.down = false;
            s.released = true;
        } else if (!r.waiting.empty()) {
            Edge e = r.waiting.front();
            r.waiting.pop_front();
            if (e.press) {
                s.down = s.pressed = true;
                s.x = e.x;
                s.y = e.y;
                // Released already: held for this step, released in the next.
                if (!r.waiting.empty() && !r.waiting.front().press) {
                    r.waiting.pop_front();
                    r.release_owed = true;
                }
            } else {
                s.down = false;
                s.released = true;
            }
        }
        // With nothing left waiting the pointer follows its latest position, from the step
        // after its press on: a press is seen where it went down, however far the pointer
        // moved before the step.
        if (r.waiting.empty() && !r.release_owed && !s.pressed) {
            s.x = r.x;
            s.y = r.y;
        }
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
