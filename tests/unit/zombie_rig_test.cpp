// The zombie's rig carries the three animations and the 16 slots the zombie dresses.
#include <gtest/gtest.h>

#include "platform/assets.h"
#include "platform/skeleton.h"

namespace {

TEST(ZombieRig, HasItsAnimationsAndSlotAttachments) {
    rt::Assets assets;
    assets.load(SHAMBLER_ASSET_DIR, nullptr, nullptr);
    auto rig = rt::Rig::load(assets.rig_path("zombie"));
    for (const char* a : {"stoi", "idzie", "atakuje"}) EXPECT_GE(rig->animation_index(a), 0) << a;
    const char* slots[] = {"okulary",   "szczeka",    "glowa",     "tulow",       "lewareka",
                           "leweramie", "lewadlon",   "praweramie", "prawareka",  "prawadlon",
                           "prawe udo", "prawa noga", "prawa stopa", "lewe udo",  "lewa noga",
                           "lewastopa"};
    rt::SkeletonPlayer player(*rig);
    for (const char* s : slots) {
        int slot = rig->slot_index(s);
        ASSERT_GE(slot, 0) << s;
        EXPECT_GE(rig->attachment_index(slot, s), 0) << s;
        player.set_attachment(s, s);
        EXPECT_EQ(player.attachment(s), s);
        // Every attachment names a sprite that the assets hold.
        const auto& a = rig->slots()[std::size_t(slot)].attachments[std::size_t(rig->attachment_index(slot, s))];
        EXPECT_NE(assets.find_sprite(a.sprite), nullptr) << a.sprite;
    }
    // A pose in the middle of the 0.7 s walk-in mix lies between standing and walking.
    player.set_mix("stoi", "idzie", 0.7);
    player.set_animation("stoi");
    player.advance(0.5);
    EXPECT_EQ(player.current_animation(), "stoi");
    player.set_animation("idzie");
    player.advance(0.35);
    EXPECT_TRUE(player.mixing());
    player.advance(0.4);
    EXPECT_FALSE(player.mixing());
}

}  // namespace
