// The rig parser's error reports and the skeleton player's posing: parent composition,
// keyframe sampling, looping, attachment keys, crossfades, time scale and part placement.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/skeleton.h"

namespace {

using rt::Rig;
using rt::SkeletonPlayer;
using std::numbers::pi;

// An arm on a body: "body" turns, "arm" hangs off it, "hand" carries two attachments.
constexpr const char* arm_rig = R"(# test figure
bone root
bone body parent=root x=0 y=-10
bone arm parent=body x=20 y=0 len=30
slot torso bone=body attachment=torso
slot "left hand" bone=arm attachment=open
attachment torso torso sprite=spr_torso
attachment "left hand" open sprite=spr_open x=30
attachment "left hand" fist sprite=spr_fist frame=2 x=30

animation swing duration=1
rotate arm 0 0
rotate arm 1 90
translate body 0 0 0
translate body 0.5 10 -4 stepped
translate body 1 20 0

animation lean duration=2 loop=no
rotate body 0 40
rotate arm 0 -30 smooth
rotate arm 2 30
attach "left hand" 0 open
attach "left hand" 0.5 fist
attach "left hand" 1.5 none
)";

// Indices follow the order in the text: root, body and arm are bones 0 to 2, torso and "left hand"
// are slots 0 and 1, swing and lean are animations 0 and 1.
std::unique_ptr<Rig> arm() { return Rig::parse(arm_rig, "arm.rig"); }

// Builds a player with no mix that reaches its time in one advance. Tests use it as the reference
// pose for players that got there through mixes or several advances.
SkeletonPlayer playing(const Rig& rig, const char* anim, double seconds) {
    SkeletonPlayer p(rig);
    p.set_animation(anim);
    p.advance(seconds);
    return p;
}

// ---------------------------------------------------------------------------------------

struct BrokenRig {
    const char* text;
    // Counted from 1, with blank and comment lines included.
    int line;
    // A fragment that has to occur somewhere in the message, not the whole message.
    const char* says;
};

class RigErrors : public testing::TestWithParam<BrokenRig> {};

// rfind with position 0 can match at the very start alone, so the message has to begin with the
// file and line. An exception of another type is not caught here and fails the test.
TEST_P(RigErrors, NameTheFileAndLine) {
    const BrokenRig& c = GetParam();
    try {
        Rig::parse(c.text, "bad.rig");
        FAIL() << "parsed without error:\n" << c.text;
    } catch (const std::runtime_error& e) {
        std::string msg = e.what();
        EXPECT_EQ(msg.rfind("bad.rig:" + std::to_string(c.line) + ": ", 0), 0u) << msg;
        EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
    }
}

