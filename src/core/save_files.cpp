// The save procedures. Only wczytaniestanu takes game state from "trevalo.sav"; the other
// writers load it only to replace their keys, and never write a partial map.
#include "core/save_files.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/zombie.h"
#include "platform/assets.h"
#include "platform/canvas.h"
#include "platform/ini_file.h"
#include "platform/storage.h"

namespace shambler {

namespace {

// The 21 level keys and the fields they hold, in the order of the map.
struct LevelKey {
    const char* key;
    double Global::*field;
};
constexpr LevelKey level_keys_head[] = {
    {"wirmpozk", &Global::wirmpoz},   {"skinhpozk", &Global::skinhpoz},
    {"muscspozk", &Global::muscspoz}, {"dnarpozk", &Global::dnarpoz},
    {"bloodcpozk", &Global::bloodcpoz}, {"adrenbpozk", &Global::adrenbpoz},
    {"defpozk", &Global::defpoz},
};
constexpr LevelKey level_keys_tail[] = {
    {"spitstr", &Global::spitstr},       {"spittimer", &Global::spittimer},
    {"basice", &Global::basice},         {"advance", &Global::advance},
    {"hardert", &Global::hardert},       {"jawstr", &Global::jawstr},
    {"biteupg", &Global::biteupg},       {"digestupg", &Global::digestupg},
    {"fastdigest", &Global::fastdigest}, {"digestacidup", &Global::digestacidup},
    {"polymert", &Global::polymert},     {"bactsymb", &Global::bactsymb},
    {"unstablem", &Global::unstablem},   {"nemezis", &Global::nemezis},
};

template <class F>
void each_level(F&& f) {
    for (const auto& k : level_keys_head) f(k);
    for (const auto& k : level_keys_tail) f(k);
}

// A stored real, or the default when the key is missing, holds a text or is not finite.
double real_or(const rt::ValueMap& m, const char* key, double dflt) {
    const rt::Value* v = m.find(key);
    if (!v || !rt::is_real(*v)) return dflt;
    double d = std::get<double>(*v);
    return std::isfinite(d) ? d : dflt;
}

// Deals with a save file that did not load: a damaged one is set aside by rename, so that
// writing the defaults never destroys it; one that cannot be read, or cannot be set aside,
// is held: the game runs on defaults without writing over it. Either way the screen says so.
void keep_unloadable(rt::Storage& st, const char* name, const char* aside, bool damaged,
                     const std::string& reason) {
    const std::string save = std::string("the save ") + name;
    if (damaged && st.set_aside(name, aside)) {
        st.notice(save + " is damaged (" + reason + "): kept as " + aside +
                  ", starting from defaults");
        return;
    }
    st.hold(name, save + " cannot be " + (damaged ? "set aside" : "read") + " (" + reason +
                      "): playing on defaults without saving over it");
}

void keep_unloadable(rt::Game& game, const rt::MapResult& r) {
    keep_unloadable(game.storage(), trevalo_sav, trevalo_bad, r.status == rt::MapStatus::damaged,
                    r.reason);
}

// A "sav.ini" that is damaged (too large, not a file) or cannot be read would read as missing
// and be replaced whole by the next write, taking the level flags and volumes with it.
void keep_unloadable_ini(rt::Storage& st) {
    rt::ReadResult r = st.read_file(sav_ini);
    if (r.status == rt::ReadStatus::damaged || r.status == rt::ReadStatus::unreadable)
        keep_unloadable(st, sav_ini, sav_ini_bad, r.status == rt::ReadStatus::damaged, r.reason);
}

zombieobj* the_zombie(rt::Game& game) {
    return static_cast<zombieobj*>(game.room().first(game.types().by_key(rt::type_key<zombieobj>())));
}

}  // namespace

rt::ValueMap default_map(double dnarpoz) {
    rt::ValueMap m;
    for (const auto& k : level_keys_head) m.set(k.key, 1.0);
    m.set("forsa", 0.0);
    for (const auto& k : level_keys_tail) m.set(k.key, 1.0);
    m.set("zielone", 0.0);
    m.set("czerwone", 1.0);
    m.set("poziom", 0.0);
    m.set("mnoznik", 0.0);
    m.set("ilosckasysav", 0.0);
    m.set("zyciesav", max_hp(dnarpoz));
    return m;
}

rt::ValueMap load_for_write(rt::Game& game) {
    auto r = game.storage().load_map(trevalo_sav);
    if (r.status == rt::MapStatus::ok) return r.map;
    if (r.status != rt::MapStatus::missing) keep_unloadable(game, r);
    return default_map(game.state<Global>().dnarpoz);
}

void domyslnyzapis(rt::Game& game) {
    game.storage().save_map(trevalo_sav, default_map(game.state<Global>().dnarpoz));
}

void pelnyzapis(rt::Game& game) {
    auto& g = game.state<Global>();
    rt::ValueMap m = load_for_write(game);
    each_level([&](const LevelKey& k) { m.set(k.key, g.*k.field); });
    m.set("forsa", g.pieniadze);
    m.set("ilosckasysav", g.pieniadze);
    m.set("zielone", g.genyziel);
    m.set("czerwone", g.genyczerw);
    m.set("poziom", g.nazwpok);
    if (auto* z = the_zombie(game)) m.set("mnoznik", z->sumaklik);
    m.set("zyciesav", g.life);
    g.poziom = g.nazwpok;
    game.storage().save_map(trevalo_sav, m);
}

void zapisgenow(rt::Game& game) {
    rt::ValueMap m = load_for_write(game);
    m.set("czerwone", game.state<Global>().genyczerw);
    game.storage().save_map(trevalo_sav, m);
}

void zapisresetu(rt::Game& game, double mus, double sfx) {
    auto& g = game.state<Global>();
    auto& st = game.storage();
    // The kept volumes are written even when there was no "sav.ini" to delete, so a reset
    // never turns them back to full.
    st.remove(sav_ini);
    rt::IniFile ini(st, sav_ini);
    ini.write_real("efekty", "sfx", sfx);
    ini.write_real("muzyka", "mus", mus);
    // A missing or damaged file cannot tell its genes; the live count stands in for them, so
    // the reset keeps the red genes either way.
    auto r = st.load_map(trevalo_sav);
    rt::Value genes = g.genyczerw;
    if (r.ok()) {
        if (const rt::Value* v = r.map.find("czerwone")) genes = *v;
    } else if (r.status != rt::MapStatus::missing) {
        keep_unloadable(game, r);
    }
    rt::ValueMap m = r.ok() ? r.map : default_map(g.dnarpoz);
    const rt::ValueMap reset = default_map(g.dnarpoz);
    for (const auto& [key, value] : reset.entries())
        if (key != "czerwone") m.set(key, value);
    m.set("czerwone", genes);
    st.save_map(trevalo_sav, m);
}

bool zapis_zniknal(rt::Game& game) {
    auto& st = game.storage();
    return !st.exists(trevalo_sav) && st.can_write(trevalo_sav);
}

void draw_save_notices(rt::Game& game, rt::Canvas& c) {
    const auto& notices = game.storage().notices();
    const rt::Font* font = game.assets().find_font("font0");
    if (notices.empty() || !font) return;
    std::string text;
    for (const auto& n : notices) text += (text.empty() ? "" : "\n") + n;
    const rt::TextStyle style{.font = font, .halign = rt::HAlign::centre,
                              .colour = rt::c_yellow, .width = rt::view_width - 40};
    double h = c.string_height(text, style);
    c.set_colour(rt::c_black);
    c.set_alpha(0.7);
    c.rect(0, 0, rt::view_width, h + 8);
    c.set_alpha(1);
    c.set_colour(rt::c_white);
    c.text(rt::view_width / 2.0, 4, text, style);
}

void wczytajglosnosc(rt::Game& game) {
    auto& g = game.state<Global>();
    g.mus = g.sfx = 1;
    if (!game.storage().exists(sav_ini)) return;
    rt::IniFile ini(game.storage(), sav_ini);
    // A hand-edited volume outside 0..1 would make emitters louder than full or negative.
    g.mus = std::clamp(ini.read_real("muzyka", "mus", 1), 0.0, 1.0);
    g.sfx = std::clamp(ini.read_real("efekty", "sfx", 1), 0.0, 1.0);
}

void wczytaniestanu(rt::Game& game) {
    auto& g = game.state<Global>();
    auto& st = game.storage();
    // 1. First values.
    g.pieniadze = 0;
    g.life = 0;
    g.produkcja = 0;
    g.genyczerw = 1;
    g.genyziel = 0;
    each_level([&](const LevelKey& k) { g.*k.field = 1; });
    g.poziom = 0.0;
    g.restart = 0;
    g.mnoznik = 0;
    g.iloschp = max_hp(g);
    g.colort1 = rt::make_colour(0, 54, 100);
    g.colort2 = rt::make_colour(42, 0, 100);
    g.barw1 = g.barw2 = g.barw3 = g.barw4 = 0;
    // 2. The current room.
    const std::string room = game.room_name();
    // 3. The restart flag.
    keep_unloadable_ini(st);
    // Only a 1 asks for a fresh start; a hand-edited 5 or -1 must not start the zombie dead.
    if (st.exists(sav_ini))
        g.restart = rt::IniFile(st, sav_ini).read_real("status", "reset", 0) == 1 ? 1 : 0;
    zombieobj* z = the_zombie(game);
    // 4. The saved state.
    auto r = st.load_map(trevalo_sav);
    if (r.status != rt::MapStatus::ok && r.status != rt::MapStatus::missing) keep_unloadable(game, r);
    if (r.ok()) {
        const rt::ValueMap& m = r.map;
        each_level([&](const LevelKey& k) { g.*k.field = real_or(m, k.key, 1); });
        g.pieniadze = real_or(m, "forsa", 0);
        const rt::Value* saved = m.find("poziom");
        g.poziom = saved && !rt::is_real(*saved) ? *saved : rt::Value(0.0);
        g.genyziel = real_or(m, "zielone", 0);
        g.genyczerw = real_or(m, "czerwone", 1);
        if (g.restart == 0) {
            g.mnoznik = real_or(m, "mnoznik", 0);
            g.iloschp = real_or(m, "zyciesav", max_hp(g));
            if (z) z->sumaklik = g.mnoznik;
            g.life = g.iloschp;
        }
        st.save_map(trevalo_sav, m);
    } else {
        domyslnyzapis(game);
        g.life = max_hp(g);
    }
    // 5. Spit damage from the loaded level.
    g.spitdmg = 70 + 10 * g.spitstr * g.spitstr;
    // 6. A fresh start unless this room holds the last save and no restart was asked for.
    bool this_room = !rt::is_real(g.poziom) && std::get<std::string>(g.poziom) == room;
    if (g.restart == 1 || !this_room) {
        g.life = max_hp(g);
        g.pieniadze = 0;
        if (z) z->sumaklik = 0;
        rt::IniFile(st, sav_ini).write_real("status", "reset", 0);
    }
}

}  // namespace shambler
