// `global`: the game-wide state record that outlives rooms. Every object reaches it as
// `global`; its fields keep the game's own names so code and design read side by side.
#pragma once
#include <array>
#include <string>

#include "platform/audio.h"
#include "platform/font.h"
#include "platform/game.h"
#include "platform/skeleton.h"

namespace shambler {

struct Global : rt::GameState {
    // Pause, lanes, enemy budget, checkpoint
    double pause = 0;         // 1 freezes play
    double pozycja = 1;       // the zombie's lane: 0, 1, 2 from the top
    double przeciwnicy = 0;   // enemy budget count
    double zapis = 0;         // a checkpoint is due
    double pedswiata = 0;     // the zombie's momentum at the start of this step
    double beczka = 0;        // canal junk afloat in the Sewers
    std::string nazwpok;      // the name of the current level room

    // Economy and health
    double pieniadze = 0;     // brains
    double produkcja = 0;     // brains per tap
    double life = 0;          // health
    double stalaz = 0;        // HUD health bar pixels per HP
    double kliknietyz = 0;    // an alive tap is held
    double iloschp = 110;     // saved health, restored by a load
    double mnoznik = 0;       // saved momentum, restored by a load
    double restart = 0;       // the next room start is fresh

    // Upgrade levels: PRODUCTION
    double basice = 1, advance = 1, hardert = 1, jawstr = 1, biteupg = 1, digestupg = 1,
           fastdigest = 1, digestacidup = 1, polymert = 1, bactsymb = 1, unstablem = 1,
           nemezis = 1;
    // Upgrade levels: ABILITIES
    double wirmpoz = 1, skinhpoz = 1, muscspoz = 1, dnarpoz = 1, bloodcpoz = 1, adrenbpoz = 1,
           defpoz = 1, spitstr = 1, spittimer = 1;
    double spitdmg = 80;      // health one spit takes from a boss

    // Currencies and the last save
    double genyziel = 0;      // green genes (stored only)
    double genyczerw = 1;     // red genes
    rt::Value poziom = 0.0;   // the room of the last full save, or 0

    // Abilities
    double boost = 0, tarczaum = 0, regenerum = 0, wybuchum = 0;

    // Menus: level flags, volumes, colour pulse, card colours
    std::array<double, 25> uk{};  // uk[1] .. uk[24]
    double mus = 1, sfx = 1;
    double barw1 = 0, barw2 = 0, barw3 = 0, barw4 = 0;
    double colort1 = rt::make_colour(0, 54, 100), colort2 = rt::make_colour(42, 0, 100);
    double tutlicz = 0;       // the tutorial page shown, 0 to 11
    rt::Emitter menu_music;   // the run's one menu-music emitter, kept across rooms
    double przes1 = 10, przes2 = -50, przes3 = -20, przes4 = -20;  // skill-card text offsets

    // The two sprite fonts, made by punktacjaster
    const rt::Font* fontalt1 = nullptr;
    const rt::Font* fontalt2 = nullptr;

    // What the fonts and the zombie's figure are made of; built once, kept across rooms.
    std::unique_ptr<rt::Font> fonts_made[2];
    std::unique_ptr<rt::Rig> zombie_rig;

    void describe(rt::Fields& f) override;
};

/// The zombie's maximum health for a DNA level.
inline double max_hp(double dnarpoz) { return 10 * dnarpoz + 100; }
inline double max_hp(const Global& g) { return max_hp(g.dnarpoz); }

/// The world speed for momentum m (`predkoscswiata`): m itself up to 12, 13 above.
inline double predkoscswiata(double m) { return m <= 12 ? m : 13; }

/// The zombie's rig, loaded on first use.
const rt::Rig& zombie_rig(rt::Game& game);

}  // namespace shambler
