// Every object type that the spawner tables, the zombie and the level rooms name is in the
// game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_types.h"
#include "support/shambler_game.h"
#include "support/test_game.h"
#include "worlds/spawners.h"

namespace {

std::vector<std::string> named_types() {
    std::vector<std::string> names = {
        // the zombie's
        "kolizjaobj", "spitobj", "gazobj3", "tarczaumobj",
        // the spawners' own: canal junk, decorations, the HUD buttons they keep present
        "beczkaobj", "nascienneobj", "aktywum", "menuobj", "umobj", "umobj2",
    };
    for (int w = 0; w < 4; ++w) {
        const auto& t = shambler::spawner_traits(w);
        for (const char* e : t.enemies) names.emplace_back(e);
        for (const auto& b : t.bosses) names.emplace_back(b.type);
        for (const auto& s : t.strips) names.emplace_back(s.type);
    }
    return names;
}

TEST(Registration, EveryNamedTypeIsInTheGame) {
    testing_support::TempDir dir;
    auto game = testing_support::make_shambler(dir.path());
    for (const std::string& name : named_types()) {
        EXPECT_NE(game->types().find(name), nullptr) << name << " is named but not registered";
    }
}

TEST(Registration, EveryLevelRoomPlacesKnownTypes) {
    testing_support::TempDir dir;
    auto game = testing_support::make_shambler(dir.path());
    for (int n = 1; n <= 24; ++n) {
        const auto* room = game->find_room("poziom" + std::to_string(n));
        ASSERT_NE(room, nullptr);
        for (const auto& p : room->placements)
            EXPECT_NE(game->types().find(p.type), nullptr) << p.type << " in poziom" << n;
    }
}

}  // namespace
