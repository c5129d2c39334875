// Particle systems and emitters: birth, the per-step update and drawing. See particles.h
// for the model (ranges, increments, wiggle, gravity, colour and alpha over life).
#include "platform/particles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace rt {

namespace {

constexpr double deg_to_rad = std::numbers::pi / 180;

// One period of the wiggle's sine, a value per step.
const std::array<double, particle_wiggle_period> wiggle_wave = [] {
    std::array<double, particle_wiggle_period> w{};
    for (int i = 0; i < particle_wiggle_period; ++i)
        w[std::size_t(i)] = std::sin(2 * std::numbers::pi * i / particle_wiggle_period);
    return w;
}();

// Returns an offset between -amount and amount. phase shifts each particle along the wave so that
// a group need not swing as one. Callers never store the result in the particle, so it does not
// build up from step to step.
double wiggle(double amount, int age, std::uint8_t phase) {
    if (amount == 0) return 0;
    return amount * wiggle_wave[std::size_t((age + phase) % particle_wiggle_period)];
}

ParticleColour blended(ParticleColourMode mode, Colour a, Colour b, Colour c) {
    ParticleColour p;
    p.mode = mode;
    p.colours = {a, b, c};
    return p;
}

}  // namespace

// ---- colour and alpha over life ----

ParticleColour ParticleColour::one(Colour c) {
    return blended(ParticleColourMode::one, c, c, c);
}

ParticleColour ParticleColour::two(Colour a, Colour b) {
    return blended(ParticleColourMode::two, a, b, b);
}

ParticleColour ParticleColour::three(Colour a, Colour b, Colour c) {
    return blended(ParticleColourMode::three, a, b, c);
}

ParticleColour ParticleColour::rgb_range(int rmin, int rmax, int gmin, int gmax, int bmin,
                                         int bmax) {
    ParticleColour p;
    p.mode = ParticleColourMode::rgb;
    p.rgb = {rmin, rmax, gmin, gmax, bmin, bmax};
    return p;
}

ParticleAlpha ParticleAlpha::one(double a) { return {1, {a, a, a}}; }
ParticleAlpha ParticleAlpha::two(double a, double b) { return {2, {a, b, b}}; }
ParticleAlpha ParticleAlpha::three(double a, double b, double c) { return {3, {a, b, c}}; }

// ---- emitter ----

void ParticleEmitter::region(double x1, double x2, double y1, double y2, EmitterShape shape,
                             EmitterDistribution distribution) {
    x1_ = x1;
    x2_ = x2;
    y1_ = y1;
    y2_ = y2;
    shape_ = shape;
    distribution_ = distribution;
}

void ParticleEmitter::burst(const ParticleType& t, int n) {
    if (n <= 0) return;
    emit(system_.intern(t), n);
}

void ParticleEmitter::stream(const ParticleType& t, int n) {
    // Keeps a copy of the type and not an index from intern(), since compaction or an emptied
    // system makes such an index stale between steps.
    stream_type_ = t;
    stream_n_ = n;
}

void ParticleEmitter::run_stream() {
    if (stream_n_ == 0) return;
    int n = stream_n_;
    // A negative count is a chance per step: -5 draws from irandom(4) and births one particle when
    // it is 0, about one step in five.
    if (n < 0) n = system_.random().irandom(-n - 1) == 0 ? 1 : 0;
    if (n > 0) emit(system_.intern(stream_type_), n);
}

void ParticleEmitter::emit(std::uint32_t type, int n) {
    for (int i = 0; i < n; ++i) {
        double x, y;
        place(x, y);
        system_.spawn(type, x, y);
    }
}

// Picks a point in the unit shape (u, v in [-1, 1]) by rejection, then maps it onto the region.
void ParticleEmitter::place(double& x, double& y) {
    Random& r = system_.random();
    auto pick = [&] {
        return distribution_ == EmitterDistribution::gaussian ? r.gaussian() / 3
                                                              : r.random_range(-1, 1);
    };
    auto inside = [this](double u, double v) {
        if (std::abs(u) > 1 || std::abs(v) > 1) return false;
        switch (shape_) {
            case EmitterShape::ellipse: return u * u + v * v <= 1;
            case EmitterShape::diamond: return std::abs(u) + std::abs(v) <= 1;
            default: return true;
        }
    };
    double u = 0, v = 0;
    // A diamond fills half of the square, so a uniform draw misses 16 times running about once in
    // 65536 places. The bound keeps the loop finite, and the centre is then used.
    for (int tries = 0; tries < 16; ++tries) {
        u = pick();
        v = shape_ == EmitterShape::line ? u : pick();
        if (inside(u, v)) break;
        u = v = 0;  // the centre, should every try miss
    }
    // With x from 100 to 200, u = 0.5 gives 150 + 25 = 175. For a line u equals v, so points lie
    // between (x1, y1) and (x2, y2).
    x = (x1_ + x2_) / 2 + u * (x2_ - x1_) / 2;
    y = (y1_ + y2_) / 2 + v * (y2_ - y1_) / 2;
}

