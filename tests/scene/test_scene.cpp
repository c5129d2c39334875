// The test scene's two object types: testsceneobj, placed by the room, spawns the sprites,
// owns the particle burst and draws the shapes and text itself; testspriteobj is a plain
// instance drawn by the runtime's own draw_self from its image fields.
#include "scene/test_scene.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "platform/assets.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/particles.h"

namespace testscene {

namespace {

constexpr rt::Colour label_colour = rt::make_colour(190, 200, 220);
// The burst comes back this often, so that a long run keeps showing one.
constexpr int burst_period = 90;

// A sprite drawn by the runtime from its image fields, set by whoever spawns it.
struct testspriteobj : rt::Instance {
    void create() override { image_speed = 0; }
};

// Sparks with no blue in them: added onto the background they may raise red and green
// but must leave its blue as it was.
rt::ParticleType spark() {
    rt::ParticleType t;
    t.size = {0.2, 0.45};
    t.colour = rt::ParticleColour::two(rt::make_colour(255, 200, 0), rt::make_colour(255, 50, 0));
    t.alpha = rt::ParticleAlpha::two(0.8, 0);
    t.blend = rt::Blend::add;
    t.speed = {1, 4, -0.04};
    t.direction = {0, 360};
    t.life_min = 45;
    t.life_max = 80;
    return t;
}

struct testsceneobj : rt::Instance {
    std::unique_ptr<rt::ParticleSystem> sparks;
    double steps = 0;

    void create() override {
        const rt::Assets& a = game().assets();
        if (const rt::Sprite* sq = a.find_sprite("testsquarespr"))
            for (const SquareSpot& s : squares)
                place(sq, s.x, s.y, square_scale, 0, s.tint, s.alpha);
        if (const rt::Sprite* arrow = a.find_sprite("testarrowspr"))
            for (const ArrowSpot& s : arrows) place(arrow, s.x, s.y, arrow_scale, s.angle);
        if (const rt::Sprite* star = a.find_sprite("teststarspr")) {
            place(star, 620, 100, 1, 15, rt::make_colour(255, 200, 230))->image_speed = 0.1;
            place(star, 900, 100, -1, 0)->image_speed = 0.1;
        }
        if (const rt::Sprite* ball = a.find_sprite("testballspr")) {
            place(ball, 740, 130, 1, 0)->image_speed = 0.15;
            place(ball, 810, 130, 1, 0, rt::c_white, 0.5)->image_speed = 0.15;
        }
        sparks = std::make_unique<rt::ParticleSystem>(game(), -100);
        sparks->burst(spark(), burst_x, burst_y, burst_count);
    }

    void step() override {
        if (++steps >= burst_period) {
            steps = 0;
            sparks->burst(spark(), burst_x, burst_y, burst_count);
        }
    }

    void draw() override {
        rt::Canvas* c = game().canvas();
        if (!c) return;
        c->set_alpha(1);
        c->set_halign(rt::HAlign::left);
        c->set_valign(rt::VAlign::top);
        c->rect_colour(gradient.x1, gradient.y1, gradient.x2, gradient.y2, gradient.left,
                       gradient.right, gradient.right, gradient.left);

        if (const rt::Font* f = game().assets().find_font(font_name)) {
            const TextSpot& t = wrapped_text;
            c->text(t.x, t.y, t.text,
                    {.font = f, .colour = t.top, .gradient = t.bottom, .width = t.width});
        }

        if (const rt::Font* f = game().assets().find_font("font0")) {
            c->set_font(f);
            c->set_colour(label_colour);
            c->text(squares[0].x, squares[0].y - 24, "tint");
            c->text(squares[3].x, squares[3].y - 24, "alpha 0.75, 0.5, 0.25");
            c->text(arrows[0].x - 40, arrows[0].y + 72, "angle 0, 45, 90, 180");
            c->text(gradient.x1, gradient.y1 - 24, "gradient");
            c->text(wrapped_text.x, wrapped_text.y - 24, "sprite font, wrapped");
            c->text(burst_x - 60, 512, "additive particles");
        }
        // One sample line in each atlas font the assets hold.
        double x = gradient.x1;
        for (const char* name : {"font0", "font1", "font2", "font3", "font4"}) {
            const rt::Font* f = game().assets().find_font(name);
            if (!f) continue;
            c->set_font(f);
            c->text(x, 480, name);
            x += c->string_width(name) + 24;
        }
        c->set_colour(rt::c_white);
    }

    void describe(rt::Fields& f) override {
        f("steps", steps);
        f.prop(
            "live_particles", [this] { return sparks ? double(sparks->count()) : 0.0; },
            [](double) { throw std::invalid_argument("live_particles is read-only"); });
    }

private:
    testspriteobj* place(const rt::Sprite* s, double px, double py, double scale, double angle,
                         rt::Colour tint = rt::c_white, double alpha = 1) {
        auto* i = spawn<testspriteobj>(px, py, -10);
        i->sprite_index = s;
        i->image_xscale = scale;
        i->image_yscale = std::abs(scale);
        i->image_angle = angle;
        i->image_blend = tint;
        i->image_alpha = alpha;
        return i;
    }
};

}  // namespace

void add_test_scene(rt::Game& game) {
    rt::Assets& a = game.assets();
    if (!a.find_font(font_name))
        if (const rt::Sprite* s = a.find_sprite("fontalt1spr"))
            a.add_font(font_name, rt::Font::from_sprite(*s));
    game.types().add<testsceneobj>("testsceneobj");
    game.types().add<testspriteobj>("testspriteobj");
    game.add_room({room_name, {{"testsceneobj", 0, 0, 0}}, {{"tlo", "", 0, 0, background}}});
}

}  // namespace testscene