// The rows also fix which line gets the blame. A parent must be defined above its child, so naming
// a later bone fails at the child. A slot whose starting attachment never appears is reported at
// the slot, and a rig without bones at its last line. Key times must rise strictly, so a second
// key at 0.5 is refused, and a key at 2 lies outside a duration of 1.
INSTANTIATE_TEST_SUITE_P(
    Table, RigErrors,
    testing::Values(
        BrokenRig{"bone a\nbone b parent=zz\n", 2, "parent bone 'zz'"},
        BrokenRig{"bone child parent=later\nbone later\n", 1, "parent bone 'later'"},
        BrokenRig{"bone a x=1.5.2\n", 1, "bad number '1.5.2'"},
        BrokenRig{"bone a y=\n", 1, "bad number ''"},
        BrokenRig{"bone a rot=ten\n", 1, "bad number 'ten'"},
        BrokenRig{"bone a\n\n# c\nbone a\n", 4, "defined twice"},
        BrokenRig{"bone a colour=red\n", 1, "unknown field 'colour'"},
        BrokenRig{"bone a\nbones b\n", 2, "unknown keyword 'bones'"},
        BrokenRig{"bone a\nslot s bone=a attachment=missing\n", 2, "no attachment 'missing'"},
        BrokenRig{"bone a\nslot s\n", 2, "needs bone="},
        BrokenRig{"bone a\nslot s bone=b\n", 2, "unknown bone 'b'"},
        BrokenRig{"bone a\nattachment s x sprite=q\n", 2, "unknown slot 's'"},
        BrokenRig{"bone a\nslot s bone=a\nattachment s x\n", 3, "needs sprite="},
        BrokenRig{"bone a\nslot s bone=a\nattachment s none sprite=q\n", 3, "reserved"},
        BrokenRig{"bone \"a b\nbone c\n", 1, "unterminated quote"},
        BrokenRig{"bone a\nrotate a 0 10\n", 2, "before any animation"},
        BrokenRig{"bone a\nanimation w\n", 2, "needs duration="},
        BrokenRig{"bone a\nanimation w duration=0\n", 2, "above 0"},
        BrokenRig{"bone a\nanimation w duration=1 loop=maybe\n", 2, "yes or no"},
        BrokenRig{"bone a\nanimation w duration=1\nrotate b 0 1\n", 3, "unknown bone 'b'"},
        BrokenRig{"bone a\nanimation w duration=1\nrotate a 2 1\n", 3, "outside"},
        BrokenRig{"bone a\nanimation w duration=1\nrotate a 0.5 1\nrotate a 0.5 2\n", 4,
                  "does not follow"},
        BrokenRig{"bone a\nanimation w duration=1\ntranslate a 0 1\n", 3, "needs 2 value"},
        BrokenRig{"bone a\nanimation w duration=1\nscale a 0 1 1 bouncy\n", 3,
                  "unknown interpolation"},
        BrokenRig{"bone a\nanimation w duration=1\nrotate a 0 1 linear extra\n", 3,
                  "unexpected 'extra'"},
        BrokenRig{"bone a\nslot s bone=a\nanimation w duration=1\nattach s 0 ghost\n", 4,
                  "no attachment 'ghost'"},
        BrokenRig{"# only a comment\n\n", 2, "no bones"}));

TEST(RigLoad, FileErrorsNameTheFile) {
    auto dir = std::filesystem::temp_directory_path() / "skeleton_test";
    std::filesystem::create_directories(dir);
    auto missing = dir / "missing.rig";
    // The folder may survive an aborted run, so the file is removed to be sure it is missing.
    std::filesystem::remove(missing);
    try {
        Rig::load(missing);
        FAIL() << "loaded a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }

    auto broken = dir / "broken.rig";
    std::ofstream(broken) << "bone a\r\nbone b parent=a\r\nbone c parent=nobody\r\n";
    try {
        Rig::load(broken);
        FAIL() << "loaded a broken file";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(broken.string() + ":3: ", 0), 0u) << e.what();
    }

    auto good = dir / "good.rig";
    std::ofstream(good) << arm_rig;
    auto rig = Rig::load(good);
    EXPECT_EQ(rig->bones().size(), 3u);
    std::filesystem::remove_all(dir);
}

// Slots keep the order of the file, which is also the draw order. An attachment index counts
// within its own slot, so it is looked up with slot 1, and a bone's parent is an index too: 1 is
// body.
TEST(RigParse, ReadsQuotedNamesFieldsAndDrawOrder) {
    auto rig = arm();
    ASSERT_EQ(rig->slots().size(), 2u);
    EXPECT_EQ(rig->slots()[1].name, "left hand");
    EXPECT_EQ(rig->slot_index("left hand"), 1);
    const auto& fist = rig->slots()[1].attachments[std::size_t(rig->attachment_index(1, "fist"))];
    EXPECT_EQ(fist.sprite, "spr_fist");
    EXPECT_EQ(fist.frame, 2);
    EXPECT_EQ(fist.x, 30);
    EXPECT_EQ(rig->bones()[2].parent, 1);
    EXPECT_EQ(rig->bones()[2].length, 30);
    EXPECT_FALSE(rig->animations()[1].loop);
}

// ---------------------------------------------------------------------------------------

