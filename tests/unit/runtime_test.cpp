// The runtime's rules: phases, creation and run order, destruction, deactivation, room
// changes, input edges, random numbers, draw order, motion and collision.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/game.h"
#include "support/test_game.h"

namespace {

using testing_support::TestGame;

// The test's game state: a log of handler calls, and a counter that outlives rooms.
struct Log : rt::GameState {
    std::vector<std::string> lines;
    double kept = 0;
    void describe(rt::Fields& f) override { f("kept", kept); }
};

Log& log_of(rt::Game& g) { return g.state<Log>(); }

// Logs every handler it runs, with its name and serial.
struct Logger : rt::Instance {
    std::string tag = "L";
    void say(const std::string& what) {
        log_of(game()).lines.push_back(tag + std::to_string(serial()) + ":" + what);
    }
    void create() override { say("create"); }
    void begin_step() override { say("begin"); }
    void step() override { say("step x=" + std::to_string(int(x))); }
    void end_step() override { say("end x=" + std::to_string(int(x))); }
    void draw() override { say("draw"); }
    void draw_screen() override { say("screen"); }
};
struct First : Logger {};
struct Plain : rt::Instance {};
struct Child : Plain {};

// Makes a Plain in its step, once.
struct Spawner : rt::Instance {
    bool done = false;
    rt::Instance* made = nullptr;
    void step() override {
        if (!done) made = spawn<Logger>(0, 0, 0);
        done = true;
    }
};

// Destroys itself in its step, then logs what others can still see of it.
struct Quitter : rt::Instance {
    void step() override {
        destroy();
        log_of(game()).lines.push_back(exists<Quitter>() ? "still seen" : "gone");
    }
};

// Each hunter kills the first Plain it overlaps and counts the kill.
struct Hunter : rt::Instance {
    void step() override {
        if (auto* p = instance_place<Plain>(x, y)) {
            p->destroy();
            log_of(game()).kept += 1;
        }
    }
};

// Records the pointer edges it sees in its begin step.
struct Toucher : rt::Instance {
    int pressed = 0, released = 0;
    void begin_step() override {
        pressed += pointer_pressed(0);
        released += pointer_released(0);
    }
};

// Creates a Toucher in its begin step when pointer 0 is pressed.
struct TouchSpawner : rt::Instance {
    Toucher* made = nullptr;
    void begin_step() override {
        if (pointer_pressed(0) && !made) made = spawn<Toucher>(0, 0, 0);
    }
};

// Asks for a room change in its step and logs its draws.
struct Mover : Logger {
    std::string target;
    void step() override {
        say("step");
        if (!target.empty()) game().room_goto(target);
    }
};

// Walks the Loggers in its step, logging each it visits; on reaching `at` it activates
// `target` once.
struct Reviver : rt::Instance {
    rt::Instance* at = nullptr;
    rt::Instance* target = nullptr;
    void step() override {
        with<Logger>([this](Logger& l) {
            log_of(game()).lines.push_back("visit " + l.tag);
            if (&l == at && target) std::exchange(target, nullptr)->activate();
        });
    }
};

// Counts its own end.
struct Counted : Logger {
    int* ended = nullptr;
    ~Counted() override {
        if (ended) ++*ended;
    }
};

std::unique_ptr<rt::Sprite> square = rt::Sprite::box("square", 10, 10, 5, 5);

void register_all(rt::Game& g) {
    g.set_state(std::make_unique<Log>());
    auto& t = g.types();
    t.add<Logger>("Logger");
    t.add<First>("First", -1);
    t.add<Plain>("Plain");
    t.add<Child, Plain>("Child");
    t.add<Spawner>("Spawner");
    t.add<Quitter>("Quitter");
    t.add<Hunter>("Hunter");
    t.add<Toucher>("Toucher");
    t.add<TouchSpawner>("TouchSpawner");
    t.add<Mover>("Mover");
    t.add<Reviver>("Reviver");
    t.add<Counted>("Counted");
    g.add_room({"empty", {}, {}});
    g.add_room({"logged", {{"Logger", 1, 2, 0}, {"Logger", 3, 4, 0}}, {}});
}

struct Runtime : ::testing::Test {
    TestGame g;
    void SetUp() override { register_all(*g); g->start_room("empty"); }
    std::vector<std::string>& lines() { return log_of(*g).lines; }
};

TEST_F(Runtime, StepRunsPhasesInOrderWithMotionBetweenStepAndEndStep) {
    auto* a = g->room().create<Logger>(10, 0, 0);
    a->set_hspeed(5);
    lines().clear();
    g->step();
    EXPECT_EQ(lines(), (std::vector<std::string>{"L1:begin", "L1:step x=10", "L1:end x=15",
                                                  "L1:draw", "L1:screen"}));
}

TEST_F(Runtime, PriorityRunsFirstThenCreationOrder) {
    auto* a = g->room().create<Logger>(0, 0, 0);
    auto* b = g->room().create<Logger>(0, 0, 0);
    auto* f = g->room().create<First>(0, 0, 0);
    f->tag = "F";
    a->tag = "A";
    b->tag = "B";
    lines().clear();
    g->step();
    std::vector<std::string> begins(lines().begin(), lines().begin() + 3);
    EXPECT_EQ(begins, (std::vector<std::string>{"F3:begin", "A1:begin", "B2:begin"}));
}

TEST_F(Runtime, InstanceMadeDuringAPhaseJoinsFromTheNextPhase) {
    auto* s = g->room().create<Spawner>(0, 0, 0);
    lines().clear();
    g->step();
    ASSERT_NE(s->made, nullptr);
    // Its create runs at once; it skips the step phase it was made in, then takes part.
    EXPECT_EQ(lines(), (std::vector<std::string>{"L2:create", "L2:end x=0", "L2:draw",
                                                  "L2:screen"}));
}

TEST_F(Runtime, DestroyHidesAtOnceButTheHandlerRunsToItsEnd) {
    g->room().create<Quitter>(0, 0, 0);
    lines().clear();
    g->step();
    // The handler ran on after destroy() and already saw the instance gone; it is gone for
    // good afterwards (and reclaimed, so no later handler of it runs).
    EXPECT_EQ(lines(), std::vector<std::string>{"gone"});
    EXPECT_EQ(g->room().count(g->types().get("Quitter")), 0);
}

TEST_F(Runtime, AnInstanceLeavesPlayOnceEvenWithTwoKillersInOneStep) {
    auto* p = g->room().create<Plain>(0, 0, 0);
    p->sprite_index = square.get();
    for (int i = 0; i < 2; ++i) g->room().create<Hunter>(0, 0, 0)->sprite_index = square.get();
    g->step();
    EXPECT_EQ(log_of(*g).kept, 1);
}

TEST_F(Runtime, DeactivatedInstancesAreHiddenFromEverything) {
    auto* a = g->room().create<Logger>(0, 0, 0);
    a->deactivate();
    lines().clear();
    g->step();
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(g->room().first(g->types().get("Logger")), nullptr);
    a->activate();
    g->step();
    EXPECT_FALSE(lines().empty());
}

TEST_F(Runtime, DeactivatedInstancesLeaveTheWalksAndComeBackInCreationOrder) {
    auto& room = g->room();
    const auto& logger = g->types().get("Logger");
    auto* a = room.create<Logger>(0, 0, 0);
    auto* b = room.create<Logger>(0, 0, 0);
    auto* c = room.create<Logger>(0, 0, 0);
    a->tag = "A", b->tag = "B", c->tag = "C";
    b->deactivate();
    lines().clear();
    g->step();
    EXPECT_EQ(lines(), (std::vector<std::string>{"A1:begin", "C3:begin", "A1:step x=0",
                                                  "C3:step x=0", "A1:end x=0", "C3:end x=0",
                                                  "A1:draw", "C3:draw", "A1:screen",
                                                  "C3:screen"}));
    // Set apart: no walk of a step or of a lookup goes through it any more.
    EXPECT_EQ(room.walked(), 2u);
    EXPECT_EQ(room.count(logger), 2);
    EXPECT_EQ(room.draw_order(), (std::vector<rt::Instance*>{a, c}));
    a->deactivate();
    c->deactivate();
    g->step();
    EXPECT_EQ(room.walked(), 0u);
    EXPECT_EQ(room.first(logger), nullptr);
    // Whatever order they come back in, they take their creation-order places.
    c->activate();
    b->activate();
    EXPECT_EQ(room.first(logger), b);
    EXPECT_EQ(room.draw_order(), (std::vector<rt::Instance*>{b, c}));
    lines().clear();
    g->step();
    std::vector<std::string> begins(lines().begin(), lines().begin() + 2);
    EXPECT_EQ(begins, (std::vector<std::string>{"B2:begin", "C3:begin"}));
    EXPECT_EQ(room.walked(), 2u);
}

TEST_F(Runtime, AnInstanceActivatedDuringALookupIsVisitedOnceAndRunsFromTheNextPhase) {
    auto& room = g->room();
    auto* a = room.create<Logger>(0, 0, 0);
    auto* b = room.create<Logger>(0, 0, 0);
    auto* c = room.create<Logger>(0, 0, 0);
    a->tag = "A", b->tag = "B", c->tag = "C";
    a->deactivate();
    g->step();
    auto* r = room.create<Reviver>(0, 0, 0);
    r->at = c;
    r->target = a;
    lines().clear();
    g->step();
    // A comes back before the walk's place: neither it nor C is visited twice, and A's
    // first handler is the end step.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "B2:begin", "C3:begin", "B2:step x=0", "C3:step x=0", "visit B",
                           "visit C", "A1:end x=0", "B2:end x=0", "C3:end x=0", "A1:draw",
                           "B2:draw", "C3:draw", "A1:screen", "B2:screen", "C3:screen"}));
}

