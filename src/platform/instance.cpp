/*
 * Gives each object its motion, collision, drawing and input behaviour, working on its own fields
 * and reaching everything shared through game_. Motion is held twice, as hspeed_ and vspeed_ and
 * as speed_ with direction_, and each setter updates both forms. Collision tests start from the
 * upright box of bbox_at, which contains_point can refine down to sprite pixels. Leaving play sets
 * a flag and tells the room; nothing is freed here.
 */
#include "platform/instance.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/canvas.h"
#include "platform/game.h"
#include "platform/whole.h"

namespace rt {

namespace {
constexpr double deg = std::numbers::pi / 180.0;

// Keeps a direction in [0, 360).
double wrap_degrees(double d) {
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360.0 : d;
}
}  // namespace

Instance::Instance() : game_(constructing_game()) {
    if (!game_) throw std::logic_error("instances are made by Room::create only");
}

Instance::~Instance() = default;

// type_ is still null while constructors run, so this cannot be called from one.
std::string_view Instance::type_name() const { return type_->name; }

void Instance::draw() { draw_self(); }

void Instance::draw_self() {
    if (!sprite_index) return;
    game_->canvas()->sprite(*sprite_index, image_index, x, y, image_xscale, image_yscale,
                            image_angle, image_blend, image_alpha);
}

Canvas& Instance::canvas() const { return *game_->canvas(); }

// ---- motion ----

void Instance::set_hspeed(double v) {
    hspeed_ = v;
    speed_ = std::hypot(hspeed_, vspeed_);
    // vspeed is negated because y grows downwards: hspeed 3 and vspeed -4 give speed 5 and
    // direction about 53. At a standstill the old direction is kept, so a later set_speed still
    // has a heading.
    if (speed_ != 0) direction_ = wrap_degrees(std::atan2(-vspeed_, hspeed_) / deg);
}

void Instance::set_vspeed(double v) {
    vspeed_ = v;
    speed_ = std::hypot(hspeed_, vspeed_);
    if (speed_ != 0) direction_ = wrap_degrees(std::atan2(-vspeed_, hspeed_) / deg);
}

void Instance::set_speed(double v) { motion_set(direction_, v); }

void Instance::set_direction(double d) { motion_set(d, speed_); }

void Instance::motion_set(double dir, double spd) {
    direction_ = wrap_degrees(dir);
    speed_ = spd;
    // cos of 90 degrees comes out near 6e-17, so speed 4 leaves about 2.4e-16 here; that is under
    // the 4e-12 limit below and becomes 0.
    hspeed_ = spd * std::cos(direction_ * deg);
    vspeed_ = -spd * std::sin(direction_ * deg);
    // Exact axes, so that a speed straight up or left leaves no rounding crumbs.
    if (std::fabs(hspeed_) < 1e-12 * std::fabs(spd)) hspeed_ = 0;
    if (std::fabs(vspeed_) < 1e-12 * std::fabs(spd)) vspeed_ = 0;
}

void Instance::move_towards_point(double px, double py, double spd) {
    double dx = px - x, dy = py - y;
    // On the target itself atan2 would give 0 and turn the instance right, so it keeps its
    // direction.
    double dir = (dx == 0 && dy == 0) ? direction_ : std::atan2(-dy, dx) / deg;
    motion_set(dir, spd);
}

// ---- lifecycle ----

void Instance::destroy() {
    destroyed_ = true;
    game_->room().note_left(!active_);
}

void Instance::deactivate() {
    active_ = false;
    game_->room().note_left(false);
}

void Instance::activate() {
    if (active_) return;
    active_ = true;
    if (!destroyed_) game_->room().reactivate(this);
}

// ---- collision ----

Box Instance::bbox_at(double px, double py) const {
    const Sprite* m = mask_index ? mask_index : sprite_index;
    if (!m || m->bbox.empty()) return {px, py, px, py};
    // The mask's box, scaled about the origin; mirrored scales flip the sides.
    double l = (m->bbox.left - m->xorigin) * image_xscale;
    // right is the last covered pixel, hence the +1: pixels 0 to 15 with origin 8 and scale 2 run
    // from -16 to 16.
    double r = (m->bbox.right + 1 - m->xorigin) * image_xscale;
    double t = (m->bbox.top - m->yorigin) * image_yscale;
    double b = (m->bbox.bottom + 1 - m->yorigin) * image_yscale;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (image_angle != 0) {
        // The box of the rotated corners, as a rotated mask covers it.
        double c = std::cos(image_angle * deg), s = std::sin(image_angle * deg);
        double xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
        double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
        // At 90 degrees a box from 0 to 16 across and 0 to 4 down becomes 0 to 4 across and -16 to
        // 0 down.
        for (int i = 0; i < 4; ++i) {
            double rx = xs[i] * c + ys[i] * s;   // y grows downwards, angles counter-clockwise
            double ry = -xs[i] * s + ys[i] * c;
            minx = std::min(minx, rx); maxx = std::max(maxx, rx);
            miny = std::min(miny, ry); maxy = std::max(maxy, ry);
        }
        l = minx; r = maxx; t = miny; b = maxy;
    }
    return {px + l, py + t, px + r, py + b};
}

bool Instance::contains_point(double px, double py, bool precise) const {
    const Sprite* m = mask_index ? mask_index : sprite_index;
    if (!m) return false;
    Box b = bbox();
    // Written so that a point at NaN lies in no box.
    if (!(px >= b.left && px < b.right && py >= b.top && py < b.bottom)) return false;
    // A box mask, even when rotated, fills its whole upright bounding box.
    if (!precise || m->mask == MaskKind::box) return true;
    // Guards the divisions below; a flat sprite that is rotated can still have a box with area and
    // get this far.
    if (image_xscale == 0 || image_yscale == 0) return false;
    // Undo the rotation and the scale to find the sprite pixel under the point.
    double dx = px - x, dy = py - y;
    double c = std::cos(image_angle * deg), s = std::sin(image_angle * deg);
    // The inverse of the rotation in bbox_at: at 90 degrees, dx 0 and dy -16 lead back to 16 and
    // 0.
    double ux = dx * c - dy * s;
    double uy = dx * s + dy * c;
    double sx = ux / image_xscale + m->xorigin;
    double sy = uy / image_yscale + m->yorigin;
    // floor, not truncation, sends -0.5 to pixel -1 rather than 0.
    return m->solid_at(m->frame_at(image_index), to_int(std::floor(sx)), to_int(std::floor(sy)));
}

bool Instance::touches_segment(double x1, double y1, double x2, double y2) const {
    Box b = bbox();
    if (b.empty()) return false;
    // Liang-Barsky clipping of the segment against the box.
    double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
    // t0 and t1 bound the part of the segment still inside; a negative p enters across a side and
    // can raise t0, a positive one leaves and can lower t1. With x from 0 to 30 and a box from 10
    // to 20, they end at 1/3 and 2/3.
    auto clip = [&](double p, double q) {
        if (p == 0) return q >= 0;
        double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
        return true;
    };
    return clip(-dx, x1 - b.left) && clip(dx, b.right - x1) && clip(-dy, y1 - b.top) &&
           clip(dy, b.bottom - y1);
}

// ---- input ----

bool Instance::pointer_down(int p) const { return game_->input().pointer(p).down; }

bool Instance::pointer_pressed(int p) const {
    // Keeps an object spawned in answer to a press from reacting to that same press; pointer_down
    // has no such test.
    return created_step_ != game_->step_count() && game_->input().pointer(p).pressed;
}

bool Instance::pointer_released(int p) const {
    return created_step_ != game_->step_count() && game_->input().pointer(p).released;
}

double Instance::pointer_x(int p) const { return game_->input().pointer(p).x; }
double Instance::pointer_y(int p) const { return game_->input().pointer(p).y; }

// ---- random ----

double Instance::irandom(double n) const { return game_->random().irandom(n); }
double Instance::irandom_range(double a, double b) const {
    return game_->random().irandom_range(a, b);
}
double Instance::random(double n) const { return game_->random().random(n); }
double Instance::random_range(double a, double b) const {
    return game_->random().random_range(a, b);
}

// ---- fields ----

void Instance::describe_builtin(Fields& f) {
    f("x", x);
    f("y", y);
    f("depth", depth);
    f("image_index", image_index);
    f("image_speed", image_speed);
    f("image_xscale", image_xscale);
    f("image_yscale", image_yscale);
    f("image_angle", image_angle);
    f("image_alpha", image_alpha);
    f.prop("image_blend", [this] { return double(image_blend); },
           [this](double v) { image_blend = saturate<Colour>(v); });
    f("visible", visible);
    // These go through the setters, so writing hspeed 3 beside vspeed 4 also makes speed 5. The
    // lambdas hold this, so they must not be called once the instance is gone.
    f.prop("hspeed", [this] { return hspeed_; }, [this](double v) { set_hspeed(v); });
    f.prop("vspeed", [this] { return vspeed_; }, [this](double v) { set_vspeed(v); });
    f.prop("speed", [this] { return speed_; }, [this](double v) { set_speed(v); });
    f.prop("direction", [this] { return direction_; }, [this](double v) { set_direction(v); });
}

}  // namespace rt