TEST(SkeletonPose, ChildComposesParentRotationScaleAndTranslation) {
    // Child c sits 5 along its parent's x axis. Scale 2 makes that 10 and the 90 degree turn
    // points it up, so c lands at (10, 10). Its rotation is 90 + 30 and it inherits the scale.
    // Grandchild g is 3 along c's y axis, 6 after scaling, which puts it near (15.2, 7). A wrong
    // order of scaling, turning and moving shows up in these numbers.
    auto rig = Rig::parse("bone p x=10 y=20 rot=90 sx=2 sy=2\n"
                          "bone c parent=p x=5 y=0 rot=30\n"
                          "bone g parent=c x=0 y=3\n",
                          "t");
    SkeletonPlayer p(*rig);
    // 90 degrees counter-clockwise turns the parent's +x to screen up (-y).
    rt::BonePose c = p.world_pose("c");
    EXPECT_NEAR(c.x, 10, 1e-9);
    EXPECT_NEAR(c.y, 20 - 10, 1e-9);
    EXPECT_NEAR(c.rotation, 120, 1e-9);
    EXPECT_NEAR(c.scale_x, 2, 1e-9);
    EXPECT_NEAR(c.scale_y, 2, 1e-9);
    // Child-local +y at 120 degrees: (sin 120, cos 120) on screen, times the scale 2.
    rt::BonePose g = p.world_pose("g");
    EXPECT_NEAR(g.x, 10 + 6 * std::sin(120 * pi / 180), 1e-9);
    EXPECT_NEAR(g.y, 10 + 6 * std::cos(120 * pi / 180), 1e-9);
    EXPECT_THROW(p.world_pose("nobody"), std::invalid_argument);
}

TEST(SkeletonPose, KeysInterpolateLinearSmoothAndStepped) {
    auto rig = arm();
    // Linear rotation halfway; the stepped translation holds its key until the next.
    auto p = playing(*rig, "swing", 0.25);
    EXPECT_NEAR(p.world_pose("arm").rotation, 22.5, 1e-9);
    EXPECT_NEAR(p.world_pose("body").x, 5, 1e-9);
    EXPECT_NEAR(p.world_pose("body").y, -10 - 2, 1e-9);
    p.advance(0.5);  // 0.75: the stepped key at 0.5 holds until the key at 1
    EXPECT_NEAR(p.world_pose("body").x, 10, 1e-9);
    EXPECT_NEAR(p.world_pose("body").y, -10 - 4, 1e-9);

    // Smooth eases: a quarter of the way through gives 0.15625 of the change.
    auto q = playing(*rig, "lean", 0.5);
    EXPECT_NEAR(q.world_pose("arm").rotation, 40 + (-30 + 60 * 0.15625), 1e-9);
    EXPECT_NEAR(q.world_pose("body").rotation, 40, 1e-9);
}

// swing lasts 1 second, so 2.3 wraps to 0.3, and a looping animation does not report itself
// finished. lean lasts 2 seconds without looping, so at 5 it stays on its last keys: 30 for the
// arm plus 40 from body.
TEST(SkeletonPose, LoopingWrapsAndOneShotHolds) {
    auto rig = arm();
    auto a = playing(*rig, "swing", 0.3);
    auto b = playing(*rig, "swing", 2.3);
    EXPECT_NEAR(b.world_pose("arm").rotation, a.world_pose("arm").rotation, 1e-9);
    EXPECT_NEAR(b.world_pose("arm").x, a.world_pose("arm").x, 1e-9);
    EXPECT_FALSE(b.finished());

    auto c = playing(*rig, "lean", 5);
    EXPECT_NEAR(c.world_pose("arm").rotation, 40 + 30, 1e-9);
    EXPECT_TRUE(c.finished());
}

