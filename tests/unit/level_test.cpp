// Level goals of all 24 levels and the HUD's number texts.
#include <gtest/gtest.h>

#include <cmath>

#include "core/global.h"
#include "core/level.h"
#include "game_types.h"
#include "support/shambler_game.h"
#include "support/test_game.h"

namespace {

using namespace shambler;

// Plays each level up to its brain goal and checks the HUD's texts, the room-to-level mapping and
// the gains of looping sounds. The level and sound tests build a whole game in a temporary
// directory, write straight into the shared Global state and step the game so its objects react.
// The goal of level n is 10^(n+2), so level 1 ends at 1000 and level 24 at 1e26.
TEST(LevelGoal, EveryLevelEndsAtExactlyItsGoalAndNotOneBrainBelow) {
    testing_support::TempDir dir;
    auto game = testing_support::make_shambler(dir.path());
    const auto& endlevel_type = game->types().get("endlevel");
    for (int n = 1; n <= 24; ++n) {
        SCOPED_TRACE("poziom" + std::to_string(n));
        double goal = std::strtod(("1e" + std::to_string(n + 2)).c_str(), nullptr);
        game->start_room("poziom" + std::to_string(n));
        auto& g = game->state<Global>();
        g.pieniadze = goal - 1;
        game->step();
        // Up to 10^15 one brain less falls short; above, the double below the goal suffices.
        if (n + 2 < 16) {
            // Checked up to level 13, whose goal is 1e15. At 1e16 doubles lie further than 1
            // apart, so goal - 1 can round back to the goal.
            EXPECT_EQ(game->room().first(endlevel_type), nullptr);
        }
        g.pieniadze = goal;
        game->step();
        EXPECT_NE(game->room().first(endlevel_type), nullptr);
        EXPECT_EQ(g.pause, 1);
        // The goal is still met in this step, so the count below shows that no second endlevel is
        // made.
        game->step();
        EXPECT_EQ(game->room().count(endlevel_type), 1);
    }
}

TEST(Hud, CounterTexts) {
    struct Case {
        double value;
        const char* brains;
        const char* production;
    };
    const Case cases[] = {
        {0, "Brainzz 0", "Prod 0.000"},         {0.01, "Brainzz 0.01", "Prod 0.010"},
        {999, "Brainzz 999", "Prod999.000"},    {999.5, "Brainzz 999.50", "Prod999.500"},
        {1000, "Brainzz 1K", "Prod 1.000K"},    {1500, "Brainzz 1.50K", "Prod 1.500K"},
        {2.5e5, "Brainzz 250K", "Prod250.000K"}, {2e9, "Brainzz 2B", "Prod 2.000B"},
        {1e27, "Brainzz 1Oc", "Prod 1.000Oc"},  {1e30, "Brainzz 1000Oc", "Prod1000.000Oc"},
    };
    // Both texts come from the same value: 1500 gives brains two decimals and production three,
    // while a whole 1000 gives brains none. Past the last suffix the number itself grows, as in
    // 1000Oc.
    for (const auto& c : cases) {
        EXPECT_EQ(brains_text(c.value), c.brains);
        EXPECT_EQ(production_counter_text(c.value), c.production);
    }
}

TEST(Hud, RoomNamesGiveTheirLevel) {
    EXPECT_EQ(level_of_room("poziom1"), 1);
    EXPECT_EQ(level_of_room("poziom24"), 24);
    EXPECT_EQ(level_of_room("poziom25"), 0);
    EXPECT_EQ(level_of_room("poziom07"), 0);
    EXPECT_EQ(level_of_room("wybormisji"), 0);
}

}  // namespace

namespace {

// The gain last set on the emitter that plays a sound, from the recording.
double gain_of(const rt::Audio& audio, const std::string& sound) {
    // A later play of the same sound moves the search to its emitter. A sound never played returns
    // -1, which no volume set here equals.
    rt::EmitterId emitter = rt::EmitterId::none;
    double gain = -1;
    for (const auto& e : audio.events()) {
        if (e.kind == rt::AudioEvent::Kind::play && e.sound == sound) {
            emitter = e.emitter;
            gain = e.gain;
        }
        if (e.kind == rt::AudioEvent::Kind::gain && e.emitter == emitter) gain = e.gain;
    }
    return gain;
}

TEST(LevelSounds, MusicAndAmbienceFollowTheVolumes) {
    testing_support::TempDir dir;
    auto game = testing_support::make_shambler(dir.path());
    game->start_room("poziom1");
    auto& g = game->state<Global>();
    g.mus = 0.25;
    g.sfx = 0.5;
    game->step();
    game->step();
    EXPECT_EQ(gain_of(game->audio(), "music1snd"), 0.25);
    EXPECT_EQ(gain_of(game->audio(), "podziemiasnd"), 0.5);
    g.mus = 0;
    game->step();
    EXPECT_EQ(gain_of(game->audio(), "music1snd"), 0);
}

}  // namespace