// ---- system ----

ParticleSystem::ParticleSystem(ParticleHost& host, double depth) : host_(host), depth_(depth) {
    // The host is handed this address until the destructor detaches it, so the system must not
    // move and the host must outlive it.
    host_.attach(this);
}

ParticleSystem::~ParticleSystem() { host_.detach(this); }

// Finds an equal type or adds a copy. The index holds only until the next compaction or until
// types_ is cleared, so callers spawn with it at once.
std::uint32_t ParticleSystem::intern(const ParticleType& t) {
    for (std::size_t i = 0; i < types_.size(); ++i)
        if (types_[i].type == t) return std::uint32_t(i);
    // At 32 entries the ones no particle uses are dropped first; when all are in use the list
    // simply grows.
    if (types_.size() >= 32) compact_types();
    Entry e;
    e.type = t;
    e.gx = t.gravity * std::cos(t.gravity_direction * deg_to_rad);
    e.gy = -t.gravity * std::sin(t.gravity_direction * deg_to_rad);
    e.wiggles = t.speed.wiggle != 0 || t.direction.wiggle != 0 || t.size.wiggle != 0 ||
                t.orientation.wiggle != 0;
    types_.push_back(e);
    return std::uint32_t(types_.size() - 1);
}

void ParticleSystem::compact_types() {
    constexpr auto unused = std::uint32_t(-1);
    std::vector<std::uint32_t> remap(types_.size(), unused);
    // First marks the types in use, then numbers them in order: if type 1 of 0, 1 and 2 is unused,
    // type 2 moves to place 1. Entries only move down, so none in use is overwritten before it has
    // moved.
    for (const Particle& p : particles_) remap[p.type] = 0;
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < types_.size(); ++i) {
        if (remap[i] == unused) continue;
        if (next != i) types_[next] = std::move(types_[i]);
        remap[i] = next++;
    }
    types_.resize(next);
    for (Particle& p : particles_) p.type = remap[p.type];
}

void ParticleSystem::spawn(std::uint32_t type, double x, double y) {
    const Entry& e = types_[type];
    const ParticleType& t = e.type;
    Random& r = host_.random();
    Particle p;
    p.x = x;
    p.y = y;
    p.type = type;
    // At least 1, because look() divides by life. A particle with life 1 can be drawn at age 0 and
    // is dropped by the next advance().
    p.life = std::max(1, int(r.irandom_range(t.life_min, t.life_max)));
    p.speed = std::max(0.0, r.random_range(t.speed.min, t.speed.max));
    p.direction = r.random_range(t.direction.min, t.direction.max);
    p.size = r.random_range(t.size.min, t.size.max);
    p.angle = r.random_range(t.orientation.min, t.orientation.max);
    if (t.sprite && t.random_frame && t.sprite->frame_count() > 1)
        p.frame = r.irandom(t.sprite->frame_count() - 1);
    if (t.colour.mode == ParticleColourMode::rgb) {
        const auto& c = t.colour.rgb;
        auto channel = [&](int lo, int hi) {
            return std::clamp(int(r.irandom_range(lo, hi)), 0, 255);
        };
        // Three statements rather than three arguments, since C++ leaves the order of argument
        // evaluation open and the draws must come red, green, blue for a repeatable result.
        int red = channel(c[0], c[1]);
        int green = channel(c[2], c[3]);
        int blue = channel(c[4], c[5]);
        p.rgb = make_colour(red, green, blue);
    }
    if (e.wiggles)
        for (auto& ph : p.phase) ph = std::uint8_t(r.irandom(particle_wiggle_period - 1));
    particles_.push_back(p);
}

void ParticleSystem::burst(const ParticleType& t, double x, double y, int n) {
    if (n <= 0) return;
    std::uint32_t type = intern(t);
    for (int i = 0; i < n; ++i) spawn(type, x, y);
}

void ParticleSystem::clear() {
    particles_.clear();
    types_.clear();
}

