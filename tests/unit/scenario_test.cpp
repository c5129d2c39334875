// The scenario runner: commands, expectations, file checks and its error reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/game.h"
#include "scenario/runner.h"

namespace {

// describe() gives the fields the names that scripts use after "global.", and that a dump prints.
// A field left out of it can't be reached from a script.
struct State : rt::GameState {
    double score = 0;
    // A Value can change type: it begins as the number 0 and a script may set it to a string.
    // score is a plain double, so setting it to text is an error.
    rt::Value where = 0.0;
    void describe(rt::Fields& f) override {
        f("score", score);
        f("where", where);
    }
};

// Pads hold a bare pointer to this sprite, so it lives at namespace scope and outlasts every game
// the tests make.
std::unique_ptr<rt::Sprite> pad_sprite = rt::Sprite::box("pad", 40, 40, 20, 20);

// A pad that scores on a press inside it.
struct pad : rt::Instance {
    double presses = 0;
    void create() override { sprite_index = pad_sprite.get(); }
    // Presses are counted only when a step runs, so a press command by itself changes nothing.
    // Each press inside raises both the pad's own count and the shared score.
    void step() override {
        for (int p = 0; p < rt::pointer_count; ++p)
            if (pointer_pressed(p) && contains_point(pointer_x(p), pointer_y(p))) {
                ++presses;
                game().state<State>().score += 1;
            }
    }
    void describe(rt::Fields& f) override { f("presses", presses); }
};

// The runner gets this function and not a finished game, so it can build one with options of its
// own. The pad's position matters to the scripts: several expect pad.x to be 300.
std::unique_ptr<rt::Game> make_test_game(rt::GameOptions o) {
    o.offscreen = false;  // these tests need no pixels
    auto g = std::make_unique<rt::Game>(o);
    g->set_state(std::make_unique<State>());
    g->types().add<pad>("pad");
    g->add_room({"field", {{"pad", 300, 200, 0}}, {}});
    return g;
}

// Runs the script in the constructor and keeps its output and result for the checks. "t.scn" is
// the file name that shows up in the messages.
struct ScriptRun {
    std::ostringstream out;
    scenario::Result result;
    explicit ScriptRun(const std::string& text) {
        scenario::Runner r(make_test_game, out);
        result = r.run_text(text, "t.scn");
    }
};

TEST(Scenario, TapsFieldsAndExpectationsPass) {
    ScriptRun r(R"(# a pad scores on taps
room field
expect room field
tap 0 @pad
tap 1 305 210
expect pad.presses == 2
expect global.score >= 2
set global.where "poziom3"
expect global.where == "poziom3"
expect global.score == pad.presses
spawn pad 10 10 -5
expect count pad == 2
expect pad.x == 300
step 3
expect exists pad
)");
    EXPECT_EQ(r.result.failed, 0) << r.out.str();
    // The script has eight expect lines. After the spawn there are two pads, and pad.x == 300
    // shows that the bare type name still means the first one, not the one at 10.
    EXPECT_EQ(r.result.passed, 8);
    EXPECT_NE(r.out.str().find("8 passed, 0 failed"), std::string::npos);
}

TEST(Scenario, AFailedExpectationNamesFileLineExpectedAndFound) {
    ScriptRun r("room field\n\nexpect pad.x == 301\nexpect absent pad\n");
    EXPECT_EQ(r.result.failed, 2);
    EXPECT_NE(r.out.str().find("t.scn:3: expected pad.x == 301, found 300"), std::string::npos)
        << r.out.str();
    EXPECT_NE(r.out.str().find("t.scn:4:"), std::string::npos);
    EXPECT_NE(r.out.str().find("0 passed, 2 failed"), std::string::npos);
}

TEST(Scenario, UnknownNamesAreErrorsNotSilentPasses) {
    const char* scripts[] = {
        "room field\nfrobnicate 1\n", "# no such room\nroom nowhere\n", "room field\nspawn ghost 1 1\n",
        "room field\nexpect pad.nosuch == 1\n", "room field\nexpect global.nosuch == 1\n",
        "room field\nexpect count ghost == 0\n", "room field\ntap 0 @ghost\n",
        "room field\nexpect pad.x == abc\n", "room field\nexpect room elsewhere\n",
        "room field\nset global.score \"text\"\n",
    };
    for (const char* s : scripts) {
        // The added line gives every script a valid expectation, so the error can't come from the
        // rule against scripts that check nothing.
        ScriptRun r(std::string(s) + "expect exists pad\n");
        EXPECT_EQ(r.result.failed, 1) << s;
        EXPECT_NE(r.out.str().find("t.scn:2: error:"), std::string::npos)
            << s << "\n" << r.out.str();
    }
}

TEST(Scenario, FilesMapsAndInisAreReadThroughTheirCodecs) {
    // In a raw string the \n inside quotes reaches the runner as two characters, and the runner
    // turns it into a line break when it writes the file.
    ScriptRun r(R"(room field
expect file sav.ini absent
write sav.ini "[status]\nreset=1\n[muzyka]\nmus=0.5\n"
expect file sav.ini exists
expect ini sav.ini status reset == 1
expect ini sav.ini muzyka mus < 0.6
delete sav.ini
expect file sav.ini absent
write broken.sav "SHMAP 1\nforsa R 0\n"
expect map broken.sav forsa == 0
)");
    EXPECT_EQ(r.result.passed, 5) << r.out.str();
    // The last line expects 0 from a map that can't be decoded. It must fail as unreadable and not
    // pass on a default of 0.
    EXPECT_EQ(r.result.failed, 1) << r.out.str();
    EXPECT_NE(r.out.str().find("unreadable"), std::string::npos) << r.out.str();
}

TEST(Scenario, DumpListsRoomStateAndInstances) {
    ScriptRun r("room field\nstep 2\ndump\nexpect exists pad\n");
    EXPECT_NE(r.out.str().find("{\"room\": \"field\", \"step\": 2, \"global\": {\"score\": 0, "
                               "\"where\": 0}, \"instances\": [{\"type\": \"pad\", \"x\": 300"),
              std::string::npos)
        << r.out.str();
}

TEST(Scenario, AShotMayFollowChecksAfterItsStepButNotASet) {
    auto png = std::filesystem::temp_directory_path() / "scenario_shot_after_checks.png";
    // A file left from an earlier run would make the exists check pass without a shot.
    std::filesystem::remove(png);
    ScriptRun r("room field\nstep\nprint pad.x\nexpect exists pad\ndump\nshot " +
                png.string() + "\n");
    EXPECT_EQ(r.result.failed, 0) << r.out.str();
    EXPECT_TRUE(std::filesystem::exists(png));
    std::filesystem::remove(png);
    // The set changes the room after the last frame was drawn, so the picture would no longer
    // match the state. print, expect and dump only read, so the frame stays valid after them.
    ScriptRun late("room field\nstep\nset pad.x 10\nshot " + png.string() +
                   "\nexpect exists pad\n");
    EXPECT_NE(late.out.str().find("t.scn:4: error: shot with no frame drawn"), std::string::npos)
        << late.out.str();
    EXPECT_FALSE(std::filesystem::exists(png));
}

TEST(Scenario, RepeatUnrollsOneCommandOrABlock) {
    ScriptRun r(R"(room field
repeat 3 tap 0 @pad
expect pad.presses == 3
repeat 2
  tap 0 @pad
  repeat 2 expect global.score >= 4
end
expect pad.presses == 5
repeat 0 expect pad.presses == 99
)");
    EXPECT_EQ(r.result.failed, 0) << r.out.str();
    // One pass after the first three taps, four from the nested repeats (2 x 2, with the score at
    // 4 and then 5), and one at the end make 6. Repeat 0 runs nothing, so its false expectation
    // does no harm.
    EXPECT_EQ(r.result.passed, 6) << r.out.str();
}

TEST(Scenario, AClickPressesAndReleasesBeforeOneStep) {
    // The pointer is already up when the step runs, yet the press must still count, and only once.
    ScriptRun r("room field\nclick 0 @pad\nexpect pad.presses == 1\nexpect global.score == 1\n");
    EXPECT_EQ(r.result.failed, 0) << r.out.str();
}

// What the player reads: texts drawn in the last step, pixels or not.
struct sign : rt::Instance {
    std::unique_ptr<rt::Font> font = rt::Font::from_sprite(*pad_sprite);
    void draw() override {
        auto& c = *game().canvas();
        c.set_font(font.get());
        c.text(0, 0, "Brainzz " + rt::to_text(game().state<State>().score));
        // Text drawn fully transparent can't be read by the player, so it must not count as shown.
        // Alpha goes back to 1 afterwards because it is canvas state that later drawing would
        // inherit.
        c.set_alpha(0);
        c.text(0, 0, "invisible");
        c.set_alpha(1);
    }
};

TEST(Scenario, TextsDrawnAreExpectedByWhatThePlayerReads) {
    std::ostringstream out;
    scenario::Runner runner(
        [](rt::GameOptions o) {
            auto g = make_test_game(o);
            g->types().add<sign>("sign");
            g->add_room({"board", {{"pad", 300, 200, 0}, {"sign", 0, 0, 0}}, {}});
            return g;
        },
        out);
    auto result = runner.run_text(R"(room board
step
expect text "Brainzz 0"
tap 0 @pad
expect text "Brainzz 1"
expect text-absent "Brainzz 0"
expect text-absent "invisible"
expect text "Brainzz 7"
)",
                                  "t.scn");
    // Four of the five text expectations hold. Each is judged against the latest step only, so
    // after the tap "Brainzz 0" counts as absent.
    EXPECT_EQ(result.passed, 4) << out.str();
    EXPECT_EQ(result.failed, 1) << out.str();
    EXPECT_NE(out.str().find("t.scn:8: expected text \"Brainzz 7\", found texts \"Brainzz 1\""),
              std::string::npos)
        << out.str();
}

