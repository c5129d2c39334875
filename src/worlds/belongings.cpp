/*
 * Makes an owner's emitter and particle systems on request, and moves a system into a spawned
 * keeper without changing its address.
 */
#include "worlds/belongings.h"

#include <algorithm>

namespace shambler {

rt::Emitter& Belongings::emitter(Obj& owner) {
    if (!emitter_) emitter_ = rt::Emitter(owner.game().audio());
    return emitter_;
}

rt::ParticleSystem& Belongings::system(Obj& owner, double depth) {
    systems_.push_back(std::make_unique<rt::ParticleSystem>(owner.game(), depth));
    return *systems_.back();
}

void Belongings::leave_behind(Obj& owner, rt::ParticleSystem& s) {
    auto it = std::find_if(systems_.begin(), systems_.end(),
                           [&](const auto& p) { return p.get() == &s; });
    // A system that is not in the list, such as one already handed over, spawns no keeper.
    if (it == systems_.end()) return;
    auto* keeper = owner.spawn<ParticleKeeper>(0, 0, 0);
    keeper->kept.push_back(std::move(*it));
    // The move left a null slot here.
    systems_.erase(it);
}

void ParticleKeeper::step() {
    std::erase_if(kept, [](const auto& s) { return s->count() == 0; });
    if (kept.empty()) destroy();
}

}  // namespace shambler
