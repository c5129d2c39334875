// A room: the definition (name, placed instances, background layers) and the live set of
// instances that a step runs through its phases. Deactivated instances leave the live set
// after the phase and wait apart, out of every walk and lookup, until they are activated
// again or the room ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/instance.h"
#include "platform/types.h"

namespace rt {

/// An instance that a room places at its start, in the listed order.
struct Placement {
    std::string type;
    double x = 0, y = 0, depth = 0;
};

/// A background layer: a sprite tiled across the view, scrolled by its horizontal speed.
struct LayerDef {
    std::string name;
    std::string sprite;  // empty for a plain colour
    double y = 0, hspeed = 0;
    Colour colour = c_black;
};

struct RoomDef {
    std::string name;
    std::vector<Placement> placements;
    std::vector<LayerDef> layers;  // drawn behind everything, first listed at the back
};

/// A live background layer that objects find by name and steer.
struct Layer {
    LayerDef def;
    const Sprite* sprite = nullptr;
    double x = 0, hspeed = 0;
    bool visible = true;
};

/// Something drawn among the instances by depth that is not an instance (particle systems).
class DepthDrawable {
public:
    virtual ~DepthDrawable() = default;
    virtual double draw_depth() const = 0;
    virtual void draw_at_depth(Canvas& c) = 0;
    /// Advances once per step, after the end-step handlers, whatever the game's pause says.
    virtual void advance() {}
};

class Room {
public:
    explicit Room(Game& game) : game_(game) {}
    ~Room();

    /// Creates an instance of a registered type; its create handler runs at once.
    Instance* create(const TypeInfo& t, double x, double y, double depth);
    template <class T>
    T* create(double x, double y, double depth);

    /// The first live instance of the type or its descendants, in creation order.
    Instance* first(const TypeInfo& t) const;
    int count(const TypeInfo& t) const;
    /// Runs f on every live instance of the type family, in creation order.
    template <class F>
    void each(const TypeInfo& t, F&& f) const;
    /// Every live instance in creation order.
    std::vector<Instance*> live() const;
    /// How many instances the step's walks and lookups go through: the live ones and those
    /// that left since the last phase, never the deactivated ones waiting apart.
    std::size_t walked() const { return all_.size(); }

    /// Runs one phase over the instances that exist at its start, in run order.
    void run_phase(void (Instance::*handler)());
    /// Applies the motion fields of every live instance.
    void apply_motion();
    /// Advances every live instance's frame by its frame speed.
    void animate();
    /// Reclaims destroyed instances and sets deactivated ones apart (after a phase).
    void collect();
    /// Removes every instance, deactivated ones too, without running any handler.
    void clear();
    /// Live instances sorted for drawing: higher depth first, equal depth in creation order.
    std::vector<Instance*> draw_order() const;

    std::vector<Layer>& layers() { return layers_; }
    Layer* layer(const std::string& name);

private:
    friend class Instance;
    void index(Instance* i);
    // Called by an instance that was destroyed or deactivated, so that collect() looks (and
    // looks among those set apart only when one of them may have been destroyed).
    void note_left(bool while_inactive) {
        anyone_left_ = true;
        inactive_destroyed_ = inactive_destroyed_ || while_inactive;
    }
    // Puts an activated instance back in its creation-order places, if it was set apart.
    void reactivate(Instance* i);
    Game& game_;
    std::vector<std::unique_ptr<Instance>> all_;          // creation order
    std::vector<std::unique_ptr<Instance>> inactive_;     // deactivated, set apart
    std::vector<std::vector<Instance*>> by_type_;         // per registered type, creation order
    std::vector<Instance*> order_;                        // run order (priority, creation)
    bool order_dirty_ = false;
    bool anyone_left_ = false;
    bool inactive_destroyed_ = false;
    std::uint64_t next_serial_ = 1;
    std::vector<Layer> layers_;
};

}  // namespace rt
