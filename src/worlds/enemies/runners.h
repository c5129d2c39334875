// The runner family `biegacz`: regular enemies that come along one lane from the right edge,
// faster than the ground, and hurt the zombie when they reach it unless spit kills them first.
//
// Adding a runner: derive from Runner; in create() call Runner::create() and set the sprite,
// frame speed and scale; return its RunnerRow (scroll offset, shield and death outcomes,
// wobble, shadow) from runner() and its ContactRow from contact() (per look where looks
// differ). Override a hook only for a real difference: extras() for its own counters and
// sounds at the start of the step, on_exit() for what every exit stops, on_spent() for a
// contact that grace (a) left harmless, delayed_blow() for the delayed hit, draw_under() and
// draw_body() for its looks. Register it in register_runners().
#pragma once
#include "worlds/contact.h"
#include "worlds/scenery/scroll.h"

namespace shambler {

/// What a runner differs in besides its contact row.
struct RunnerRow {
    double a = 1;            // speed −(a + m) up to momentum 12, −13 above
    ShieldRow shield{};
    DeathRow death{};
    WobbleRow wobble{};
    double shadow_dy = 16, shadow_scale = 2;
    bool delayed_hit = false;  // a contact left in play deals `opoznionecios`
};

struct Runner : Scroller {
    double losgen = 1, kolizja = 0, powzm = 0, obzm = 0;
    DelayedHit delayed;

    void create() override;
    /// The runner step: depth and motion, off screen, contact, shield, spit or pulse, the
    /// delayed hit, the wobble; paused or not.
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;

    virtual const RunnerRow& runner() const = 0;
    virtual const ContactRow& contact() const = 0;

    Scroll scroll() const override;
    double removal_x() const override { return -200; }
    /// Off screen: takes 1 from the count and goes.
    void leave() override;

protected:
    virtual void extras() {}
    virtual void on_exit() {}
    virtual void on_spent() {}
    virtual void delayed_blow() {}
    virtual void draw_under() {}
    virtual void draw_body() { draw_self(); }
    /// Leaves play once: on_exit() and removal; false when already gone.
    bool exit();
};

/// A sewer rat: one of four looks, each with its own bite.
struct szczury : Runner {
    void create() override;
    const RunnerRow& runner() const override;
    const ContactRow& contact() const override;
    int look() const { return int(image_index); }
};

/// A bat: flaps along one lane; one of two looks.
struct nietoper : Runner {
    void create() override;
    const RunnerRow& runner() const override;
    const ContactRow& contact() const override;
};

/// The contact rows of the rat's four looks.
const ContactRow& rat_contact(int look);

}  // namespace shambler