TEST_F(Runtime, DeactivatedInstancesEndWithTheRoomWithoutHandlers) {
    int ended = 0;
    std::vector<Counted*> made;
    for (int i = 0; i < 3; ++i) {
        made.push_back(g->room().create<Counted>(0, 0, 0));
        made.back()->ended = &ended;
    }
    made[0]->deactivate();
    made[1]->deactivate();
    g->step();
    EXPECT_EQ(ended, 0);
    // One destroyed while set apart (through a pointer kept to it) goes after the next phase.
    made[1]->destroy();
    g->step();
    EXPECT_EQ(ended, 1);
    lines().clear();
    g->room_goto("empty");
    g->step();
    EXPECT_EQ(ended, 3);
    // Only the live one ran handlers in the room's last step.
    ASSERT_FALSE(lines().empty());
    for (const auto& l : lines()) EXPECT_EQ(l.rfind("L3:", 0), 0u) << l;
}

TEST_F(Runtime, QueriesForABaseTypeFindDerivedTypesInCreationOrder) {
    auto* c = g->room().create<Child>(0, 0, 0);
    auto* p = g->room().create<Plain>(0, 0, 0);
    const auto& plain = g->types().get("Plain");
    EXPECT_EQ(g->room().first(plain), c);
    EXPECT_EQ(g->room().count(plain), 2);
    EXPECT_EQ(g->room().count(g->types().get("Child")), 1);
    // The same from inside an instance: count, and code run on each of the family.
    EXPECT_EQ(p->count<Plain>(), 2);
    int visited = 0;
    p->with<Plain>([&](Plain& each) { visited += &each == c || &each == p; });
    EXPECT_EQ(visited, 2);
    c->destroy();
    EXPECT_EQ(g->room().first(plain), p);
}

