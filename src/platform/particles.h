// Particles: types that describe how a particle looks and moves, systems that hold the
// live particles and draw them among the instances by depth, and emitters that scatter
// particles over a region of a system, at once or as a stream.
//
// A system attaches itself to a ParticleHost (the game) when built and detaches when
// destroyed, taking its particles and emitters with it. The host advances every attached
// system once per step whatever the game's pause flag says.
//
// A system keeps its own copy of every type it has been given, so a particle keeps the
// parameters it was born with and a type may be changed or destroyed by its owner at any
// time. Particles live in one flat vector: no allocation per particle.
//
// Conventions: angles in degrees, counter-clockwise, 0 to the right and 90 up (the view's y
// grows downwards); speeds in pixels per step; lives in steps.
//
// Wiggle: a value with a wiggle w shows w * sin(2 pi (age + phase) / particle_wiggle_period)
// on top of its base value, where each particle draws its own whole-step phase at birth (one
// per quantity). The offset is not accumulated: the base value moves only by its increment.
// The speed and direction wiggles steer the motion, the size and orientation wiggles the
// drawing.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/random.h"
#include "platform/room.h"
#include "platform/sprite.h"
#include "platform/value.h"

namespace rt {

/// Steps of one full wiggle oscillation.
inline constexpr int particle_wiggle_period = 20;

/// A value picked in [min, max) at birth, changed by incr each step, with a wiggle on top.
struct ParticleRange {
    double min = 0, max = 0, incr = 0, wiggle = 0;
    bool operator==(const ParticleRange&) const = default;
};

/// How a particle's colour is chosen: fixed, blended over life, or picked per channel at birth.
enum class ParticleColourMode { one, two, three, rgb };

/// The colour of a particle over its life.
struct ParticleColour {
    ParticleColourMode mode = ParticleColourMode::one;
    std::array<Colour, 3> colours{c_white, c_white, c_white};
    std::array<int, 6> rgb{255, 255, 255, 255, 255, 255};  // rmin, rmax, gmin, gmax, bmin, bmax

    /// The same colour for the whole life.
    static ParticleColour one(Colour c);
    /// From a at birth to b at the end of life.
    static ParticleColour two(Colour a, Colour b);
    /// From a at birth through b at mid-life to c at the end.
    static ParticleColour three(Colour a, Colour b, Colour c);
    /// Each channel an integer picked at birth in its inclusive range (0 to 255), kept for life.
    static ParticleColour rgb_range(int rmin, int rmax, int gmin, int gmax, int bmin, int bmax);
    bool operator==(const ParticleColour&) const = default;
};

/// The alpha of a particle over its life: one value, or two or three stages blended evenly.
struct ParticleAlpha {
    int stages = 1;  // 1 to 3
    std::array<double, 3> values{1, 1, 1};

    /// The same alpha for the whole life.
    static ParticleAlpha one(double a);
    /// From a at birth to b at the end of life.
    static ParticleAlpha two(double a, double b);
    /// From a at birth through b at mid-life to c at the end.
    static ParticleAlpha three(double a, double b, double c);
    bool operator==(const ParticleAlpha&) const = default;
};

/// Everything that describes a kind of particle. A plain value: build it with designated
/// initialisers or by setting fields; the defaults are a white disc of size 1 at rest that
/// lives 100 steps.
struct ParticleType {
    /// The sprite drawn; null draws the runtime's filled disc (64 x 64, origin at its centre).
    const Sprite* sprite = nullptr;
    bool random_frame = false;  // start on a random frame instead of frame 0
    bool animate = false;       // run through the frames during life
    bool stretch = false;       // when animated: the frames spread evenly over the whole life
    double frame_speed = 1;     // when animated and not stretched: frames per step

    ParticleRange size{1, 1};   // multiplies the scale; never drawn below 0
    double xscale = 1, yscale = 1;
    ParticleColour colour{};
    ParticleAlpha alpha{};
    Blend blend = Blend::normal;

    ParticleRange speed{};      // never below 0
    ParticleRange direction{};
    double gravity = 0;         // pixels per step added to the velocity each step
    double gravity_direction = 270;
    ParticleRange orientation{};  // the drawn angle
    bool relative = false;      // the drawn angle is orientation plus direction of motion

    int life_min = 100, life_max = 100;  // steps, inclusive; at least 1

