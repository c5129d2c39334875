// The skill nodes' prices and the texts of their cards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/global.h"
#include "upgrades/skill_trees.h"

namespace {

using namespace shambler;

// Searches both trees in order and returns the first row whose object name matches. An unknown
// name throws, so a misspelt node fails its test instead of yielding some other row's numbers.
const NodeRow& node(const std::string& name) {
    for (int tree = 0; tree < 2; ++tree)
        for (const NodeRow& r : tree_nodes(tree))
            if (name == r.object) return r;
    throw std::runtime_error("no node " + name);
}

// Each call starts from a fresh Global, so levels set by one case never leak into the next. The
// row's level is a pointer to member, which lets this set any node's level without knowing its
// field.
double price_at(const std::string& name, double level) {
    Global g;
    g.*node(name).level = level;
    return node_price(node(name), g);
}

struct PriceCase {
    const char* node;
    double level, price;
    const char* shown;
};

TEST(SkillNodes, PricesAndTheirCardTexts) {
    // From a thousand up the text is cut, not rounded: 38.5 squared is 1482.25, whose quotient
    // 1.48225 keeps "1.4", and 15876 keeps "15." with its dot. Smaller prices are rounded to two
    // decimals, or shown bare when whole.
    const PriceCase cases[] = {
        {"wirmobj", 1, 110.25, "110.25"},
        {"skinhobj", 1, 256, "256"},
        {"muscsobj", 1, 506.25, "506.25"},
        {"dnarobj", 1, 900, "900"},
        {"bloodcobj", 1, 38.5 * 38.5, "1.4K"},
        {"spitstrobj", 1, std::sqrt(15.5) + 36, "39.94"},
        {"spittimerobj", 1, 82.5 * 82.5, "6.8K"},
        {"basiceatobj", 1, 1.5376, "1.54"},
        {"advanceeatobj", 1, 156.25, "156.25"},
        {"hardertobj", 1, 15876, "15.K"},
        {"jawstrobj", 1, 1.6129e6, "1.6M"},
        {"nemezisobj", 1, 1.8496e22, "18.Sx"},
        {"wirmobj", 2, 495308.61, "495K"},
        {"spitstrobj", 2, 159.5, "159.50"},
        {"basiceatobj", 2, 50.0633, "50.06"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " at level " + std::to_string(int(c.level)));
        double p = price_at(c.node, c.level);
        // The tolerance is a share of the price, since the cases run from about 1.5 to 1.8e22:
        // 110.25 may be off by about 0.001.
        EXPECT_NEAR(p, c.price, c.price * 1e-5);
        EXPECT_EQ(card_text(p), c.shown);
    }
}

TEST(SkillNodes, EveryNodeAtLevelOneAsksItsConstantsSquared) {
    for (const NodeRow& r : tree_nodes(0)) {
        if (r.kind != PriceKind::ciala) continue;
        EXPECT_DOUBLE_EQ(price_at(r.object, 1), (r.a * r.b) * (r.a * r.b)) << r.object;
    }
    // Each slot costs a hundred times the one before: a constant of 1.25 in slot 1 gives 1.5625 *
    // 100 = 156.25. The tolerance grows by the same factor.
    for (const NodeRow& r : tree_nodes(1))
        EXPECT_NEAR(price_at(r.object, 1), r.a * r.a * std::pow(100.0, r.slot),
                    1e-9 * std::pow(100.0, r.slot))
            << r.object;
    // The loops above would pass on an empty tree, so the sizes are checked too.
    EXPECT_EQ(tree_nodes(0).size(), 7u);
    EXPECT_EQ(tree_nodes(1).size(), 12u);
}

TEST(SkillNodes, ProductionLinesAtLevelTwo) {
    // Level 1 yields nothing yet. At level 2 the amount is 0.2 times ten to the second argument,
    // so 4 gives 2000 and 11 gives 2e10.
    EXPECT_EQ(card_text(umprod_of(1, 0)), "0");
    EXPECT_EQ(card_text(umprod_of(2, 0)), "0.20");
    EXPECT_EQ(card_text(umprod_of(2, 1)), "2");
    EXPECT_EQ(card_text(umprod_of(2, 4)), "2K");
    EXPECT_EQ(card_text(umprod_of(2, 11)), "20B");
}

TEST(SkillNodes, EffectLinesAtLevelOne) {
    // Compared exactly, spaces included, and the spacing differs from node to node.
    EXPECT_EQ(node("skinhobj").effect(1), "  Current 2%    Next  4%");
    EXPECT_EQ(node("dnarobj").effect(1), "  Current 110  Next  120");
    EXPECT_EQ(node("bloodcobj").effect(1), "  Current 1/0.10    Next 2/0.20");
    EXPECT_EQ(node("spitstrobj").effect(1), "  Current 80  Next  110");
    EXPECT_EQ(node("spittimerobj").effect(1), "Current 7.67      Next 7.33");
}

TEST(SkillNodes, CardNumbersKeepThreeCharactersOfTheQuotient) {
    EXPECT_EQ(card_text(169.48e6), "169M");
    EXPECT_EQ(card_text(5e31), "500Oc");
    EXPECT_EQ(card_text(999.5), "999.50");
}

// Level 24 leaves no cooldown, the spit ready at once: the node sells it and no level after,
// and its card never shows less than 0.
TEST(SkillNodes, SpitCooldownSellsLevelTwentyFourAndNoMore) {
    EXPECT_TRUE(std::isfinite(price_at("spittimerobj", 22)));
    EXPECT_TRUE(std::isfinite(price_at("spittimerobj", 23)));
    // The price at a level pays for the next one, so level 23 still has a finite price and 24 an
    // infinite one.
    EXPECT_TRUE(std::isinf(price_at("spittimerobj", 24)));
    EXPECT_EQ(node("spittimerobj").effect(22), "Current 0.67      Next 0.33");
    EXPECT_EQ(node("spittimerobj").effect(23), "Current 0.33      Next 0");
    EXPECT_EQ(node("spittimerobj").effect(24), "Current 0      Next 0");
    // The cooldown follows 8 - level / 3, which would be -2 here without the floor at 0.
    EXPECT_EQ(node("spittimerobj").effect(30), "Current 0      Next 0");
}

}  // namespace
