// The scenario runner: commands, expectations, file checks and its error reports.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/game.h"
#include "scenario/runner.h"

namespace {

struct State : rt::GameState {
    double score = 0;
    rt::Value where = 0.0;
    void describe(rt::Fields& f) override {
        f("score", score);
        f("where", where);
    }
};

std::unique_ptr<rt::Sprite> pad_sprite = rt::Sprite::box("pad", 40, 40, 20, 20);

// A pad that scores on a press inside it.
struct pad : rt::Instance {
    double presses = 0;
    void create() override { sprite_index = pad_sprite.get(); }
    void step() override {
        for (int p = 0; p < rt::pointer_count; ++p)
            if (pointer_pressed(p) && contains_point(pointer_x(p), pointer_y(p))) {
                ++presses;
                game().state<State>().score += 1;
            }
    }
    void describe(rt::Fields& f) override { f("presses", presses); }
};

std::unique_ptr<rt::Game> make_test_game(rt::GameOptions o) {
    o.offscreen = false;  // these tests need no pixels
    auto g = std::make_unique<rt::Game>(o);
    g->set_state(std::make_unique<State>());
    g->types().add<pad>("pad");
    g->add_room({"field", {{"pad", 300, 200, 0}}, {}});
    return g;
}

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
        ScriptRun r(s);
        EXPECT_EQ(r.result.failed, 1) << s;
        EXPECT_NE(r.out.str().find("t.scn:2: error:"), std::string::npos)
            << s << "\n" << r.out.str();
    }
}

TEST(Scenario, FilesMapsAndInisAreReadThroughTheirCodecs) {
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
    EXPECT_EQ(r.result.failed, 1) << r.out.str();
    EXPECT_NE(r.out.str().find("unreadable"), std::string::npos) << r.out.str();
}

TEST(Scenario, DumpListsRoomStateAndInstances) {
    ScriptRun r("room field\nstep 2\ndump\n");
    EXPECT_NE(r.out.str().find("{\"room\": \"field\", \"step\": 2, \"global\": {\"score\": 0, "
                               "\"where\": 0}, \"instances\": [{\"type\": \"pad\", \"x\": 300"),
              std::string::npos)
        << r.out.str();
}

}  // namespace