    bool operator==(const ParticleType&) const = default;
};

/// One live particle, as a system stores it. Readable for tests and inspection.
struct Particle {
    double x = 0, y = 0;
    double speed = 0, direction = 0;  // base values, without the wiggle
    double size = 0, angle = 0;       // base values, without the wiggle
    double frame = 0;                 // the frame at birth
    // Wiggle phases in steps: speed, direction, size, orientation.
    std::array<std::uint8_t, 4> phase{};
    Colour rgb = c_white;             // the colour picked at birth (ParticleColourMode::rgb)
    int age = 0, life = 1;            // steps lived and to live; gone when age reaches life
    std::uint32_t type = 0;           // index into the system's copies of its types
};

/// What a particle looks like now: the arguments of its Canvas::sprite call.
struct ParticleLook {
    const Sprite* sprite = nullptr;  // null: the filled disc
    double frame = 0, x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
    Colour colour = c_white;
    double alpha = 1;
    Blend blend = Blend::normal;
};

/// What a particle system needs from the game that hosts it.
class ParticleHost {
public:
    virtual ~ParticleHost() = default;
    /// Starts drawing d among the instances by depth and advancing it once per step.
    virtual void attach(DepthDrawable* d) = 0;
    /// Stops drawing and advancing d; called from d's destructor, possibly mid-step.
    virtual void detach(DepthDrawable* d) = 0;
    /// The random generator that particles are born from.
    virtual Random& random() = 0;
};

/// Where an emitter places its particles inside its region.
enum class EmitterShape { rectangle, ellipse, diamond, line };
/// How births spread over the shape: evenly, or clustered round the centre (a gaussian of
/// a sixth of the region's extent, kept inside the shape).
enum class EmitterDistribution { uniform, gaussian };

class ParticleSystem;

/// A region of a system that particles are born in, in bursts or as a stream each step.
/// Made and owned by its system.
class ParticleEmitter {
public:
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    /// Sets the region; a line runs from (x1, y1) to (x2, y2), other shapes fill the box.
    void region(double x1, double x2, double y1, double y2,
                EmitterShape shape = EmitterShape::rectangle,
                EmitterDistribution distribution = EmitterDistribution::uniform);
    /// Makes n particles of the type in the region now.
    void burst(const ParticleType& t, int n);
    /// From the next advance on, makes n particles each step; a negative n makes one with a
    /// chance of 1 in -n; 0 stops. The type is copied.
    void stream(const ParticleType& t, int n);
    /// Stops the stream.
    void stream_off() { stream_n_ = 0; }
    /// The stream's count per step (0 when off).
    int stream_count() const { return stream_n_; }

    double x1() const { return x1_; }
    double x2() const { return x2_; }
    double y1() const { return y1_; }
    double y2() const { return y2_; }
    EmitterShape shape() const { return shape_; }
    EmitterDistribution distribution() const { return distribution_; }

private:
    friend class ParticleSystem;
    explicit ParticleEmitter(ParticleSystem& s) : system_(s) {}
    void emit(std::uint32_t type, int n);
    void place(double& x, double& y);
    void run_stream();

    ParticleSystem& system_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
    EmitterShape shape_ = EmitterShape::rectangle;
    EmitterDistribution distribution_ = EmitterDistribution::uniform;
    ParticleType stream_type_;
    int stream_n_ = 0;
};

/// A set of live particles drawn at one depth. Owned by whoever makes it (usually an
/// instance); destroying it removes its particles and emitters at once.
class ParticleSystem : public DepthDrawable {
public:
    /// Attaches itself to the host.
    explicit ParticleSystem(ParticleHost& host, double depth = 0);
    /// Detaches itself from the host; its particles vanish.
    ~ParticleSystem() override;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    double depth() const { return depth_; }
    void set_depth(double d) { depth_ = d; }
    double draw_depth() const override { return depth_; }

    /// Makes n particles of the type at (x, y). The type is copied.
    void burst(const ParticleType& t, double x, double y, int n);
    /// Removes every live particle (emitters and their streams stay).
    void clear();
    /// Live particles.
    int count() const { return int(particles_.size()); }

    /// One step: ages, removes the particles whose life is over, applies the increments and
    /// gravity, moves, then lets each emitter's stream make its particles.
    void advance() override;
    /// Draws every particle, oldest first, each under its type's blend; leaves blend normal.
    void draw_at_depth(Canvas& c) override;

    /// A new emitter of this system, alive until removed or until the system goes.
    ParticleEmitter& add_emitter();
    /// Destroys an emitter of this system (its stream stops).
    void remove_emitter(ParticleEmitter& e);

    /// The live particles in birth order.
    const std::vector<Particle>& particles() const { return particles_; }
    /// The copy of the type a particle was born with.
    const ParticleType& type_of(const Particle& p) const { return types_[p.type].type; }
    /// How a particle is drawn now.
    ParticleLook look(const Particle& p) const;

private:
    friend class ParticleEmitter;
    Random& random() { return host_.random(); }
    struct Entry {
        ParticleType type;
        double gx = 0, gy = 0;  // gravity per step in view axes
        bool wiggles = false;
    };
    /// The index of this system's copy of t, adding one when new.
    std::uint32_t intern(const ParticleType& t);
    /// Drops the copies no live particle uses, renumbering the particles.
    void compact_types();
    void spawn(std::uint32_t type, double x, double y);

    ParticleHost& host_;
    double depth_;
    std::vector<Particle> particles_;
    std::vector<Entry> types_;
    std::vector<std::unique_ptr<ParticleEmitter>> emitters_;
};

}  // namespace rt