TEST_F(Runtime, UnknownNamesAreErrors) {
    EXPECT_THROW(g->types().get("Nobody"), rt::UnknownName);
    EXPECT_THROW(g->start_room("nowhere"), rt::UnknownName);
    EXPECT_THROW(g->room_goto("nowhere"), rt::UnknownName);
}

TEST_F(Runtime, RoomChangeHappensAfterTheDrawAndKeepsTheState) {
    auto* m = g->room().create<Mover>(0, 0, 0);
    m->tag = "M";
    m->target = "logged";
    log_of(*g).kept = 42;
    lines().clear();
    g->step();
    // The old room still drew; the new room's placements were made in their order.
    EXPECT_EQ(lines(), (std::vector<std::string>{"M1:begin", "M1:step", "M1:end x=0",
                                                  "M1:draw", "M1:screen", "L2:create",
                                                  "L3:create"}));
    EXPECT_EQ(g->room_name(), "logged");
    EXPECT_EQ(g->room().count(g->types().get("Mover")), 0);
    EXPECT_EQ(log_of(*g).kept, 42);
    auto* first = static_cast<Logger*>(g->room().first(g->types().get("Logger")));
    EXPECT_EQ(first->x, 1);
    EXPECT_EQ(first->y, 2);
}

TEST_F(Runtime, RestartMakesTheRoomAnew) {
    g->start_room("logged");
    auto* before = g->room().first(g->types().get("Logger"));
    before->x = 99;
    g->room_restart();
    g->step();
    auto* after = g->room().first(g->types().get("Logger"));
    EXPECT_EQ(after->x, 1);
    EXPECT_EQ(g->room().count(g->types().get("Logger")), 2);
}

