// The Road's bosses: the mosquito swarm (a big mosquito among five small ones, healing while
// the zombie is swarmed), the skunk (the rat's walk with a trail of harmless gas), the wasp
// (a flyer with flapping wings) and the winged deer, which nothing in the game creates: it
// leaps up, drops onto the middle lane, walks the three lanes with the zombie and leaves its
// droppings behind.
#pragma once
#include "worlds/bosses/boss.h"

namespace shambler {

/// The Road's wings flap: a new frame every third step.
struct Wings {
    double sklicz = 0, animsk = 0;
    void flap();
    void describe(rt::Fields& f);
};

struct mosqobj : Boss {
    double animk1 = 0, animk2 = 0, pozycjax = 0, powzm2 = 0, pozycjay = 0, powzm1 = 0;
    Wings wings;
    void create() override;
    /// The boss step, then the healing, paused or not, while the zombie carries the swarm.
    void step() override;
    const BossRow& row() const override;
    void describe(rt::Fields& f) override;

protected:
    void extras() override;
    void draw_body() override;
};

struct skunksobj : Boss {
    double gazprod = 0;
    void create() override;
    const BossRow& row() const override;
    void describe(rt::Fields& f) override;

protected:
    void extras() override;
};

struct osaboss : Boss {
    Wings wings;
    void create() override;
    const BossRow& row() const override;
    void describe(rt::Fields& f) override;

protected:
    void extras() override { wings.flap(); }
    void draw_body() override;
};

struct sarenobj1 : Boss {
    double wyskakuje = 0, kupalicz1 = 0, kupalicz2 = 0;
    Wings wings;
    void create() override;
    void step() override;
    void draw() override;
    const BossRow& row() const override;
    void describe(rt::Fields& f) override;

private:
    void walk();
    void droppings();
    void drop();
    void hop_lanes();
    void leave(bool died);
    rt::ParticleSystem* dust_ = nullptr;
};


}  // namespace shambler
