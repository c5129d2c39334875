/*
 * Owns a room's instances and walks them through the phases of a step. An instance belongs to all_
 * while in the live set and to inactive_ once set apart; by_type_ and order_ hold plain pointers
 * to those in all_. Handlers may create or drop instances mid-phase: newcomers are indexed at
 * once, while those that left stay allocated and are skipped by a live() test until collect() runs
 * at the end of run_phase(). Serial numbers, handed out in create(), settle creation order
 * everywhere.
 */
#include "platform/room.h"

#include <algorithm>
#include <cmath>

#include "platform/game.h"

namespace rt {

namespace {
thread_local Game* constructing = nullptr;

// Holds the game that instances under construction belong to.
struct ConstructionScope {
    // Restoring the previous value lets a constructor create further instances, and also covers a
    // factory that throws.
    Game* previous;
    explicit ConstructionScope(Game* g) : previous(constructing) { constructing = g; }
    ~ConstructionScope() { constructing = previous; }
};

// Lower priority values run first. Serials are unique within a room, so two instances never tie.
bool run_before(const Instance* a, const Instance* b) {
    if (a->type().priority != b->type().priority) return a->type().priority < b->type().priority;
    return a->serial() < b->serial();
}

bool created_before(const Instance* a, const Instance* b) { return a->serial() < b->serial(); }

// Inserts i into a list kept in the given order.
template <class Less>
void insert_sorted(std::vector<Instance*>& list, Instance* i, Less less) {
    list.insert(std::upper_bound(list.begin(), list.end(), i, less), i);
}
}  // namespace

// Null outside a factory call. The create handler runs after the scope has closed, so it can't
// rely on this.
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
    // Indexed before its create handler runs, so the handler can already find the instance through
    // lookups.
    all_.push_back(std::move(made));
    index(i);
    i->create();
    return i;
}

void Room::index(Instance* i) {
    if (by_type_.size() < std::size_t(game_.types().size()))
        by_type_.resize(std::size_t(game_.types().size()));
    by_type_[std::size_t(i->type().index)].push_back(i);
    // A newcomer has the highest serial, so appending keeps the order unless its priority is
    // lower: after a back of priority 5, another 5 stays sorted, while a 3 forces a sort before
    // the next phase.
    if (!order_.empty() && run_before(i, order_.back())) order_dirty_ = true;
    order_.push_back(i);
}

Instance* Room::first(const TypeInfo& t) const {
    // Creation order across a family: the lowest serial among the types' first live members.
    Instance* best = nullptr;
    for (int idx : t.family) {
        // by_type_ grows only when an instance is indexed, so a type registered since then may
        // have no list yet.
        if (std::size_t(idx) >= by_type_.size()) continue;
        for (Instance* i : by_type_[std::size_t(idx)])
            if (i->live()) {
                if (!best || i->serial() < best->serial()) best = i;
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
    // Liveness is tested just before each call, because an earlier handler may have destroyed or
    // deactivated i.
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
        // Wraps in both directions: with 4 frames, 4.5 becomes 0.5 and -0.5 becomes 3.5. Without a
        // sprite n is 0 and the index runs on unwrapped.
        if (n > 0 && (i->image_index >= n || i->image_index < 0))
            i->image_index -= std::floor(i->image_index / n) * n;
    }
}

void Room::collect() {
    if (!anyone_left_) return;
    anyone_left_ = false;
    auto gone = [](const Instance* i) { return !i->live(); };
    // The pointer lists are purged first, since the test reads the instances that all_ is about to
    // free.
    order_.erase(std::remove_if(order_.begin(), order_.end(), gone), order_.end());
    for (auto& list : by_type_) list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
    for (auto& i : all_)
        if (!i->destroyed_ && !i->active_) inactive_.push_back(std::move(i));
    // Moving an instance to inactive_ leaves a null behind in all_, which goes along with the
    // destroyed ones.
    auto reclaimed = [](const std::unique_ptr<Instance>& i) { return !i || i->destroyed_; };
    all_.erase(std::remove_if(all_.begin(), all_.end(), reclaimed), all_.end());
    // One destroyed while set apart (through a pointer kept to it) goes too.
    if (inactive_destroyed_)
        inactive_.erase(std::remove_if(inactive_.begin(), inactive_.end(), reclaimed),
                        inactive_.end());
    inactive_destroyed_ = false;
}

void Room::reactivate(Instance* i) {
    auto it = std::find_if(inactive_.begin(), inactive_.end(),
                           [i](const std::unique_ptr<Instance>& p) { return p.get() == i; });
    if (it == inactive_.end()) return;  // still in the live set: it never left
    std::unique_ptr<Instance> back = std::move(*it);
    inactive_.erase(it);
    auto place = std::upper_bound(all_.begin(), all_.end(), i,
                                  [](const Instance* a, const std::unique_ptr<Instance>& b) {
                                      return created_before(a, b.get());
                                  });
    all_.insert(place, std::move(back));
    insert_sorted(by_type_[std::size_t(i->type().index)], i, created_before);
    // A binary search needs a sorted list, so with a sort pending the instance is simply appended.
    if (order_dirty_) order_.push_back(i);  // the next phase sorts it into place
    else insert_sorted(order_, i, run_before);
}

void Room::clear() {
    // Destroy newest first, so owners outlive what they made in their create.
    order_.clear();
    for (auto& list : by_type_) list.clear();
    for (auto& i : inactive_) all_.push_back(std::move(i));
    inactive_.clear();
    // inactive_ is in order of leaving, not creation, so the merged list needs sorting. Popping
    // from the back then frees serial 2 before serial 1.
    std::sort(all_.begin(), all_.end(),
              [](const std::unique_ptr<Instance>& a, const std::unique_ptr<Instance>& b) {
                  return created_before(a.get(), b.get());
              });
    while (!all_.empty()) all_.pop_back();
    layers_.clear();
    order_dirty_ = false;
    anyone_left_ = inactive_destroyed_ = false;
}

std::vector<Instance*> Room::draw_order() const {
    std::vector<Instance*> out;
    out.reserve(all_.size());
    for (const auto& i : all_)
        if (i->live()) out.push_back(i.get());
    // The sort must be stable, as equal depths rely on the creation order of all_.
    std::stable_sort(out.begin(), out.end(),
                     [](const Instance* a, const Instance* b) { return a->depth > b->depth; });
    return out;
}

Layer* Room::layer(const std::string& name) {
    // The first match wins when names repeat. The pointer leads into layers_, so it goes stale
    // when that vector is cleared or reallocates.
    for (auto& l : layers_)
        if (l.def.name == name) return &l;
    return nullptr;
}

}  // namespace rt
