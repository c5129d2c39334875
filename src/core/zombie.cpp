// The zombie. Its begin step runs the tap economy, statuses and lanes in a fixed order; its
// step runs the ability timers; its draw lays the shadow, the skeleton and the status looks.
#include "core/zombie.h"

#include <algorithm>
#include <cmath>

#include "core/controls.h"
#include "core/depths.h"
#include "core/feedback.h"
#include "core/umsterownik.h"
#include "platform/font.h"
#include "platform/whole.h"

namespace shambler {

namespace {
// The skeleton advances by a fixed sixtieth of a second per step, however long the step really
// took.
constexpr double step_seconds = 1.0 / 60.0;

// Each name serves as both slot and attachment in begin_step, so it must match the rig on both
// counts.
const char* const zombie_slots[] = {
    "okulary", "szczeka", "glowa", "tulow", "lewareka", "leweramie", "lewadlon", "praweramie",
    "prawareka", "prawadlon", "prawe udo", "prawa noga", "prawa stopa", "lewe udo",
    "lewa noga", "lewastopa"};
const char* const groan_sounds[] = {"zombie1snd", "zombie2snd", "zombie3snd"};
}  // namespace

// The position comes first because the smoke and flame depths and the feet box are all derived
// from it. The skeleton must exist before the first begin_step, which uses it without a test.
void zombieobj::create() {
    x = 150;
    y = 290;
    depth = -50;
    // Its body box, which bullets and beams strike; the skeleton is drawn, never this.
    mask_index = game().assets().find_sprite("zombiecialospr");
    // These flags live in Global rather than in the zombie, so one left at 1 would carry over to a
    // new zombie.
    global.boost = global.wybuchum = global.regenerum = global.tarczaum = 0;
    global.kliknietyz = 0;

    skeleton_ = std::make_unique<rt::SkeletonPlayer>(zombie_rig(game()));
    skeleton_->set_mix("stoi", "idzie", 0.7);
    skeleton_->set_mix("idzie", "stoi", 0.7);
    // The spit lasts ten steps; a short blend out of it keeps the figure from snapping.
    skeleton_->set_mix("atakuje", "stoi", 0.3);
    skeleton_->set_mix("atakuje", "idzie", 0.3);
    skeleton_->set_animation("stoi");

    groans_ = rt::Emitter(game().audio());
    steps_ = rt::Emitter(game().audio());

    const rt::Sprite* particle = game().assets().find_sprite("czastkaspr");
    tap_burst_ = {.sprite = particle,
                  .size = {1, 4, 0.05, 0},
                  .xscale = 0.2,
                  .yscale = 0.2,
                  .colour = rt::ParticleColour::one(rt::c_lime),
                  .alpha = rt::ParticleAlpha::three(1, 0.8, 0),
                  .speed = {5, 12, 0, 0},
                  .direction = {180, 180, 0, 10},
                  .orientation = {360, 360, 0, 1},
                  .life_min = 20,
                  .life_max = 80};
    smoke_ = {.sprite = game().assets().find_sprite("dymczastkaspr"),
              .size = {0.1, 0.5, 0.2, 0},
              .xscale = 0.2,
              .yscale = 0.2,
              .colour = rt::ParticleColour::rgb_range(80, 200, 200, 255, 15, 50),
              .alpha = rt::ParticleAlpha::two(0.4, 0),
              .speed = {1, 3, 0, 0},
              .direction = {70, 110, 1, 0},
              .life_min = 20,
              .life_max = 80};
    flame_ = {.sprite = game().assets().find_sprite("ogienczastkaspr"),
              .random_frame = true,
              .size = {0.4, 1, 0.05, 0},
              .colour = rt::ParticleColour::three(rt::make_colour(255, 255, 0),
                                                  rt::make_colour(255, 0, 0),
                                                  rt::make_colour(15, 0, 0)),
              .alpha = rt::ParticleAlpha::two(0.8, 0.2),
              .speed = {1, 5, 0, 0},
              .direction = {85, 95, 0, 0},
              .orientation = {0, 270, 0.2, 0},
              .life_min = 30,
              .life_max = 80};
    tap_system_ = std::make_unique<rt::ParticleSystem>(game(), -2900);
    // At y = 290 both systems start at depth -580. The ticks set the depth again, since a lane
    // change moves y.
    smoke_system_ = std::make_unique<rt::ParticleSystem>(game(), -2 * y);
    flame_system_ = std::make_unique<rt::ParticleSystem>(game(), -2 * y);
    // The emitter belongs to smoke_system_, so this pointer is good only as long as that system
    // stays in place.
    smoke_emitter_ = &smoke_system_->add_emitter();

    spawn<kolizjaobj>(x, y, depth);
}

// A room without an umsterownik counts as having no production.
double zombieobj::production_sum() const {
    const auto* u = find<umsterownik>();
    return u ? u->production_sum() : 0;
}

void zombieobj::heal_popup(double amount) {
    auto* p = spawn<punktacja6>(choose(400, 450, 500, 550, 600), 420, depths::popup);
    p->value = amount;
    p->col1 = rt::c_green;
    p->set_direction(270);
    p->rozm1 = p->rozm2 = 0.8;
}

void zombieobj::drain_popup(double amount) {
    spawn<punktacja4>(480, 500, depths::popup)->value = amount;
}

// Shows one popup for every five counts, carrying the amount of the fifth call and not a sum.
// liczobr is shared by the statuses, so two drains at once bring the popup sooner.
void zombieobj::count_drain(double amount) {
    if (++liczobr >= 5) {
        liczobr = 0;
        drain_popup(amount);
    }
}

// The order decides the outcome. Early statuses drain first, production is then worked out from
// the remaining life and current momentum, and a tap banks that production. The death check
// follows the tap, so a heal can still save a zombie drained in the same step. Late statuses run
// after the check, so health they take to 0 is not seen by it until the next unpaused step.
void zombieobj::begin_step() {
    image_xscale = -0.8;
    image_yscale = 0.8;
    groans_.set_gain(global.sfx);
    steps_.set_gain(global.sfx);
    for (const char* slot : zombie_slots) skeleton_->set_attachment(slot, slot);
    if (!paused()) {
        // Groans and footsteps.
        if (!game().audio().is_playing("zombie1snd") && !game().audio().is_playing("zombie2snd") &&
            !game().audio().is_playing("zombie3snd") && irandom(250) == 50)
            groans_.play(groan_sounds[int(irandom(2))], false, 1);
        if (sumaklik > 0) {
            // Momentum counts up to 12, which adds 0.2 a step and gives a footstep about every 10
            // steps; momentum 3 gives one about every 40.
            steplicz += std::min(sumaklik, 12.0) / 60;
            if (steplicz >= 2) {
                steps_.play(irandom(1) == 0 ? "step1snd" : "step2snd", false, 1);
                steplicz = 0;
            }
        }
        run_statuses(false);
        production();
        global.stalaz = 432 / max_hp(global);
        // The feet box sets its depth from its own y, so the body is sorted by where it stands and
        // drawn just in front of it.
        if (auto* k = find<kolizjaobj>()) depth = k->depth - 2;
        spit_attack();
        // sumaklik and zmianapoz still hold their values from before this step's move and tap;
        // walking_animation may replace this pose further down.
        if (sumaklik <= 0 && ugryzienie == 0 && zmianapoz == 0) play_anim("stoi", 1);
        lane_move();
        const auto* r = find<ruch>();
        bool held = r && r->pressed == 1;
        if (held) tap();
        else not_held();
        idle_decay();
        if (sumaklik < 0) sumaklik = 0;
        // Once brzycia is 0, life above 0 is not enough to bring it back: a tap or the
        // regeneration below sets it to 1 only at full health.
        if (global.life <= 0) {
            brzycia = 0;
            global.life = 0;
            global.pieniadze = 0;
        }
        walking_animation();
        run_statuses(true);
        // Regeneration, also while dead; a dead zombie it fills up revives.
        if (global.regenerum == 1 && global.life < max_hp(global)) {
            global.life += 1;
            heal_popup(1);
            if (brzycia == 0 && global.life >= max_hp(global)) {
                global.life = max_hp(global);
                brzycia = 1;
            }
        }
    }
    // This stands outside the pause test, so the figure keeps moving at its last speed while play
    // is frozen.
    skeleton_->set_time_scale(anim_speed_);
    skeleton_->advance(step_seconds);
}

// The five statuses. Each row's timer advances only in unpaused steps; smoke and swarm
// outlast death, the others end at the first unpaused step with no health left.
const StatusRow& status_row(Status s) {
    using z = zombieobj;
    // Rows are picked by the numeric value of Status, so their order must match the enum. A limit
    // counts timer units, normally one per unpaused step: burning lasts 240 steps, or 4 seconds at
    // 60 steps a second.
    static const StatusRow rows[] = {
        {.flag = &z::zadymiony, .timer = &z::timerdym, .limit = 240, .ends_at_death = false,
         .ends_by_spit = false, .locks_controls = false, .late = false,
         .drain_when = DrainWhen::idle, .drain = 0.055,
         .tick = &z::smoke_tick, .end = &z::smoke_end, .look = &z::smoke_look},
        {.flag = &z::podpalony, .timer = &z::timerpodp, .limit = 240, .ends_at_death = true,
         .ends_by_spit = false, .locks_controls = false, .late = false,
         .drain_when = DrainWhen::idle, .drain = 0.095, .tick = &z::burn_tick},
        {.flag = &z::zabulbiony, .timer = &z::timerbulb, .limit = 640, .ends_at_death = true,
         .ends_by_spit = true, .locks_controls = true, .late = false,
         .drain_when = DrainWhen::every_fifth, .drain = 0.025,
         .end = &z::slime_end, .look = &z::slime_look},
        {.flag = &z::zelektryzowany, .timer = &z::timerelek, .limit = 640, .ends_at_death = true,
         .ends_by_spit = true, .locks_controls = true, .late = false,
         .drain_when = DrainWhen::never, .drain = 0, .look = &z::electric_look},
        {.flag = &z::swarmniety, .timer = &z::swarmnietylicz, .limit = 200,
         .ends_at_death = false, .ends_by_spit = false, .locks_controls = false, .late = true,
         .drain_when = DrainWhen::every_step, .drain = 0.095,
         .tick = &z::swarm_tick, .look = &z::swarm_look, .look_under = true},
    };
    return rows[int(s)];
}

// With restart_timer false, a repeated hit leaves the running timer alone and the status ends when
// it would have ended anyway.
void zombieobj::start(Status s, bool restart_timer) {
    const StatusRow& r = status_row(s);
    this->*r.flag = 1;
    if (restart_timer) this->*r.timer = 0;
}

bool zombieobj::controls_locked() const {
    for (Status s : all_statuses)
        if (status_row(s).locks_controls && has(s)) return true;
    return false;
}

// Clears the flag and timer of the rows marked ends_by_spit, slime and electricity, without
// calling their end functions. The result tells the caller whether a status was actually on.
bool zombieobj::cure_by_spit() {
    bool cured = false;
    for (Status s : all_statuses) {
        const StatusRow& r = status_row(s);
        if (!r.ends_by_spit || !has(s)) continue;
        this->*r.flag = 0;
        this->*r.timer = 0;
        cured = true;
    }
    return cured;
}

// While life is 0 or less, rows that end at death come here in each unpaused step even when
// already off, so an end function must bear repeated calls.
void zombieobj::end_status(const StatusRow& r) {
    this->*r.flag = 0;
    this->*r.timer = 0;
    if (r.end) (this->*r.end)();
}

// For an active status the tick comes first, then the timer, the drain and the end rule. Idle
// drains are left to not_held, which runs only while the button is up. The every_fifth drain takes
// 0.025 once per five counts, about 0.005 a step when no other status moves liczobr.
void zombieobj::run_statuses(bool late) {
    for (Status s : all_statuses) {
        const StatusRow& r = status_row(s);
        if (r.late != late) continue;
        if (has(s)) {
            if (r.tick) (this->*r.tick)();
            this->*r.timer += 1;
            if (r.drain_when == DrainWhen::every_step) {
                count_drain(r.drain);
                global.life -= r.drain;
            } else if (r.drain_when == DrainWhen::every_fifth && ++liczobr >= 5) {
                liczobr = 0;
                if (global.life > 0) global.life -= r.drain;
                drain_popup(r.drain);
            }
        }
        // The end rule is checked in every unpaused step, on or not.
        if (this->*r.timer >= r.limit || (r.ends_at_death && global.life <= 0)) end_status(r);
    }
}

// One step in six, on average, places the emitter around the zombie and streams one particle. The
// other steps must switch it off, as a stream keeps running until told to stop.
void zombieobj::smoke_tick() {
    if (irandom(5) == 5) {
        smoke_system_->set_depth(-2 * y);
        smoke_emitter_->region(x - 55, x + 75, y - 44, y + 44, rt::EmitterShape::ellipse,
                               rt::EmitterDistribution::gaussian);
        smoke_emitter_->stream(smoke_, 1);
    } else {
        smoke_emitter_->stream_off();
    }
}

// The last tick may have left the stream on, and no further tick would come to stop it.
void zombieobj::smoke_end() { smoke_emitter_->stream_off(); }

// A burst is over at once, unlike the smoke stream, so burning needs no end function.
void zombieobj::burn_tick() {
    if (irandom(5) == 5) {
        flame_system_->set_depth(-2 * y);
        flame_system_->burst(flame_, x + irandom_range(-20, 30), y + irandom_range(-70, 70), 15);
    }
}

// The slime's end check clears the shared drain counter, so a dead zombie shows no drains.
void zombieobj::slime_end() { liczobr = 0; }

// With s = 2, m = 10, wirmpoz = 1 and life = 100, the normal rate is 2 * (0.1 + 1) * 10 + 0.01 =
// 22.01 and the boosted one 2 * 101 * 100 + 0.01 = 20200.01. Burning gives 2 * 1 / 4 = 0.5 and
// smoke 3 * 1 / 2 = 1.5. Smoke is assigned last, so it wins when both are on.
void zombieobj::production() {
    double s = production_sum(), m = sumaklik;
    if (podpalony == 1) global.produkcja = s * (m / 10) / 4;
    if (!smoked_or_burning()) {
        global.produkcja = global.boost == 1
                               ? s * (global.wirmpoz + global.life) * (10 * m) + 0.01
                               : s * (global.wirmpoz / 10 + global.life / 100) * m + 0.01;
    }
    if (zadymiony == 1) global.produkcja = (s + 1) * (m / 10) / 2;
}

// Runs for ten steps once ugryzienie is 1. The projectile leaves on the first of them, and the
// tenth clears both fields so that another spit can start.
void zombieobj::spit_attack() {
    if (ugryzienie != 1) return;
    liczsp += 1;
    play_anim("atakuje", 1);
    if (liczsp == 1) spawn<spitobj>(x, y + 20, -1000);
    if (liczsp >= 10) {
        liczsp = 0;
        ugryzienie = 0;
    }
}

void zombieobj::lane_move() {
    if (zabulbiony != 1) {
        double v = 0;
        if (!smoked_or_burning()) v = global.muscspoz / 2;
        if (zadymiony == 1) v += global.muscspoz / 4;
        if (podpalony == 1) v += global.muscspoz / 8;
        int lane = std::clamp(rt::to_int(global.pozycja), 0, 2);
        double target = lane_body_y[lane];
        if (lane == 0 && y != target) y = std::max(y - v, target);
        else if (lane == 2 && y != target) y = std::min(y + v, target);
        else if (lane == 1 && y != target)
            y = y < target ? std::min(y + v, target) : std::max(y - v, target);
        zmianapoz = (y == 220 || y == 290 || y == 360) ? 0 : 1;
    }
}

// liczn counts the steps the button is held and only the first one acts, so a long press is a
// single tap. not_held sets it back to 0 on release.
void zombieobj::tap() {
    liczn += 1;
    if (liczn != 1) return;
    double top = max_hp(global);
    if (brzycia == 1) {
        tap_system_->burst(tap_burst_, 950, 40, 2);
        if (global.life > top) global.life = top;
        if (global.life < top) {
            // With bloodcpoz = 6 a plain tap heals 0.6, a smoked one 0.3 and a burning one 0.2.
            // Smoke and burning together add both amounts, while slime alone heals nothing.
            bool plain = !has(Status::smoked) && !has(Status::burning) &&
                         !has(Status::slimed) && !has(Status::electrified);
            auto heal = [&](double amount) {
                global.life += amount;
                heal_popup(amount);
            };
            if (plain) heal(global.bloodcpoz / 10);
            if (zadymiony == 1) heal(global.bloodcpoz / 20);
            if (podpalony == 1) heal(global.bloodcpoz / 30);
            if (zelektryzowany == 1) heal(global.bloodcpoz / 35);
        }
        // Banks the rate that production() set earlier in this step, before this tap's own
        // momentum is added.
        if (!smoked_or_burning()) global.pieniadze += global.produkcja;
        sumaklik += zadymiony == 1 ? global.muscspoz / 20 : global.muscspoz / 10;
        czasdoklik = 0;
        opadanie = 0;
        global.kliknietyz = 1;
    } else if (global.life < top) {
        // A dead zombie is tapped back to life with ten times the living heal, and earns nothing
        // meanwhile. With bloodcpoz = 5 and a maximum of 100, that takes 20 taps from 0.
        if (!smoked_or_burning()) {
            sumaklik += global.muscspoz / 10;
            global.life += global.bloodcpoz;
            heal_popup(global.bloodcpoz);
        } else {
            sumaklik += global.muscspoz / 20;
            global.life += global.bloodcpoz / 2;
        }
        if (global.life >= top) {
            global.life = top;
            brzycia = 1;
        }
    }
}

// Smoke and burning drain only here, so holding the button stops their loss. At 60 steps a second
// they take 3.3 and 5.7 health per second.
void zombieobj::not_held() {
    global.kliknietyz = 0;
    liczn = 0;
    for (Status s : all_statuses) {
        const StatusRow& r = status_row(s);
        if (r.drain_when == DrainWhen::idle && has(s)) {
            count_drain(r.drain);
            global.life -= r.drain;
        }
    }
}

// After 120 steps without a tap, momentum starts to fall and goes on falling until a living tap
// clears opadanie. Above 2 it loses a hundredth a step, 0.5 at 50. From 2 down it loses a flat
// 0.01, so it really reaches 0 instead of only nearing it. A dead zombie loses a tenth a step.
void zombieobj::idle_decay() {
    if (global.kliknietyz == 0 && sumaklik > 0) {
        czasdoklik += 1;
        if (czasdoklik >= 120) {
            czasdoklik = 0;
            opadanie = 1;
        }
    }
    if (opadanie == 1 && sumaklik > 0) {
        if (brzycia == 1) sumaklik -= sumaklik > 2 ? sumaklik / 100 : 0.01;
        else sumaklik -= sumaklik / 10;
    }
}

// The spit owns the animation while it lasts, hence the early return. Momentum 9 plays the walk at
// speed 3, or 1.5 when slowed; above 15 the speed holds at 5, or 2 when slowed.
void zombieobj::walking_animation() {
    if (ugryzienie == 1) return;
    bool slow = smoked_or_burning();
    if (brzycia == 0) {
        play_anim("stoi", 1);
    } else if (sumaklik > 0) {
        zmianapoz = 0;
        double speed = sumaklik <= 15 ? sumaklik / (slow ? 6 : 3) : (slow ? 2 : 5);
        play_anim("idzie", speed);
    } else if (zmianapoz == 1) {
        play_anim("idzie", slow ? 0.5 : 1);
    }
}

void zombieobj::swarm_tick() {
    if (const auto* gas = game().types().find("gazobj3")) game().room().create(*gas, x, y, depth);
    // Adding 0.4 a tick passes 1 on the third, so the swarm's frame flips every three ticks.
    animk1 += 0.4;
    if (animk1 >= 1) {
        animk1 = 0;
        animk2 = animk2 == 0 ? 1 : 0;
    }
    // Moves a value one stride and turns it round at either bound. pozycjax covers 100 px at 1 px
    // a step, so one crossing takes about 100 steps.
    auto sweep = [](double& v, bool& up, double by, double top, double bottom) {
        v += up ? by : -by;
        if (up && v >= top) up = false;
        else if (!up && v <= bottom) up = true;
    };
    sweep(pozycjax, px_up_, 1, 50, -50);
    sweep(pozycjay, py_up_, 1, 5, -50);
    sweep(imx, imx_up_, 0.02, 1.1, 0.9);
}

// The speed is only stored here and reaches the skeleton at the end of begin_step, so the last
// call in a step decides both the pose and its pace.
void zombieobj::play_anim(const char* name, double speed) {
    skeleton_->set_animation(name);
    anim_speed_ = speed;
}

// Each ability times itself out in unpaused steps and clears its own global flag. tarczaum counts
// by 0.5 up to 360 and so lasts 720 steps, boost lasts 300, regenerum 60 and wybuchum 2.
void zombieobj::step() {
    if (global.przeciwnicy < 0) global.przeciwnicy = 0;
    if (global.tarczaum == 1) {
        // Asked for in every step while the flag is on, so if the object goes away early, another
        // takes its place.
        create_once(game(), "tarczaumobj", x, y, depth);
        if (!paused()) {
            timertarcz += 0.5;
            if (timertarcz >= 360) {
                timertarcz = 0;
                global.tarczaum = 0;
            }
        }
    }
    if (global.boost == 1 && !paused() && ++timerboost >= 300) {
        timerboost = 0;
        global.boost = 0;
    }
    if (global.regenerum == 1 && !paused() && ++timeregen >= 60) {
        timeregen = 0;
        global.regenerum = 0;
    }
    if (global.wybuchum == 1 && !paused() && ++timerwyb >= 2) {
        timerwyb = 0;
        global.wybuchum = 0;
    }
    if (brzycia == 0) {
        // The type test must come first, because std::get throws when poziom holds a number
        // instead of a room name.
        infoload = !rt::is_real(global.poziom) && std::get<std::string>(global.poziom) == global.nazwpok;
        // The hint arrow swings 0 to 15 and back, also while paused.
        strzlicz1 += strzlicz2 == 0 ? 1 : -1;
        if (strzlicz1 >= 15) strzlicz2 = 1;
        if (strzlicz1 <= 0) strzlicz2 = 0;
    }
}

// Later calls paint over earlier ones: looks marked look_under, then the shadow and the skeleton,
// then the remaining looks.
void zombieobj::draw() {
    auto& c = canvas();
    for (Status s : all_statuses)
        if (const StatusRow& r = status_row(s); r.look && r.look_under && has(s)) (this->*r.look)();
    c.sprite(spr("cien"), 0, x + 4, y + 89, 3, 3);
    skeleton_->draw(c, [this](std::string_view n) { return game().assets().find_sprite(n); }, x, y,
                    image_xscale, image_yscale, image_blend, image_alpha);
    for (Status s : all_statuses)
        if (const StatusRow& r = status_row(s); r.look && !r.look_under && has(s)) (this->*r.look)();
    if (brzycia == 0 && !paused() && infoload == 1) {
        // As strzlicz1 runs from 0 to 15, the arrow slides from x = 700 to 730 and its width scale
        // drops from 3 to 2.7.
        c.sprite(spr("strz1spr"), 0, 700 + 2 * strzlicz1, 140, 3 - strzlicz1 / 50, 2, 0,
                 rt::c_white, 0.7);
        c.text(700, 110, "Possible Load",
               {.font = global.fontalt1,
                .halign = rt::HAlign::centre,
                .colour = rt::c_yellow,
                .gradient = rt::c_lime,
                .xscale = 0.7,
                .yscale = 0.7});
    }
}

// Draws five copies from one pair of swept offsets. Their differing signs send neighbours in
// different directions, and a missing sprite simply leaves the swarm unseen.
void zombieobj::swarm_look() {
    const auto* m = game().assets().find_sprite("mosqmspr");
    if (!m) return;
    const double pts[5][2] = {{x - 50 + pozycjax, y - pozycjay - 60},
                              {x - 20 - pozycjax, y + pozycjay - 115},
                              {x - pozycjax, y + pozycjay - 100},
                              {x + 20 + pozycjax, y - pozycjay - 95},
                              {x + 50 + pozycjax, y + pozycjay - 150}};
    for (const auto& p : pts) canvas().sprite(*m, animk2, p[0], p[1], imx, imx);
}

// The smoke cloud pulses its alpha, and its timer moves with the pulse.
void zombieobj::smoke_look() {
    // A rise from 0.1 to 0.7 takes about 30 draws and adds about 15 to timerdym, which the fall
    // takes off again. Drawing goes on during a pause, so the timer moves then too.
    if (swal == 0) {
        licznikal += 0.02;
        timerdym += 0.5;
        if (licznikal >= 0.7) swal = 1;
    } else {
        licznikal -= 0.02;
        timerdym -= 0.5;
        if (licznikal <= 0.1) swal = 0;
    }
    canvas().sprite(spr("dym1spr"), 0, x, y - 40, 4, 4, timerdym, rt::make_colour(47, 255, 0),
                    licznikal);
}

void zombieobj::slime_look() { canvas().sprite(spr("blopspr"), 0, x, y - 25, 2.5, 2.5, timerbulb); }

void zombieobj::electric_look() {
    // The timer doubles as the angle of the first sprite, one degree a step, while the second
    // takes a random frame and angle at each draw.
    canvas().sprite(spr("kulenerspr"), 0, x, y - 25, 2.5, 2.5, timerelek);
    canvas().sprite(spr("pradyspr"), irandom(2), x, y - 25, 2.5, 2.5, irandom(359));
}

void zombieobj::describe(rt::Fields& f) {
    f("sumaklik", sumaklik);
    f("brzycia", brzycia);
    f("liczn", liczn);
    f("czasdoklik", czasdoklik);
    f("opadanie", opadanie);
    f("zmianapoz", zmianapoz);
    f("zadymiony", zadymiony);
    f("timerdym", timerdym);
    f("podpalony", podpalony);
    f("timerpodp", timerpodp);
    f("zabulbiony", zabulbiony);
    f("timerbulb", timerbulb);
    f("zelektryzowany", zelektryzowany);
    f("timerelek", timerelek);
    f("swarmniety", swarmniety);
    f("swarmnietylicz", swarmnietylicz);
    f("liczobr", liczobr);
    f("timertarcz", timertarcz);
    f("timerboost", timerboost);
    f("timeregen", timeregen);
    f("timerwyb", timerwyb);
    f("infoload", infoload);
    f("strzlicz1", strzlicz1);
    f("steplicz", steplicz);
    f("licznikal", licznikal);
    f("ugryzienie", ugryzienie);
    f("liczsp", liczsp);
    // These entries are worked out from the skeleton and anim_speed_, and their empty setters
    // ignore whatever is written to them.
    f.prop("animation_idzie", [this] { return skeleton_->current_animation() == "idzie" ? 1.0 : 0.0; },
           [](double) {});
    f.prop("animation_atakuje",
           [this] { return skeleton_->current_animation() == "atakuje" ? 1.0 : 0.0; }, [](double) {});
    f.prop("animation_speed", [this] { return anim_speed_; }, [](double) {});
}

// ---- feet box ----

void kolizjaobj::create() { sprite_index = &spr("kolizjaspr"); visible = false; }

void kolizjaobj::step() {
    if (const auto* z = find<zombieobj>()) {
        x = z->x;
        y = z->y + 80;
        depth = -y;
    }
}

// ---- the death spill ----

void partsysobj::create() {
    depth = depths::top;
    spill_ = {.sprite = game().assets().find_sprite("czastkaspr"),
              .size = {2, 4, 0.01, 0.1},
              .xscale = 0.3,
              .yscale = 0.3,
              .colour = rt::ParticleColour::one(rt::c_lime),
              .speed = {1, 2, 0, 1},
              .direction = {0, 359, 0, 1},
              .gravity = 0.09,
              .gravity_direction = 270,
              .life_min = 20,
              .life_max = 80};
    system_ = std::make_unique<rt::ParticleSystem>(game(), -100);
    emitter_ = &system_->add_emitter();
    // The line runs from x = 90 to 490 at y = 40, and gravity in direction 270 pulls the drops
    // down the screen.
    emitter_->region(90, 490, 40, 40, rt::EmitterShape::line);
}

// Each death spills for ten steps at 15 particles a step, about 150 in all. zat then stays at 10
// and holds the stream off until the zombie is alive again, which readies the next spill.
void partsysobj::step() {
    const auto* z = find<zombieobj>();
    if (z && z->brzycia == 0) {
        if (zat < 10) {
            emitter_->stream(spill_, 15);
            zat += 1;
        } else {
            emitter_->stream_off();
        }
    } else {
        emitter_->stream_off();
        zat = 0;
    }
}

}  // namespace shambler
