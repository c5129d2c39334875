/*
 * Owns the instances of a room and runs them through their handlers. One list holds ownership in
 * creation order, while two others point into it, by type and by running order; creation adds to
 * all three and collection removes from all three. A destroyed instance is skipped at once but
 * stays in memory until a phase ends with a collection.
 */
#include "platform/room.h"

#include <algorithm>
#include <cmath>

#include "platform/game.h"

namespace rt {

namespace {
// Factories take no arguments, so a constructor can learn its game only from here. It is null
// outside a construction.
thread_local Game* constructing = nullptr;

// Holds the game that instances under construction belong to.
struct ConstructionScope {
    Game* previous;
    explicit ConstructionScope(Game* g) : previous(constructing) { constructing = g; }
    // Putting back the previous value lets one construction nest in another, and also holds when a
    // constructor throws.
    ~ConstructionScope() { constructing = previous; }
};

bool run_before(const Instance* a, const Instance* b) {
    if (a->type().priority != b->type().priority) return a->type().priority < b->type().priority;
    return a->serial() < b->serial();
}
}  // namespace

Game* constructing_game() { return constructing; }

Room::~Room() { clear(); }

Instance* Room::create(const TypeInfo& t, double x, double y, double depth) {
    if (!t.factory) throw UnknownName("object type " + t.name + " cannot be created");
    std::unique_ptr<Instance> made;
    {
        ConstructionScope scope(&game_);
        made = t.factory();
    }
    Instance* i = made.get();
    i->type_ = &t;
    i->serial_ = next_serial_++;
    i->created_step_ = game_.step_count();
    i->x = i->xstart = i->xprevious = x;
    i->y = i->ystart = i->yprevious = y;
    i->depth = depth;
    all_.push_back(std::move(made));
    // The type, serial and position are set only after the constructor has run, but before the
    // create handler, which can already find its own instance through the room.
    index(i);
    i->create();
    return i;
}

void Room::index(Instance* i) {
    if (by_type_.size() < std::size_t(game_.types().size()))
        by_type_.resize(std::size_t(game_.types().size()));
    by_type_[std::size_t(i->type().index)].push_back(i);
    // Serials rise, so only a lower priority than the last one's breaks the order: a 0 added after
    // a 5 asks for a sort, another 5 does not.
    if (!order_.empty() && run_before(i, order_.back())) order_dirty_ = true;
    order_.push_back(i);
}

Instance* Room::first(const TypeInfo& t) const {
    // Creation order across a family: the lowest serial among the types' first live members.
    Instance* best = nullptr;
    for (int idx : t.family) {
        if (std::size_t(idx) >= by_type_.size()) continue;
        for (Instance* i : by_type_[std::size_t(idx)])
            if (i->live()) {
                if (!best || i->serial() < best->serial()) best = i;
                // Each list is in creation order, so its first live member has its lowest serial.
                break;
            }
    }
    return best;
}

int Room::count(const TypeInfo& t) const {
    int n = 0;
    each(t, [&n](Instance*) { ++n; });
    return n;
}

std::vector<Instance*> Room::live() const {
    std::vector<Instance*> out;
    for (const auto& i : all_)
        if (i->live()) out.push_back(i.get());
    return out;
}

void Room::run_phase(void (Instance::*handler)()) {
    if (order_dirty_) {
        std::stable_sort(order_.begin(), order_.end(), run_before);
        order_dirty_ = false;
    }
    // Instances created during the phase join from the next one.
    std::vector<Instance*> now = order_;
    // Liveness is tested just before each call, since an earlier handler may have destroyed this
    // one. Collecting waits for the loop's end because the copy holds raw pointers.
    for (Instance* i : now)
        if (i->live()) (i->*handler)();
    collect();
}

void Room::apply_motion() {
    for (Instance* i : order_) {
        if (!i->live()) continue;
        i->xprevious = i->x;
        i->yprevious = i->y;
        i->x += i->hspeed_;
        i->y += i->vspeed_;
    }
}

void Room::animate() {
    for (Instance* i : order_) {
        if (!i->live()) continue;
        i->image_index += i->image_speed;
        int n = i->sprite_index ? i->sprite_index->frame_count() : 0;
        // Wraps either way and keeps the fraction: with 4 frames, 5.5 becomes 1.5 and -0.5 becomes
        // 3.5. Without a sprite the index runs on unwrapped.
        if (n > 0 && (i->image_index >= n || i->image_index < 0))
            i->image_index -= std::floor(i->image_index / n) * n;
    }
}

void Room::collect() {
    auto dead = [](const Instance* i) { return i->destroyed_; };
    bool any = std::any_of(order_.begin(), order_.end(), dead);
    if (!any) return;
    // The pointer lists go first: their test reads the instance, which the last erase frees.
    order_.erase(std::remove_if(order_.begin(), order_.end(), dead), order_.end());
    for (auto& list : by_type_) list.erase(std::remove_if(list.begin(), list.end(), dead), list.end());
    all_.erase(std::remove_if(all_.begin(), all_.end(),
                              [](const std::unique_ptr<Instance>& i) { return i->destroyed_; }),
               all_.end());
}

void Room::clear() {
    // Destroy newest first, so owners outlive what they made in their create.
    order_.clear();
    for (auto& list : by_type_) list.clear();
    while (!all_.empty()) all_.pop_back();
    layers_.clear();
    order_dirty_ = false;
}

std::vector<Instance*> Room::draw_order() const {
    std::vector<Instance*> out;
    out.reserve(all_.size());
    for (const auto& i : all_)
        if (i->live()) out.push_back(i.get());
    // Greatest depth first, equal depths in creation order: depths 10, 0, 10 come out as first,
    // third, second.
    std::stable_sort(out.begin(), out.end(),
                     [](const Instance* a, const Instance* b) { return a->depth > b->depth; });
    return out;
}

Layer* Room::layer(const std::string& name) {
    for (auto& l : layers_)
        if (l.def.name == name) return &l;
    return nullptr;
}

}  // namespace rt