TEST(SkeletonPose, AttachmentKeysSwitchTheSlot) {
    auto rig = arm();
    SkeletonPlayer p(*rig);
    // Before an animation is set, the slot shows the attachment named on its slot line. An empty
    // name clears the slot, while an unknown attachment or slot throws.
    EXPECT_EQ(p.attachment("left hand"), "open");
    p.set_attachment("left hand", "fist");
    EXPECT_EQ(p.attachment("left hand"), "fist");
    p.set_attachment("left hand", "");
    EXPECT_EQ(p.attachment("left hand"), "");
    EXPECT_THROW(p.set_attachment("left hand", "claw"), std::invalid_argument);
    EXPECT_THROW(p.set_attachment("tail", "open"), std::invalid_argument);

    p.set_animation("lean");
    // The times are absolute, so the loop advances by the difference from the previous row. A key
    // takes effect at its own time, and the key named none reads back as an empty name. At 9 the
    // one-shot animation is long over and its last key still holds.
    struct { double at; const char* shows; } keys[] = {
        {0.1, "open"}, {0.49, "open"}, {0.5, "fist"}, {1.4, "fist"}, {1.5, ""}, {9, ""}};
    double t = 0;
    std::vector<rt::PartPlacement> parts;
    for (const auto& k : keys) {
        p.advance(k.at - t);
        t = k.at;
        EXPECT_EQ(p.attachment("left hand"), k.shows) << "at " << k.at;
        p.place_parts(0, 0, 1, 1, parts);
        // The torso is placed throughout, so an empty hand leaves one part and a filled one gives
        // two. The vector is reused between rounds, which works because place_parts replaces its
        // contents.
        EXPECT_EQ(parts.size(), std::string_view(k.shows).empty() ? 1u : 2u) << "at " << k.at;
    }
    // An animation without attachment keys leaves the slot to set_attachment.
    p.set_animation("swing");
    // swing has no attachment keys, so the slot stays as lean left it, empty, and does not return
    // to the open hand.
    EXPECT_EQ(p.attachment("left hand"), "");
}

// ---------------------------------------------------------------------------------------

TEST(SkeletonPlayer, SettingThePlayingAnimationDoesNotRestartIt) {
    auto rig = arm();
    auto p = playing(*rig, "swing", 0.3);
    // Game code can therefore ask for the same animation in each step without holding it at its
    // first frame.
    p.set_animation("swing");
    EXPECT_DOUBLE_EQ(p.animation_time(), 0.3);
    EXPECT_EQ(p.current_animation(), "swing");
    p.set_animation("lean");
    EXPECT_DOUBLE_EQ(p.animation_time(), 0);
    // The unknown name is rejected before anything changes, so lean goes on playing.
    EXPECT_THROW(p.set_animation("dance"), std::invalid_argument);
    EXPECT_EQ(p.current_animation(), "lean");
}

// The switch comes 0.2 into swing, and 0.35 of a 0.7 mix gives both sides a weight of one half.
// For body that means rotation 20 between 0 and 40, x 5 between 10 and 0, and y -12 between -14
// and -10.
TEST(SkeletonPlayer, MidMixPoseLiesBetweenTheTwoAnimations) {
    auto rig = arm();
    SkeletonPlayer p(*rig);
    p.set_mix("swing", "lean", 0.7);
    p.set_animation("swing");
    p.advance(0.2);
    p.set_animation("lean");
    EXPECT_TRUE(p.mixing());
    p.advance(0.35);

    // The old animation kept running: it is now 0.55 in; the new one 0.35.
    auto from = playing(*rig, "swing", 0.55);
    auto to = playing(*rig, "lean", 0.35);
    for (const char* bone : {"body", "arm"}) {
        // The margins of 1e-6 make the comparison strict, so a pose that merely equals one of the
        // two animations fails.
        auto m = p.world_pose(bone), a = from.world_pose(bone), b = to.world_pose(bone);
        EXPECT_GT(m.rotation, std::min(a.rotation, b.rotation) + 1e-6) << bone;
        EXPECT_LT(m.rotation, std::max(a.rotation, b.rotation) - 1e-6) << bone;
        if (std::string(bone) == "arm") {
            EXPECT_GT(m.x, std::min(a.x, b.x) + 1e-6);
            EXPECT_LT(m.x, std::max(a.x, b.x) - 1e-6);
        }
    }
    // Halfway: the average of the two poses, the old one taken at its advanced time.
    EXPECT_NEAR(p.world_pose("body").rotation,
                (from.world_pose("body").rotation + to.world_pose("body").rotation) / 2, 1e-9);
    EXPECT_NEAR(p.world_pose("body").x, (from.world_pose("body").x + to.world_pose("body").x) / 2,
                1e-9);
    EXPECT_NEAR(p.world_pose("body").y, (from.world_pose("body").y + to.world_pose("body").y) / 2,
                1e-9);

    p.advance(0.35);  // the mix is over: exactly the new animation, 0.7 in
    EXPECT_FALSE(p.mixing());
    // Once the mix is over, no trace of swing may remain, so the pose has to match a player that
    // never mixed.
    auto end = playing(*rig, "lean", 0.7);
    for (const char* bone : {"body", "arm"}) {
        EXPECT_NEAR(p.world_pose(bone).rotation, end.world_pose(bone).rotation, 1e-9) << bone;
        EXPECT_NEAR(p.world_pose(bone).x, end.world_pose(bone).x, 1e-9) << bone;
        EXPECT_NEAR(p.world_pose(bone).y, end.world_pose(bone).y, 1e-9) << bone;
    }
}

