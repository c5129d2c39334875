/*
 * Loads the zombie's rig on demand and gives the global state's fields their names for
 * `rt::Fields`. The rig is kept in the `Global` record rather than in an object of a room, so one
 * load serves later callers too.
 */
#include "core/global.h"

#include "platform/assets.h"

namespace shambler {

const rt::Rig& zombie_rig(rt::Game& game) {
    auto& g = game.state<Global>();
    // The returned reference points into this record, so it is good only as long as the record
    // holds the rig.
    if (!g.zombie_rig) g.zombie_rig = rt::Rig::load(game.assets().rig_path("zombie"));
    return *g.zombie_rig;
}

// A new field needs its own line here. The emitter, the fonts and the rig are left out.
void Global::describe(rt::Fields& f) {
    f("pause", pause);
    f("pozycja", pozycja);
    f("przeciwnicy", przeciwnicy);
    f("zapis", zapis);
    f("pedswiata", pedswiata);
    f("beczka", beczka);
    f("nazwpok", nazwpok);
    f("pieniadze", pieniadze);
    f("produkcja", produkcja);
    f("life", life);
    f("stalaz", stalaz);
    f("kliknietyz", kliknietyz);
    f("iloschp", iloschp);
    f("mnoznik", mnoznik);
    f("restart", restart);
    f("basice", basice);
    f("advance", advance);
    f("hardert", hardert);
    f("jawstr", jawstr);
    f("biteupg", biteupg);
    f("digestupg", digestupg);
    f("fastdigest", fastdigest);
    f("digestacidup", digestacidup);
    f("polymert", polymert);
    f("bactsymb", bactsymb);
    f("unstablem", unstablem);
    f("nemezis", nemezis);
    f("wirmpoz", wirmpoz);
    f("skinhpoz", skinhpoz);
    f("muscspoz", muscspoz);
    f("dnarpoz", dnarpoz);
    f("bloodcpoz", bloodcpoz);
    f("adrenbpoz", adrenbpoz);
    f("defpoz", defpoz);
    f("spitstr", spitstr);
    f("spittimer", spittimer);
    f("spitdmg", spitdmg);
    f("genyziel", genyziel);
    f("genyczerw", genyczerw);
    f("poziom", poziom);
    f("boost", boost);
    f("tarczaum", tarczaum);
    f("regenerum", regenerum);
    f("wybuchum", wybuchum);
    // Index 0 is skipped: "uk1" names uk[1], and the loop ends at uk[24], the last of 25 elements.
    for (int i = 1; i <= 24; ++i) f("uk" + std::to_string(i), uk[std::size_t(i)]);
    f("mus", mus);
    f("sfx", sfx);
    f("barw1", barw1);
    f("barw2", barw2);
    f("barw3", barw3);
    f("barw4", barw4);
    f("colort1", colort1);
    f("tutlicz", tutlicz);
    f("colort2", colort2);
    f("przes1", przes1);
    f("przes2", przes2);
    f("przes3", przes3);
    f("przes4", przes4);
}

}  // namespace shambler