TEST_F(Runtime, PointerEdgesAreSampledOncePerStepAndUnseenByNewInstances) {
    auto* t = g->room().create<Toucher>(0, 0, 0);
    auto* s = g->room().create<TouchSpawner>(0, 0, 0);
    g->input().press(0, 100, 50);
    g->step();
    EXPECT_EQ(t->pressed, 1);
    ASSERT_NE(s->made, nullptr);
    EXPECT_EQ(s->made->pressed, 0);  // made in the step of the press
    g->step();                        // the edge is gone in the next step
    EXPECT_EQ(t->pressed, 1);
    EXPECT_EQ(g->input().pointer(0).down, true);
    EXPECT_EQ(g->input().pointer(0).x, 100);
    // A release, a press and a release between two steps: one edge a step, none lost.
    g->input().release(0);
    g->input().press(0, 1, 1);
    g->input().release(0);
    g->step();
    EXPECT_EQ(t->released, 1);
    EXPECT_EQ(s->made->released, 1);
    EXPECT_FALSE(g->input().pointer(0).down);
    g->step();
    EXPECT_EQ(t->pressed, 2);
    EXPECT_TRUE(g->input().pointer(0).down);
    g->step();
    EXPECT_EQ(t->released, 2);
    EXPECT_FALSE(g->input().pointer(0).down);
}

TEST(Random, IrandomIsInclusiveAndRangesHold) {
    rt::Random r(3);
    bool saw0 = false, saw5 = false;
    for (int i = 0; i < 2000; ++i) {
        double v = r.irandom(5);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 5);
        ASSERT_EQ(v, std::floor(v));
        saw0 |= v == 0;
        saw5 |= v == 5;
        double f = r.random_range(2, 3);
        ASSERT_GE(f, 2);
        ASSERT_LT(f, 3);
        double k = r.irandom_range(-20, 30);
        ASSERT_GE(k, -20);
        ASSERT_LE(k, 30);
    }
    EXPECT_TRUE(saw0 && saw5);
}

TEST(Random, ChooseCountsDuplicatesAndSeedsRepeat) {
    rt::Random r(11);
    int ones = 0;
    for (int i = 0; i < 30000; ++i) ones += r.choose({1, 1, 2}) == 1;
    EXPECT_NEAR(ones / 30000.0, 2.0 / 3.0, 0.02);
    rt::Random a(5), b(5);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.irandom(1000), b.irandom(1000));
    a.seed(9);
    b.seed(9);
    EXPECT_EQ(a.random(1), b.random(1));
    // A deterministic reseed derives from the generator, so runs stay repeatable.
    a.set_deterministic(true);
    b.set_deterministic(true);
    a.randomize();
    b.randomize();
    EXPECT_EQ(a.irandom(1e9), b.irandom(1e9));
}

TEST_F(Runtime, DrawOrderIsByDepthThenCreation) {
    auto* a = g->room().create<Logger>(0, 0, 5);
    auto* b = g->room().create<Logger>(0, 0, -5);
    auto* c = g->room().create<Logger>(0, 0, 5);
    auto order = g->room().draw_order();
    EXPECT_EQ(order, (std::vector<rt::Instance*>{a, c, b}));
    b->depth = 10;
    order = g->room().draw_order();
    EXPECT_EQ(order, (std::vector<rt::Instance*>{b, a, c}));
}

TEST_F(Runtime, MotionFieldsStayInStepAndMoveAfterTheStep) {
    auto* a = g->room().create<Plain>(100, 100, 0);
    a->motion_set(90, 3);  // straight up
    EXPECT_DOUBLE_EQ(a->hspeed(), 0);
    EXPECT_DOUBLE_EQ(a->vspeed(), -3);
    a->set_hspeed(4);
    EXPECT_DOUBLE_EQ(a->speed(), 5);
    EXPECT_NEAR(a->direction(), std::atan2(3, 4) * 180 / M_PI, 1e-9);
    a->set_speed(10);
    EXPECT_NEAR(a->hspeed(), 8, 1e-9);
    EXPECT_NEAR(a->vspeed(), -6, 1e-9);
    g->step();
    EXPECT_NEAR(a->x, 108, 1e-9);
    EXPECT_NEAR(a->y, 94, 1e-9);
    a->move_towards_point(108, 194, 2);
    EXPECT_NEAR(a->direction(), 270, 1e-9);
    g->step();
    EXPECT_NEAR(a->y, 96, 1e-9);
}