TEST(SkeletonPlayer, MixTurnsTheShortWayAndCutsWithoutAMix) {
    auto rig = Rig::parse("bone b\n"
                          "animation a duration=1\nrotate b 0 170\n"
                          "animation c duration=1\nrotate b 0 -170\n",
                          "t");
    SkeletonPlayer p(*rig);
    p.set_animation("a");
    // No mix was set for this pair, so the new animation takes over at once, without an advance.
    p.set_animation("c");  // no mix set: a cut
    EXPECT_FALSE(p.mixing());
    EXPECT_NEAR(p.world_pose("b").rotation, -170, 1e-9);

    // A mix belongs to one direction, here from c to a. Going from -170 to 170 the short way is 20
    // degrees, so halfway lies at 180, whereas plainly averaging the two numbers would give 0. The
    // sign is dropped because 180 and -180 are the same angle.
    p.set_mix("c", "a", 1);
    p.set_animation("a");
    p.advance(0.5);
    double r = p.world_pose("b").rotation;
    EXPECT_NEAR(std::abs(r), 180, 1e-9);  // through 180, not through 0
    EXPECT_THROW(p.set_mix("a", "nothing", 1), std::invalid_argument);
}

// At 0.25 of a 0.5 mix the pose is an even blend of swing and lean. Switching again at that moment
// must leave the arm where it is, or the figure would visibly jump. One more second outlasts the
// default mix, so nothing is left fading.
TEST(SkeletonPlayer, SwitchDuringAMixDoesNotJump) {
    auto rig = arm();
    SkeletonPlayer p(*rig);
    p.set_default_mix(0.5);
    p.set_animation("swing");
    p.advance(0.4);
    p.set_animation("lean");
    p.advance(0.25);
    double before = p.world_pose("arm").rotation;
    p.set_animation("swing");  // a third track fades in from the blended pose
    EXPECT_NEAR(p.world_pose("arm").rotation, before, 1e-9);
    p.advance(1);
    EXPECT_FALSE(p.mixing());
}

TEST(SkeletonPlayer, TimeScaleFreezesAndSpeedsUp) {
    auto rig = arm();
    SkeletonPlayer p(*rig);
    p.set_mix("swing", "lean", 0.7);
    p.set_animation("swing");
    p.advance(0.1);
    double r = p.world_pose("arm").rotation;
    p.set_time_scale(0);
    // Half a second of steps at scale 0 must add exactly nothing, which is why the checks below
    // compare without a tolerance.
    for (int i = 0; i < 30; ++i) p.advance(1.0 / 60);
    EXPECT_DOUBLE_EQ(p.world_pose("arm").rotation, r);
    EXPECT_DOUBLE_EQ(p.animation_time(), 0.1);

    p.set_time_scale(2);
    // Twelve steps make 0.2 seconds, doubled to 0.4, on top of the 0.1 already played.
    for (int i = 0; i < 12; ++i) p.advance(1.0 / 60);
    EXPECT_NEAR(p.animation_time(), 0.5, 1e-9);

    // Crossfades run on the same scaled clock: 0.35 s at scale 2 ends a 0.7 s mix.
    p.set_animation("lean");
    // 0.3 at scale 2 is 0.6, still short of the 0.7 mix, and the next 0.1 brings it to 0.8.
    p.advance(0.3);
    EXPECT_TRUE(p.mixing());
    p.advance(0.1);
    EXPECT_FALSE(p.mixing());
}