void ParticleSystem::advance() {
    // Survivors are copied down over the dead; out never passes i, so nothing unread is lost and
    // the order, which is also the drawing order, is kept.
    std::size_t out = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        if (++p.age >= p.life) continue;
        const Entry& e = types_[p.type];
        const ParticleType& t = e.type;

        p.speed = std::max(0.0, p.speed + t.speed.incr);
        p.direction += t.direction.incr;
        double a = p.direction * deg_to_rad;
        double ux = std::cos(a), uy = -std::sin(a);  // the heading in view axes
        if (e.gx != 0 || e.gy != 0) {
            // Adds gravity to the velocity and turns the sum back into speed and direction: speed
            // 3 to the right with gy = 4 gives speed 5 at about 307 degrees. When the sum is zero
            // the heading is left alone.
            double vx = p.speed * ux + e.gx, vy = p.speed * uy + e.gy;
            double s = std::sqrt(vx * vx + vy * vy);
            p.speed = s;
            if (s > 0) {
                ux = vx / s;
                uy = vy / s;
                p.direction = std::atan2(-uy, ux) / deg_to_rad;
                if (p.direction < 0) p.direction += 360;
            }
        }

        // The wiggled speed and heading serve this step's move only; p keeps the plain values.
        double speed = p.speed;
        if (e.wiggles) {
            speed += wiggle(t.speed.wiggle, p.age, p.phase[0]);
            if (t.direction.wiggle != 0) {
                a = (p.direction + wiggle(t.direction.wiggle, p.age, p.phase[1])) * deg_to_rad;
                ux = std::cos(a);
                uy = -std::sin(a);
            }
        }
        p.x += speed * ux;
        p.y += speed * uy;

        p.size += t.size.incr;
        p.angle += t.orientation.incr;
        particles_[out++] = p;
    }
    particles_.resize(out);

    // Streams run after the update, so their new particles are neither aged nor moved until the
    // next step.
    for (auto& em : emitters_) em->run_stream();
    if (particles_.empty()) types_.clear();
}

ParticleLook ParticleSystem::look(const Particle& p) const {
    const Entry& e = types_[p.type];
    const ParticleType& t = e.type;
    // spawn() keeps life at 1 or more and advance() drops a particle when its age reaches it, so
    // this stays below 1.
    double life = double(p.age) / p.life;  // 0 at birth, towards 1 at the end

    ParticleLook l;
    l.sprite = t.sprite;
    l.x = p.x;
    l.y = p.y;
    l.blend = t.blend;

    l.frame = p.frame;
    if (t.sprite && t.animate)
        l.frame += t.stretch ? t.sprite->frame_count() * life : p.age * t.frame_speed;

    double size = p.size, angle = p.angle;
    if (e.wiggles) {
        size += wiggle(t.size.wiggle, p.age, p.phase[2]);
        angle += wiggle(t.orientation.wiggle, p.age, p.phase[3]);
    }
    // Uses the same wave and phase as advance(), so the sprite turns with its wiggled heading.
    if (t.relative) angle += p.direction + wiggle(t.direction.wiggle, p.age, p.phase[1]);
    size = std::max(0.0, size);
    l.xscale = t.xscale * size;
    l.yscale = t.yscale * size;
    l.angle = angle;

    const auto& c = t.colour.colours;
    switch (t.colour.mode) {
        case ParticleColourMode::one: l.colour = c[0]; break;
        case ParticleColourMode::two: l.colour = merge_colour(c[0], c[1], life); break;
        case ParticleColourMode::three:
            // A life of 0.25 is halfway from the first colour to the second, 0.75 halfway from the
            // second to the third; both halves meet at the second colour at 0.5.
            l.colour = life < 0.5 ? merge_colour(c[0], c[1], life * 2)
                                  : merge_colour(c[1], c[2], life * 2 - 1);
            break;
        case ParticleColourMode::rgb: l.colour = p.rgb; break;
    }

    const auto& a = t.alpha.values;
    if (t.alpha.stages >= 3)
        l.alpha = life < 0.5 ? a[0] + (a[1] - a[0]) * life * 2
                             : a[1] + (a[2] - a[1]) * (life * 2 - 1);
    else if (t.alpha.stages == 2)
        l.alpha = a[0] + (a[1] - a[0]) * life;
    else
        l.alpha = a[0];
    return l;
}

void ParticleSystem::draw_at_depth(Canvas& c) {
    const Sprite& disc = c.disc_sprite();
    bool any = false;
    Blend blend = Blend::normal;
    for (const Particle& p : particles_) {
        ParticleLook l = look(p);
        const Sprite& s = l.sprite ? *l.sprite : disc;
        if (l.alpha <= 0) continue;
        // any makes the first visible particle set its blend whatever the canvas had; later ones
        // set it only on a change.
        if (!any || l.blend != blend) {
            c.set_blend(l.blend);
            blend = l.blend;
            any = true;
        }
        // A round disc looks the same at any angle, and an unturned draw is much cheaper.
        double angle = !l.sprite && l.xscale == l.yscale ? 0 : l.angle;
        c.sprite(s, l.frame, l.x, l.y, l.xscale, l.yscale, angle, l.colour, l.alpha);
    }
    if (any && blend != Blend::normal) c.set_blend(Blend::normal);
}

ParticleEmitter& ParticleSystem::add_emitter() {
    // Each emitter has its own allocation, so the returned reference stays valid while emitters_
    // grows, until remove_emitter() or the end of the system.
    emitters_.push_back(std::unique_ptr<ParticleEmitter>(new ParticleEmitter(*this)));
    return *emitters_.back();
}

void ParticleSystem::remove_emitter(ParticleEmitter& e) {
    // Frees the emitter, so e is dangling afterwards; particles it has already made live on. An
    // emitter of another system matches nothing.
    std::erase_if(emitters_, [&](const auto& p) { return p.get() == &e; });
}

}  // namespace rt