TEST_F(Runtime, FramesAdvanceByFrameSpeedAndWrap) {
    auto strip = rt::Sprite::box("strip", 4, 4, 0, 0, 3);
    auto* a = g->room().create<Plain>(0, 0, 0);
    a->sprite_index = strip.get();
    a->image_speed = 0.5;
    for (int i = 0; i < 5; ++i) g->step();
    EXPECT_DOUBLE_EQ(a->image_index, 2.5);
    g->step();
    EXPECT_DOUBLE_EQ(a->image_index, 0);
    a->destroy();
}

TEST_F(Runtime, BoxesFollowScaleMirrorAndAngle) {
    auto* a = g->room().create<Plain>(100, 100, 0);
    a->sprite_index = square.get();  // 10 x 10, origin at its centre
    auto b = a->bbox();
    EXPECT_EQ(b.left, 95);
    EXPECT_EQ(b.right, 105);
    a->image_xscale = -2;  // mirrored and doubled: still centred
    b = a->bbox();
    EXPECT_EQ(b.left, 90);
    EXPECT_EQ(b.right, 110);
    a->image_xscale = 1;
    a->image_angle = 45;
    b = a->bbox();
    EXPECT_NEAR(b.right - b.left, 10 * std::sqrt(2.0), 1e-9);
}

// A 10 x 10 sprite whose mask is only its left half, origin at its top-left corner.
std::unique_ptr<rt::Sprite> half_sprite() {
    auto s = std::make_unique<rt::Sprite>();
    s->name = "half";
    s->width = s->height = 10;
    s->mask = rt::MaskKind::precise;
    s->frames.resize(1);
    s->frames[0].alpha.assign(100, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x) s->frames[0].alpha[std::size_t(y * 10 + x)] = 255;
    s->compute_bbox();
    return s;
}

TEST_F(Runtime, PrecisePointTestsFollowScaleAndAngle) {
    auto half = half_sprite();
    auto* a = g->room().create<Plain>(100, 100, 0);
    a->sprite_index = half.get();
    struct Case { double xs, ys, angle, px, py; bool inside; };
    const Case cases[] = {
        {1, 1, 0, 102, 105, true},     // in the solid half
        {1, 1, 0, 107, 105, false},    // outside the mask's box
        {2, 2, 0, 108, 118, true},     // doubled: the half now reaches x 110
        {-1, 1, 0, 97, 105, true},     // mirrored to the left of the origin
        {-1, 1, 0, 102, 105, false},
        {1, 1, 90, 105, 98, true},     // turned counter-clockwise: the half lies above
        {1, 1, 90, 105, 102, false},
    };
    for (const auto& c : cases) {
        a->image_xscale = c.xs;
        a->image_yscale = c.ys;
        a->image_angle = c.angle;
        EXPECT_EQ(a->contains_point(c.px, c.py, true), c.inside)
            << "scale " << c.xs << "," << c.ys << " angle " << c.angle << " at " << c.px << ","
            << c.py;
    }
}

TEST_F(Runtime, OverlapAndSegmentQueriesFindTheType) {
    auto* target = g->room().create<Plain>(200, 200, 0);
    target->sprite_index = square.get();
    auto* other = g->room().create<Child>(400, 200, 0);
    other->sprite_index = square.get();
    auto* me = g->room().create<Hunter>(0, 0, 0);
    me->sprite_index = square.get();
    EXPECT_EQ(me->instance_place<Plain>(205, 200), target);
    EXPECT_EQ(me->instance_place<Plain>(300, 200), nullptr);
    EXPECT_EQ(me->instance_place<Child>(205, 200), nullptr);
    EXPECT_EQ(me->instance_place<Plain>(392, 208), other);  // boxes just overlap
    EXPECT_EQ(me->instance_place<Plain>(390, 200), nullptr);  // edges touch, no overlap
    EXPECT_EQ(me->collision_line<Plain>(0, 200, 1000, 200), target);
    EXPECT_EQ(me->collision_line<Plain>(0, 100, 1000, 100), nullptr);
    EXPECT_EQ(me->collision_line<Plain>(300, 0, 400, 300), nullptr);
    EXPECT_EQ(me->collision_line<Plain>(198, 300, 202, 100), target);
    EXPECT_EQ(me->collision_point<Plain>(401, 201), other);
}

}  // namespace