// ---------------------------------------------------------------------------------------

// The view point that sprite-local point (u, v) lands on under a placement.
std::pair<double, double> map(const rt::PartPlacement& p, double u, double v) {
    // Scales first, then turns, then moves. The screen's y axis points down and a positive angle
    // turns counter-clockwise, hence the minus before sx * sn: at 90 degrees with scale 1, the
    // point (1, 0) lands one above the placement.
    double r = p.angle * pi / 180, cs = std::cos(r), sn = std::sin(r);
    double sx = u * p.xscale, sy = v * p.yscale;
    return {p.x + sx * cs + sy * sn, p.y - sx * sn + sy * cs};
}

TEST(SkeletonDraw, PartsComposeBoneAttachmentAndFigureTransforms) {
    // The attachment lies 5 along a bone turned by 90 degrees, so it ends up 5 above (10, 0). Its
    // own 30 degrees add up to 120, and sx=1.5 stretches the sprite's x axis and leaves its y axis
    // at length 1.
    auto rig = Rig::parse("bone b x=10 rot=90\n"
                          "slot s bone=b attachment=a\n"
                          "attachment s a sprite=q x=5 rot=30 sx=1.5\n",
                          "t");
    SkeletonPlayer p(*rig);
    std::vector<rt::PartPlacement> parts;
    // Both figure scales have magnitude 2, so the result needs no shear, which one angle and two
    // scales could not express. The negative case mirrors the figure about its own position after
    // the bones are posed.
    for (double xs : {2.0, -2.0}) {
        p.place_parts(100, 100, xs, 2, parts);
        ASSERT_EQ(parts.size(), 1u);
        // Rig space: the sprite origin at (10, -5); its +x along 120 degrees, 1.5 long.
        double ox = 10, oy = -5;
        double ux = 1.5 * std::cos(120 * pi / 180), uy = -1.5 * std::sin(120 * pi / 180);
        double vx = std::sin(120 * pi / 180), vy = std::cos(120 * pi / 180);
        // Three mapped points fix the whole transform. Comparing angle and scales directly would
        // be too strict, because different combinations can describe the same mirrored placement.
        auto o = map(parts[0], 0, 0), u = map(parts[0], 1, 0), v = map(parts[0], 0, 1);
        EXPECT_NEAR(o.first, 100 + xs * ox, 1e-9) << xs;
        EXPECT_NEAR(o.second, 100 + 2 * oy, 1e-9) << xs;
        EXPECT_NEAR(u.first, 100 + xs * (ox + ux), 1e-9) << xs;
        EXPECT_NEAR(u.second, 100 + 2 * (oy + uy), 1e-9) << xs;
        EXPECT_NEAR(v.first, 100 + xs * (ox + vx), 1e-9) << xs;
        EXPECT_NEAR(v.second, 100 + 2 * (oy + vy), 1e-9) << xs;
    }
    // A plain mirror stays a mirror on x, not a half turn.
    auto plain = Rig::parse("bone b\nslot s bone=b attachment=a\nattachment s a sprite=q\n", "t");
    SkeletonPlayer m(*plain);
    // Scales 0.8 and -0.8 with a half turn would draw the same picture, so mapped points could not
    // tell the two apart. The fields are therefore compared directly.
    m.place_parts(0, 0, -0.8, 0.8, parts);
    EXPECT_NEAR(parts[0].xscale, -0.8, 1e-12);
    EXPECT_NEAR(parts[0].yscale, 0.8, 1e-12);
    EXPECT_NEAR(parts[0].angle, 0, 1e-12);
}

}  // namespace
