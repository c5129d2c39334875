// Instances: the live objects of a room. An object type derives from Instance, keeps its
// state in its own fields and overrides only the handlers it needs. Handlers run in the
// phases of a step (see Room); queries and creation go through the instance's game.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/fields.h"
#include "platform/sprite.h"
#include "platform/value.h"

namespace rt {

class Game;
class Room;
class Canvas;
struct TypeInfo;

/// An axis-aligned box in view coordinates (right and bottom exclusive).
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool overlaps(const Box& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool empty() const { return right <= left || bottom <= top; }
};

class Instance {
public:
    Instance();
    virtual ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Handlers, in the order a step runs them. draw() defaults to drawing the sprite.
    virtual void create() {}
    virtual void begin_step() {}
    virtual void step() {}
    virtual void end_step() {}
    virtual void draw();
    virtual void draw_screen() {}
    /// Lists the type's own fields for the scenario runner.
    virtual void describe(Fields& f) {}

    // Identity
    Game& game() const { return *game_; }
    const TypeInfo& type() const { return *type_; }
    std::string_view type_name() const;
    std::uint64_t serial() const { return serial_; }
    /// True until destroyed or deactivated.
    bool live() const { return !destroyed_ && active_; }

    // Position, depth and looks
    double x = 0, y = 0, xstart = 0, ystart = 0, xprevious = 0, yprevious = 0;
    double depth = 0;
    const Sprite* sprite_index = nullptr;
    const Sprite* mask_index = nullptr;  // the collision shape; the sprite when null
    double image_index = 0, image_speed = 1;
    double image_xscale = 1, image_yscale = 1, image_angle = 0, image_alpha = 1;
    Colour image_blend = c_white;
    bool visible = true;

    // Motion: horizontal and vertical speed, or speed with a direction (degrees,
    // counter-clockwise, 0 to the right), kept in step with one another.
    double hspeed() const { return hspeed_; }
    double vspeed() const { return vspeed_; }
    double speed() const { return speed_; }
    double direction() const { return direction_; }
    void set_hspeed(double v);
    void set_vspeed(double v);
    void set_speed(double v);
    void set_direction(double d);
    void motion_set(double dir, double spd);
    /// Sets the direction towards (px, py) and the speed.
    void move_towards_point(double px, double py, double spd);

    // Lifecycle
    /// Leaves play at once: hidden from every query and handler; this handler runs on.
    void destroy();
    /// Hidden from everything as if destroyed, until activated again; kept, without running
    /// any handler, until the room ends.
    void deactivate();
    /// Back in play in its creation-order place: seen by lookups at once, run from the next
    /// phase (one deactivated and activated within a phase never left it).
    void activate();

    // Creation and lookup by type (defined in game.h)
    template <class T> T* spawn(double px, double py, double d);
    template <class T> T* find() const;
    template <class T> bool exists() const;
    template <class T> int count() const;
    template <class T, class F> void with(F&& f) const;

    // Collision
    /// The collision box at the current position.
    Box bbox() const { return bbox_at(x, y); }
    /// The collision box if the instance stood at (px, py).
    Box bbox_at(double px, double py) const;
    /// True when the view point lies in the instance: its mask under scale and angle when
    /// precise, its box otherwise.
    bool contains_point(double px, double py, bool precise = true) const;
    /// True when the segment touches the instance's box.
    bool touches_segment(double x1, double y1, double x2, double y2) const;
    /// The first live T (other than this) whose box overlaps this box placed at (px, py).
    template <class T> T* instance_place(double px, double py) const;
    template <class T> bool place_meeting(double px, double py) const {
        return instance_place<T>(px, py) != nullptr;
    }
    /// The first live T that contains the point.
    template <class T> T* collision_point(double px, double py, bool precise = true) const;
    /// The first live T whose box the segment touches.
    template <class T> T* collision_line(double x1, double y1, double x2, double y2) const;

    // Input: an instance created during a step sees no edges in that step.
    bool pointer_down(int p) const;
    bool pointer_pressed(int p) const;
    bool pointer_released(int p) const;
    double pointer_x(int p) const;
    double pointer_y(int p) const;

    // Random numbers from the game's generator
    double irandom(double n) const;
    double irandom_range(double a, double b) const;
    double random(double n) const;
    double random_range(double a, double b) const;
    template <class... V> double choose(V... v) const;

    // Drawing
    Canvas& canvas() const;
    /// Draws the sprite at the current frame with the image fields.
    void draw_self();

    /// The built-in fields (x, y, depth, image fields, visible, motion).
    void describe_builtin(Fields& f);

private:
    friend class Room;
    Game* game_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint64_t serial_ = 0;
    std::uint64_t created_step_ = 0;
    bool destroyed_ = false;
    bool active_ = true;
    double hspeed_ = 0, vspeed_ = 0, speed_ = 0, direction_ = 0;
};

}  // namespace rt
