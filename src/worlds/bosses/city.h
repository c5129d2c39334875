// The City's bosses: the jeep (bursts of six bullets and grenades, on all three lanes), the
// hot-air balloon (sandbags, fire bottles, three crewmen under a burner, bobbing) and the
// tank (a cannon that charges red for 84 steps, and rocket salvoes that call down the
// shelling of the lanes, on the lower two).
#pragma once
#include "worlds/bosses/machines.h"

namespace shambler {

struct jeepobj : Machine {
    double plicz = 0, wlicz = 0, granatlicz = 0, losdym = 0;
    void create() override;
    /// Its engine, exhaust and attacks while unpaused; its entry, hops and spit test also
    /// while it flees; its flight, pulse and death in every step, paused or not.
    void step() override;
    const BossRow& row() const override;
    void describe(rt::Fields& f) override;

private:
    void seriastrzalow();
    rt::ParticleSystem* exhaust_ = nullptr;
};

struct balonobj : Boss {
    double gost1anim = 0, gost2anim = 0, gost3anim = 0, g1rand = 0, g2rand = 0, g3rand = 0;
    double rzutlicz = 0, pozycjay = 0;
    void create() override;
    void step() override;
    void draw() override;
    const BossRow& row() const override;
    void describe(rt::Fields& f) override;

protected:
    void extras() override;

private:
    rt::ParticleSystem* flame_ = nullptr;
};

struct czolgobj : Machine {
    double liczo = 0, ostrzal = 0, rakieta = 0, wystrzal = 0, strzela = 0, loswystrz = 0;
    double col1 = 255, col2 = 255, col3 = 255, klatlicz = 0.2, klatki = 0, losdym = 0;
    void create() override;
    void step() override;
    const BossRow& row() const override;
    void describe(rt::Fields& f) override;

protected:
    void draw_body() override;

private:
    void salvo();
    void cannon();
    rt::ParticleSystem* exhaust_ = nullptr;
};


}  // namespace shambler
