// The tutorial: a picture of the level screen, the page's rings on one control and its text.
#include "frontend/tutorial.h"

#include <algorithm>

#include "core/umsterownik.h"
#include "frontend/menu.h"
#include "platform/whole.h"

namespace shambler {

// The pages' texts are the game's own, spelling included.
const TutorialPage tutorial_pages[12] = {
    {.x = 763, .y = 370, .s = 0.185,
     .text = " Tap this button to move forvard and start gathering brains."},
    {.x = 189, .y = 328, .s = 0.285,
     .text = "Use this buttons to move up and down to avoid enemies, bullets and obstacles."},
    {.x = 253, .y = 438, .s = 0.185,
     .text = "Abilities skill tree, here you can buy more hp upgrade, faster movement and "
             "other usefull thing."},
    {.x = 706, .y = 438, .s = 0.185,
     .text = "Production tree, here you can buy production upgrades that gives you more "
             "brains with every click."},
    {.x = 776, .y = 265, .s = 0.185,
     .text = "Your spit attack, it has cooldown and damage power and it can be upgraded in "
             "first skill tree."},
    {.x = 779, .y = 188, .s = 0.185,
     .text = "Options button, game load, restart and back to level room."},
    {.x = 489, .y = 445, .s = 0.185,
     .text = "Your HP, when it drops to 0 your player cannot move or gather brains, when it "
             "happens every tap will heal your player until it gets full hp."},
    {.x = 318, .y = 131, .s = 0.185,
     .text = "Your current harvested brains, when you loose your hp you also drops all your "
             "brains ."},
    {.x = 644, .y = 131, .s = 0.185,
     .text = "Your current brains production, every click will acumulate production. It has "
             "cooldown, when click is not registered it will drops to 0 ."},
    {.x = 189, .y = 188, .s = 0.185,
     .text = "Special abilities for special currency. Currency is genes and you can gather "
             "them from enemies"},
    {.x = 189, .y = 188, .s = 0.185,
     .text = "There are 4 special abilities, Boost that gives huge production multiplier. "
             "Shield, for short time you are immune to damage.  "},
    {.x = 189, .y = 188, .s = 0.185,
     .text = " Explosion, that kill every enemy.. Regeneration: for short time heals you.  "},
};

namespace {


// One navigation button of the tutorial: the type name to create and the room position where it
// stands.
struct TutorialButton {
    const char* name;
    double x, y;
};
constexpr TutorialButton tutorial_buttons[] = {
    {.name = "prevobj", .x = 100, .y = 470},
    {.name = "nextobj", .x = 860, .y = 470},
    {.name = "backobj", .x = 480, .y = 500},
};

}  // namespace

void tutorialster::create() {
    // The page number lives in the global record, not in this object, so it outlasts the room.
    // Zeroing it here makes each visit open on the first page.
    global.tutlicz = 0;
    colkol = 0;
    liczswcol.fill(0);
    colswitch.fill(0);
    ring = {};
}

void tutorialster::step() {
    ring.advance();
    // colkol, colswitch and liczswcol carry the colour pulse from one step to the next, which is
    // why they are members zeroed in create and not locals.
    if (paused()) pulsbarw(global, colkol, colswitch, liczswcol);
    // This runs on every step, not once in create, so it relies on create_once to leave a button
    // that already stands alone.
    for (const TutorialButton& b : tutorial_buttons) create_once(game(), b.name, b.x, b.y, -10001);
}

void tutorialster::draw() {
    auto& c = canvas();
    // The picture is drawn first, so that the rings and the text lie over it.
    c.sprite(spr("tutorialsprite"), 0, 480, 280, 0.7, 0.7, 0, rt::c_white, 0.6);
    // tutlicz is a double that other code can change, so the index is clamped to the twelve
    // entries: 12 shows page 11 again and -1 shows page 0. Only the local index is limited;
    // tutlicz itself keeps its value. A change in the number of pages must change the 11 too.
    int page = std::clamp(rt::to_int(global.tutlicz), 0, 11);
    const TutorialPage& p = tutorial_pages[page];
    ring.draw_three(c, spr("postanim"), p.x, p.y, p.s, rt::c_lime);
    c.text(480, 4, p.text,
           {.font = global.fontalt1, .halign = rt::HAlign::centre, .colour = rt::c_yellow,
            .gradient = rt::c_lime, .xscale = 0.7, .yscale = 0.7, .width = 1380, .sep = 50});
}

// The ring adds its own fields before colkol. The page is not among them, since it belongs to the
// global record.
void tutorialster::describe(rt::Fields& f) {
    ring.describe(f);
    f("colkol", colkol);
}

void register_tutorial(rt::TypeRegistry& t) { t.add<tutorialster>("tutorialster"); }

}  // namespace shambler