TEST(Scenario, AbsentIniKeysAndMalformedRepeatsAreCaught) {
    ScriptRun ini(R"(room field
write sav.ini "[status]\nreset=0\n"
expect ini sav.ini status reset absent
expect ini sav.ini muzyka mus absent
)");
    EXPECT_EQ(ini.result.passed, 1) << ini.out.str();
    // A key holding 0 is present, so the first expectation fails; the second passes because its
    // whole section is missing.
    EXPECT_EQ(ini.result.failed, 1) << ini.out.str();
    EXPECT_NE(ini.out.str().find("t.scn:3: expected status/reset absent, found 0"), std::string::npos)
        << ini.out.str();

    for (const char* s : {"room field\nrepeat 2\nexpect exists pad\n",
                          "room field\nend\nexpect exists pad\n",
                          "room field\nrepeat -1 step\nexpect exists pad\n",
                          "room field\nrepeat 2 frobnicate\nexpect exists pad\n",
                          "room field\nrepeat 2 repeat 3\nstep\nend\nexpect exists pad\n",
                          "room field\nrepeat 2 repeat\nexpect exists pad\n",
                          "room field\nrepeat 2 end\nexpect exists pad\n"}) {
        ScriptRun r(s);
        EXPECT_EQ(r.result.failed, 1) << s;
        EXPECT_NE(r.out.str().find("t.scn:2: error:"), std::string::npos) << s << r.out.str();
        EXPECT_EQ(r.result.passed, 0) << s << r.out.str();
    }
}

