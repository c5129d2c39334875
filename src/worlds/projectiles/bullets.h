// Bullets and beams: the fast shots of the City's and the Laboratory's guns and lasers. They
// are lane projectiles that strike the zombie's body rather than its feet: the body-box kind
// of the lane-projectile pattern, with the depth they compare and its window in their rows.
//
// Bullets (`pociskmaly` of the soldier, `pociskmaly2` of the jeep, `pociskobj` of the tank)
// bang once as they leave the gun, trail smoke and are used up by their hit. Lasers set the
// zombie burning and are not used up: one that stays on the zombie hurts again as soon as the
// red flash of its last hit has faded. The laser robot boss's twin beams (`laserobj1`,
// `laserobj2`) are held at the robot; the shots `laserobj3` (the flying robot's) and
// `laserobj4` (the floor turret's) fly with a laser hum.
#pragma once
#include "worlds/projectiles/lane.h"

namespace shambler {

/// What a bullet differs in besides its flight.
struct BulletRow {
    ProjectileRow flight{};
    const char* sound = nullptr;     // played once as it leaves the gun
    bool muzzle_flash = false;       // a spray of sparks at the muzzle
    bool shell_smoke = false;        // the shell's slow smoke instead of the bullet's puffs
    int first_puffs = 1;             // smoke puffs at the muzzle
    double puff_roll = 55;           // a puff in each step that rolls 3 in 0 to this
    bool rolls_paused = false;       // the puff roll runs while paused too
    double systems_dy = 0;           // its particle systems lie at depth −(y + this)
    double splash_dy = 0;            // a hit's splash lies at −(y + this); 0 for none
    bool fire_on_new_flash = false;  // its hit makes `wybuch1obj` only with a new red flash
};

struct Bullet : LaneProjectile {
    double losdym = 0;
    void create() override;
    void describe(rt::Fields& f) override;
    const ProjectileRow& row() const override { return bullet().flight; }
    virtual const BulletRow& bullet() const = 0;

protected:
    void extras() override;
    void on_hurt() override;

private:
    rt::ParticleType puff_;
    rt::ParticleSystem* smoke_ = nullptr;
    bool calm_ = false;  // no red flash lived as the step began
};

/// The soldier's bullet: tests its contact also while the game is paused.
struct pociskmaly : Bullet {
    void create() override;
    void draw() override;
    const BulletRow& bullet() const override;

protected:
    /// Its speed, which the runtime applies after the step: it meets the zombie where it
    /// stood as the step began.
    void extras() override;
    void move() override {}
};

/// The jeep's bullet: cuts deeper, and rests entirely while paused.
struct pociskmaly2 : pociskmaly {
    const BulletRow& bullet() const override;
};

/// The tank's shell: slow and heavy; its fire explosion comes only with a new red flash.
struct pociskobj : Bullet {
    void create() override;
    const BulletRow& bullet() const override;

protected:
    void extras() override;
};

/// What the lasers share: the flicker, the burning hit that is not used up, the shield burst.
struct Laser : LaneProjectile {
    double alp = 0;
    void describe(rt::Fields& f) override;

protected:
    /// A fresh flicker alpha, shown as the instance's alpha.
    void flicker();
    /// The hurting contact: `schockexp` at (shock_x, y) with a new red flash, the burn and
    /// the row; nothing while a red flash lives.
    void burn(double shock_x);
    /// The Shield turns it away: a shield burst, and it goes.
    void shield_burst();
    /// True when it touches the feet box in its lane, window 10.
    bool meets_feet_box() const;
};

/// The laser robot boss's twin beams, held at the robot while its beam timer runs: upper and
/// lower.
struct laserobj1 : Laser {
    void create() override;
    void step() override;
    const ProjectileRow& row() const override;

protected:
    /// Holds the beam at the robot; false when the beam has ended.
    bool hold(double dx, double dy);
};
struct laserobj2 : laserobj1 {
    void step() override;
    const ProjectileRow& row() const override;
};

/// What a laser shot differs in.
struct ShotRow {
    ProjectileRow flight{};
    double pitch = 1;               // of its laser hum
    bool runs_paused = false;       // flicker, depth and life run while paused too
    bool burns_every_step = false;  // burning is set in every step of contact, flash or not
    bool feet_shield = false;       // also bursts on the Shield at the feet box before it hurts
    bool adds_momentum = false;     // flies 15 + momentum px a step instead of 15
};

/// The laser shots of the flying robot (`laserobj3`) and of the floor turret (`laserobj4`):
/// they live 91 counted steps while some flying robot exists, and go once off the left edge.
struct LaserShot : Laser {
    double laserlicz = 0, sndlicz = 0;
    void step() override;
    void describe(rt::Fields& f) override;
    const ProjectileRow& row() const override { return shot().flight; }
    virtual const ShotRow& shot() const = 0;
};

struct laserobj3 : LaserShot {
    void create() override;
    const ShotRow& shot() const override;
};

struct laserobj4 : LaserShot {
    void create() override;
    void draw() override;
    const ShotRow& shot() const override;
};

}  // namespace shambler
