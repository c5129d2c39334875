// What the player reads at a level's start: the sign's text clear of the goal bar and of the
// Sewers' pipes, and the level buttons' numbers upright whatever the buttons' turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/level_buttons.h"
#include "support/shambler_game.h"
#include "support/test_game.h"
#include "worlds/scenery/sewers_lab.h"
#include "worlds/scenery/signs.h"

namespace {

using namespace shambler;

struct Box {
    int l, t, r, b;
};

std::vector<rt::Colour> pixels(const rt::Canvas& c, Box k) {
    std::vector<rt::Colour> out;
    for (int y = k.t; y < k.b; ++y)
        for (int x = k.l; x < k.r; ++x) out.push_back(c.pixel(x, y));
    return out;
}

// How many pixels two pictures of the same box differ in.
int differing(const std::vector<rt::Colour>& a, const std::vector<rt::Colour>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

rt::Instance* first(rt::Game& game, const char* type) {
    return game.room().first(game.types().get(type));
}

// The first line of the Laboratory, Road and City signs (the world's name) stands just below
// the goal bar: drawing the HUD over the sign leaves that line's pixels as they were.
TEST(SignsRead, TheGoalBarLeavesTheFirstLineOfEverySignClear) {
    testing_support::TempDir dir;
    auto game = testing_support::make_shambler(dir.path(), true);
    struct Case {
        const char* room;
        const char* sign;
        const char* controller;
        int world;
    };
    for (const Case& k : {Case{"poziom7", "infoobj2", "sterownikz3", 1},
                          Case{"poziom13", "infoobj1", "sterownikz1", 2},
                          Case{"poziom19", "infoobj1", "sterownikz2", 3}}) {
        SCOPED_TRACE(k.room);
        game->start_room(k.room);
        game->step();
        auto* sign = static_cast<Sign*>(first(*game, k.sign));
        auto* hud = first(*game, k.controller);
        ASSERT_NE(sign, nullptr);
        ASSERT_NE(hud, nullptr);
        const SignLook& l = sign_look(k.world);
        int cx = int(sign->x + l.text_dx), top = int(sign->y + l.text_dy);
        Box line{cx - 60, top + 6, cx + 60, top + 30};
        auto& c = *game->canvas();
        c.begin_frame(rt::c_black);
        sign->draw();
        auto alone = pixels(c, line);
        hud->draw();
        EXPECT_EQ(differing(pixels(c, line), alone), 0);
    }
}

// In the Sewers the board hangs behind the pipes under the vault, but its letters stay in
// front of them: a pipe laid right across the text changes none of the letters' pixels.
TEST(SignsRead, TheSewersPipesPassBehindTheSignsLetters) {
    testing_support::TempDir dir;
    auto game = testing_support::make_shambler(dir.path(), true);
    game->start_room("poziom1");
    game->step();
    auto* sign = static_cast<Sign*>(first(*game, "infoobj1"));
    auto* pipes = static_cast<dodatki2obj*>(first(*game, "dodatki2obj"));
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(pipes, nullptr);
    const SignLook& l = sign_look(0);
    int cx = int(sign->x + l.text_dx), top = int(sign->y + l.text_dy);
    Box text{cx - 70, top, cx + 70, top + 90};
    // The pipe's long run, the third piece of the set, along the text's second line.
    pipes->sprite1ch = 0;
    pipes->dalpha1 = 1;
    pipes->x = cx + 240 - 900;
    pipes->losy = pipes->y - (top + 72);

    auto frame = [&](bool pipe, bool words) {
        pipes->visible = pipe;
        std::string keep = sign->tekst;
        if (!words) sign->tekst.clear();
        game->step();
        sign->tekst = keep;
        return pixels(*game->canvas(), text);
    };
    auto plain = frame(false, true), bare = frame(false, false), piped = frame(true, true);
    ASSERT_GT(differing(frame(true, false), bare), 0) << "the pipe crosses the text's box";
    // The letters' bright slime, not their soft dark edges, which let a little through.
    auto bright = [](rt::Colour c) {
        return (c & 0xff) >= 0xa0 || (c >> 8 & 0xff) >= 0xa0 || (c >> 16 & 0xff) >= 0xa0;
    };
    int inner = 0, changed = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == bare[i] || !bright(plain[i])) continue;
        ++inner;
        changed += piped[i] != plain[i];
    }
    EXPECT_GT(inner, 100);
    EXPECT_EQ(changed, 0);
}

// A level button's number stands on an upright tag: whatever angle the badge has turned to,
// the tag and its number look the same.
TEST(LevelButtonNumbers, ReadTheSameAtEveryAngle) {
    testing_support::TempDir dir;
    auto game = testing_support::make_shambler(dir.path(), true);
    game->start_room("wybormisji");
    game->step();
    for (const char* type : {"lvl1", "lvl15"}) {
        SCOPED_TRACE(type);
        auto* b = static_cast<guzikpoziomu*>(first(*game, type));
        ASSERT_NE(b, nullptr);
        b->unosz1 = 0;
        Box tag{int(b->x) - 14, int(b->y) + 26, int(b->x) + 14, int(b->y) + 40};
        auto& c = *game->canvas();
        auto at = [&](double angle) {
            b->image_angle = angle;
            c.begin_frame(rt::c_black);
            b->draw();
            return pixels(c, tag);
        };
        auto upright = at(0);
        for (double angle : {45.0, 90.0, 180.0, 270.0})
            EXPECT_EQ(differing(at(angle), upright), 0) << angle;
    }
}

}  // namespace
