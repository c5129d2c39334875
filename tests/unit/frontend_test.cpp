// The front end: the unlock chain as a table, the progress reset on missing files, and the
// one menu-music emitter across rooms.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "core/global.h"
#include "core/save_files.h"
#include "frontend/level_buttons.h"
#include "frontend/menu_rooms.h"
#include "platform/canvas.h"
#include "platform/ini_file.h"
#include "platform/storage.h"
#include "scenario/runner.h"
#include "support/shambler_game.h"
#include "support/test_game.h"

namespace {

using namespace shambler;

TEST(UnlockChain, FramesFollowTheFlagsOfTheLevelAndTheOneBefore) {
    struct Case {
        int n;
        double before, self;
        bool pressed;
        int frame;
    };
    const Case cases[] = {
        {1, 0, 0, false, 1},   // level 1 is open until done
        {1, 0, 1, false, 2},   // done
        {1, 0, 1, true, -1},   // held down: the frame stays (3)
        {2, 0, 0, false, 0},   // locked
        {2, 1, 0, false, 1},   // the level before is done: open
        {2, 1, 1, false, 2},   // done
        {2, 1, 1, true, -1},   // held
        {2, 0, 1, false, -1},  // done out of order: stays as created, open
        {24, 1, 0, false, 1},
        {13, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        Global g;
        if (c.n > 1) g.uk[std::size_t(c.n - 1)] = c.before;
        g.uk[std::size_t(c.n)] = c.self;
        EXPECT_EQ(guzikpoziomu::chain_frame(g, c.n, c.pressed), c.frame)
            << "lvl" << c.n << " before " << c.before << " self " << c.self;
    }
}

TEST(UnlockChain, WithLevelsOneToKDoneOnlyKPlusOneIsOpen) {
    for (int k = 0; k <= 24; ++k) {
        Global g;
        for (int n = 1; n <= k; ++n) g.uk[std::size_t(n)] = 1;
        int open = 0, done = 0;
        for (int n = 1; n <= 24; ++n) {
            int f = guzikpoziomu::chain_frame(g, n, false);
            open += f == 1;
            done += f == 2;
            if (f == 1) { EXPECT_EQ(n, k + 1); }
        }
        EXPECT_EQ(open, k < 24 ? 1 : 0) << k;
        EXPECT_EQ(done, k) << k;
    }
}

struct Front : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<rt::Game> game = testing_support::make_shambler(dir.path());
    Global& g() { return game->state<Global>(); }
};

// The reset keeps what it promises even when a file it would rewrite is not there.
TEST_F(Front, TheResetKeepsVolumesAndGenesWhenTheFilesAreMissing) {
    game->start_room("glowny");
    g().genyczerw = 6;
    game->storage().remove(sav_ini);
    game->storage().remove(trevalo_sav);
    zapisresetu(*game, 0.4, 0.2);
    rt::IniFile ini(game->storage(), sav_ini);
    EXPECT_EQ(ini.read_real("muzyka", "mus", -1), 0.4);
    EXPECT_EQ(ini.read_real("efekty", "sfx", -1), 0.2);
    auto m = game->storage().load_map(trevalo_sav);
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.map.size(), 28u);
    EXPECT_EQ(m.map.get_real("czerwone", 0), 6);
    EXPECT_EQ(m.map.get_real("forsa", -1), 0);
    game->start_room("wybormisji");
    EXPECT_EQ(g().mus, 0.4);
    EXPECT_EQ(g().sfx, 0.2);
    EXPECT_EQ(g().genyczerw, 6);
}

// One emitter carries the menu music through the menu rooms: moving between them never
// restarts it, and coming back from a level (whose controller stops it) starts it again.
TEST_F(Front, TheMenuMusicPlaysOnAcrossMenuRoomsAndRestartsAfterALevel) {
    auto plays = [&] {
        const auto& ev = game->audio().events();
        return std::count_if(ev.begin(), ev.end(), [](const rt::AudioEvent& e) {
            return e.kind == rt::AudioEvent::Kind::play && e.sound == "musicmenusnd";
        });
    };
    for (const char* room : {"glowny", "wybormisji", "tutorialroom", "wybormisji", "glowny"}) {
        game->start_room(room);
        for (int i = 0; i < 3; ++i) game->step();
    }
    EXPECT_EQ(plays(), 1);
    rt::EmitterId first = g().menu_music.id();
    game->start_room("poziom1");
    for (int i = 0; i < 3; ++i) game->step();
    EXPECT_FALSE(game->audio().is_playing("musicmenusnd"));
    game->start_room("wybormisji");
    game->step();
    EXPECT_EQ(plays(), 2);
    EXPECT_EQ(g().menu_music.id(), first);
}

// The credits name their own font and alignment: left with no font and right-aligned by
// whatever drew last, they still come out, centred under the heading.
TEST_F(Front, TheCreditsSetTheirOwnTextSettings) {
    game = testing_support::make_shambler(dir.path(), true);
    game->start_room("glowny");
    game->step();
    auto& c = *game->canvas();
    c.set_font(nullptr);
    c.set_halign(rt::HAlign::right);
    c.set_valign(rt::VAlign::bottom);
    auto* m = game->room().first(game->types().get("menuwyboruster"));
    ASSERT_NE(m, nullptr);
    c.set_enabled(true);
    c.begin_frame(rt::c_black);
    m->draw();
    // The heading "MUSIC:" centred at x - 670: ink on both sides of its centre line.
    double cx = m->x - 670, cy = m->y - 150 + 8;
    auto ink = [&](int from, int to) {
        for (int px = from; px < to; ++px)
            for (int py = int(cy) - 6; py < int(cy) + 6; ++py)
                if (c.pixel(px, py) != rt::c_black) return true;
        return false;
    };
    EXPECT_TRUE(ink(int(cx) - 25, int(cx) - 5));
    EXPECT_TRUE(ink(int(cx) + 5, int(cx) + 25));
}

// The scripted first game, then a new launch on the same save folder: the menus find level 1
// done, level 2 open and the upgrades of the level's end save.
TEST(Relaunch, AFinishedFirstLevelIsStillThereAtTheNextLaunch) {
    testing_support::TempDir saves;
    std::ostringstream out;
    scenario::Runner runner(
        [](rt::GameOptions o) {
            o.asset_dir = SHAMBLER_ASSET_DIR;
            return shambler::make_game(std::move(o));
        },
        out);
    auto play = std::filesystem::path(__FILE__).parent_path().parent_path() / "scenarios" /
                "playthrough_poziom1.scn";
    auto first = runner.run_file(play, saves.path());
    ASSERT_EQ(first.failed, 0) << out.str();
    auto second = runner.run_text(R"(# the next launch
room glowny
step 6
expect global.uk1 == 1
expect global.uk2 == 0
tap 0 @playobj
step 2
expect lvl1.image_index == 2
expect lvl2.image_index == 1
expect lvl3.image_index == 0
tap 0 @lvl2
expect room poziom2
expect global.basice == 3
expect global.advance == 2
expect global.pieniadze == 0
)", "relaunch.scn", saves.path());
    EXPECT_EQ(second.failed, 0) << out.str();
    EXPECT_GT(second.passed, 0);
}

}  // namespace