// Hostile scripts fail at once, with their file and line, in little memory: endless or
// fractional counts, seeds no generator takes, nesting or lines or files beyond bounds.
TEST(Scenario, HostileScriptsFailFastWithTheirLine) {
    auto times = [](const char* text, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += text;
        return s;
    };
    const std::string expect = "expect exists pad\n";
    struct Case {
        std::string script;
        std::string error;  // the start of the one message
    };
    const Case cases[] = {
        {"room field\nstep inf\n" + expect, "t.scn:2: error: a step count is a whole number from 1 to 1000000: inf"},
        {"room field\nstep 1e20\n" + expect, "t.scn:2: error: a step count is a whole number from 1 to 1000000: 1e20"},
        {"room field\nstep 2.5\n" + expect, "t.scn:2: error: a step count is a whole number"},
        {"room field\nrepeat 2 step nan\n" + expect, "t.scn:2: error: a step count is a whole number"},
        {"room field\nseed nan\n" + expect, "t.scn:2: error: a seed is a whole number from 0 to 9007199254740992: nan"},
        {"room field\nseed -1\n" + expect, "t.scn:2: error: a seed is a whole number"},
        {"room field\nseed 1e300\n" + expect, "t.scn:2: error: a seed is a whole number"},
        {"room field\n" + times("repeat 1\n", 101) + "step\n" + times("end\n", 101) + expect,
         "t.scn:102: error: repeats nest more than 100 deep"},
        {"room field\n" + times("repeat 1 ", 101) + "step\n" + expect,
         "t.scn:2: error: repeats nest more than 100 deep"},
        {"room field\nrepeat 1\n" + times("repeat 1 ", 100) + "step\nend\n" + expect,
         "t.scn:3: error: repeats nest more than 100 deep"},
        {"room field\n" + times("repeat 1 ", 4000) + "step\n" + expect,
         "t.scn:2: error: a line is longer than 16384 characters"},
        {"room field\n# " + std::string(20000, 'x') + "\n" + expect,
         "t.scn:2: error: a line is longer than 16384 characters"},
        {"room field\n" + times("repeat 1\n", 100000) + "step\n" + times("end\n", 100000) + expect,
         "t.scn: error: larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        ScriptRun r(c.script);
        // Some scripts run to over a million characters, so failure messages show just the
        // beginning.
        std::string label = c.script.substr(0, 40);
        EXPECT_EQ(r.result.failed, 1) << label << r.out.str().substr(0, 300);
        EXPECT_EQ(r.result.passed, 0) << label;
        // rfind with position 0 can match only at the start, so the expected error has to be the
        // very first output.
        EXPECT_EQ(r.out.str().rfind(c.error, 0), 0u) << label << r.out.str().substr(0, 300);
    }
    // The bounds themselves are fine.
    ScriptRun bounds("room field\nseed 9007199254740992\nseed 0\n" + times("repeat 1 ", 99) +
                     "repeat 2 tap 0 @pad\nexpect pad.presses == 2\n");
    // 99 repeats plus the last "repeat 2" make exactly 100 levels, the deepest allowed. The larger
    // seed is 2 to the power 53, up to which a double holds every whole number exactly.
    EXPECT_EQ(bounds.result.failed, 0) << bounds.out.str();
    EXPECT_EQ(bounds.result.passed, 1) << bounds.out.str();

    // An endless file is read no further than the bound.
    std::ostringstream out;
    scenario::Runner runner(make_test_game, out);
    // This device never ends, so the limit has to apply to the bytes read as they come in.
    EXPECT_EQ(runner.run_file("/dev/zero").failed, 1);
    EXPECT_EQ(out.str().rfind("/dev/zero: error: larger than 1048576 bytes", 0), 0u) << out.str();
}

TEST(Scenario, APressAtNaNTouchesNothing) {
    // Every ordering comparison with NaN is false, so a hit test written as "not outside" would
    // count this press as inside.
    ScriptRun r("room field\npress 0 nan nan\nstep\nrelease 0\nstep\nexpect pad.presses == 0\n");
    EXPECT_EQ(r.result.failed, 0) << r.out.str();
    EXPECT_EQ(r.result.passed, 1) << r.out.str();
}

TEST(Scenario, ScriptsThatCouldNeverFailAreRefused) {
    for (const char* s : {"", "# only a comment\n\n", "room field\nstep 3\n"}) {
        ScriptRun r(s);
        EXPECT_EQ(r.result.failed, 1) << s;
        // No single line is at fault in a script without expectations, so the message has the file
        // name but no line number.
        EXPECT_NE(r.out.str().find("t.scn: error:"), std::string::npos) << s << r.out.str();
    }
    std::ostringstream out;
    scenario::Runner runner(make_test_game, out);
    auto dir = std::filesystem::temp_directory_path() / "shambler-scn-folder-test";
    std::filesystem::create_directories(dir);
    EXPECT_EQ(runner.run_file(dir).failed, 1);
    EXPECT_NE(out.str().find("is a folder"), std::string::npos) << out.str();

    // A save folder that is a file fails at once, before any command runs.
    auto file = dir / "not-a-folder";
    std::ofstream(file) << "x";
    // Drops the earlier message, so the check below sees only what the next run prints.
    out.str("");
    auto r = runner.run_text("room field\nexpect exists pad\n", "t.scn", file);
    EXPECT_EQ(r.failed, 1);
    // The expectation in the script would hold, so 0 passed shows that the run ended before
    // reaching it.
    EXPECT_EQ(r.passed, 0);
    EXPECT_NE(out.str().find("cannot use the save folder"), std::string::npos) << out.str();
    std::filesystem::remove_all(dir);
}

}  // namespace
