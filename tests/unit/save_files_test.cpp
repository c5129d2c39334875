// The two save files: the room-start table, the full save, the gene write, the progress
// reset, and what a damaged or hand-edited file does.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/feedback.h"
#include "core/global.h"
#include "core/save_files.h"
#include "core/zombie.h"
#include "game_types.h"
#include "platform/canvas.h"
#include "platform/ini_file.h"
#include "platform/storage.h"
#include "support/shambler_game.h"
#include "support/test_game.h"

namespace {

using namespace shambler;

// The texts on screen after one step (the save folder's notices among them).
std::vector<std::string> screen_texts(rt::Game& game) {
    // Recording must be on before the step, since the texts are collected while that step draws.
    // Each call moves the game on by one step.
    game.canvas()->set_text_record(true);
    game.step();
    return game.canvas()->texts_drawn();
}

// Matches any part of a text, so a caller can leave out wording that varies. Two checks in a row
// look at two successive frames, so a notice tested twice has to stay on screen for both.
bool shows(rt::Game& game, const std::string& part) {
    for (const auto& t : screen_texts(game))
        if (t.find(part) != std::string::npos) return true;
    return false;
}

// Members are destroyed in reverse order, so the game goes before the temporary folder it works
// in. Keep dir declared above game.
struct Saves : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<rt::Game> game;
    // Some tests call this again inside a loop to get a new game on the same folder. The files of
    // the round before are still there, so each round must overwrite or delete what it depends on.
    void SetUp() override {
        game.reset();  // one game at a time holds the save folder
        game = testing_support::make_shambler(dir.path());
    }
    Global& g() { return game->state<Global>(); }
    // Reads the file anew on each call, so it shows what is stored and not the live globals. The
    // result is a temporary: a pointer from find() is good only within the same expression unless
    // the map is first kept in a variable.
    rt::ValueMap map() { return game->storage().load_map(trevalo_sav).map; }
    // Looks the instance up on every call, so after a room start it gives the one in the current
    // room. The result is dereferenced unchecked, so the room must hold a zombieobj.
    zombieobj& zombie() {
        return *static_cast<zombieobj*>(game->room().first(game->types().get("zombieobj")));
    }
    // A full save in `room` with the given health, brains and momentum.
    void save_in(const std::string& room, double life, double brains, double momentum) {
        // The room start comes first because it sets life, brains and momentum itself; values
        // assigned before it would be lost. The full save then stores nazwpok under the key
        // "poziom", which later decides whether a room start restores.
        game->start_room(room);
        g().nazwpok = room;
        g().life = life;
        g().pieniadze = brains;
        // Differs from the default level of 1, so a test can tell a level read from the file from
        // a default.
        g().muscspoz = 4;
        zombie().sumaklik = momentum;
        pelnyzapis(*game);
    }
};

TEST_F(Saves, FirstLaunchWritesTheTwentyEightDefaultKeys) {
    game->start_room("poziom1");
    auto m = map();
    EXPECT_EQ(m.size(), 28u);
    EXPECT_EQ(m.entries().front().first, "wirmpozk");
    EXPECT_EQ(m.entries().back().first, "zyciesav");
    // The type carries meaning: "poziom" is a number until a full save puts a room name there as a
    // string. A number therefore matches no room, and nothing is restored.
    EXPECT_TRUE(rt::is_real(*m.find("poziom")));
    EXPECT_EQ(m.get_real("zyciesav", 0), 110);
}

TEST_F(Saves, RoomStartRestoresOnlyTheSavedRoomWithoutARestart) {
    struct Case {
        const char* saved_in;
        const char* started;
        double restart_flag;
        bool restored;
    };
    const Case cases[] = {
        {"poziom5", "poziom5", 0, true},   // "Load Last"
        {"poziom5", "poziom6", 0, false},  // another level: fresh, the levels stay
        {"poziom5", "poziom5", 1, false},  // "Restart": fresh, and the flag goes back to 0
    };
    for (const auto& c : cases) {
        // A new game drops the live globals of the previous case, so the values checked below
        // can't be left over in memory.
        SetUp();
        save_in(c.saved_in, 60, 1234, 7);
        // Written after save_in, because the room start inside save_in sets the flag back to 0. In
        // the other order the "Restart" case would run with 0 and restore 60 instead of 110.
        rt::IniFile(game->storage(), sav_ini).write_real("status", "reset", c.restart_flag);
        game->start_room(c.started);
        SCOPED_TRACE(std::string(c.saved_in) + " -> " + c.started);
        EXPECT_EQ(g().muscspoz, 4);  // levels always come from the file
        EXPECT_EQ(g().life, c.restored ? 60 : 110);
        EXPECT_EQ(g().pieniadze, c.restored ? 1234 : 0);
        EXPECT_EQ(zombie().sumaklik, c.restored ? 7 : 0);
        // The fallback of -1 tells a stored 0 from a missing key.
        EXPECT_EQ(rt::IniFile(game->storage(), sav_ini).read_real("status", "reset", -1), 0);
        // Starting a room doesn't change which room is saved: after poziom5 is saved and poziom6
        // started, this still says poziom5. std::get throws if the value is a number, which also
        // fails the test.
        EXPECT_EQ(std::get<std::string>(g().poziom), c.saved_in);
    }
}

TEST_F(Saves, TheGeneWriteChangesOnlyTheRedGenes) {
    save_in("poziom3", 80, 99, 2);
    auto before = map();
    g().genyczerw = 5;
    g().pieniadze = 1;  // live state that the gene write must not store
    zapisgenow(*game);
    auto after = map();
    // Equal sizes, together with every old key being matched below, rule out an added key as well
    // as a changed one.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [key, value] : before.entries())
        if (key != "czerwone") {
            EXPECT_EQ(*after.find(key), value) << key;
        }
    EXPECT_EQ(after.get_real("czerwone", 0), 5);
}

TEST_F(Saves, ProgressResetKeepsTheRedGenesAndTheVolumes) {
    save_in("poziom9", 80, 99, 2);
    g().genyczerw = 9;
    // After this the live and the stored gene count are both 9, so the check after the reset holds
    // whichever of the two the reset keeps.
    zapisgenow(*game);
    rt::IniFile ini(game->storage(), sav_ini);
    // The section "poziom" in sav.ini is separate from the key "poziom" in the map. The reset must
    // clear this one as well, which the key_exists check below covers.
    ini.write_real("poziom", "poziom1", 1);
    g().dnarpoz = 2;
    // 0.5 and 0.25 have exact binary forms, so they can be compared with EXPECT_EQ after a trip
    // through text.
    zapisresetu(*game, 0.5, 0.25);
    auto m = map();
    EXPECT_EQ(m.size(), 28u);
    EXPECT_EQ(m.get_real("czerwone", 0), 9);
    EXPECT_EQ(m.get_real("muscspozk", 0), 1);
    // The reset stores 120 where the first launch stores 110. The number isn't used at the next
    // start, because "poziom" is a real again and no room is restored.
    EXPECT_EQ(m.get_real("zyciesav", 0), 120);
    EXPECT_TRUE(rt::is_real(*m.find("poziom")));
    EXPECT_FALSE(ini.key_exists("poziom", "poziom1"));
    EXPECT_FALSE(ini.section_exists("status"));
    EXPECT_EQ(ini.read_real("muzyka", "mus", -1), 0.5);
    EXPECT_EQ(ini.read_real("efekty", "sfx", -1), 0.25);
    // This is the room saved with life 80. Getting 110 shows that neither the old 80 nor the
    // stored 120 is restored once the saved room is forgotten.
    game->start_room("poziom9");
    EXPECT_EQ(g().life, 110);
}

TEST_F(Saves, ADamagedMapIsKeptAsideAndNeverOverwrittenInPlace) {
    // The header is right but the value isn't a number. One bad line condemns the whole map: the
    // file is set aside byte for byte and a full set of 28 defaults takes its place.
    game->storage().write_atomic(trevalo_sav, "SHMAP 1\nforsa R garbage\n");
    game->start_room("poziom1");
    EXPECT_TRUE(game->storage().exists(trevalo_bad));
    EXPECT_EQ(*game->storage().read(trevalo_bad), "SHMAP 1\nforsa R garbage\n");
    EXPECT_EQ(map().size(), 28u);
    EXPECT_EQ(g().life, 110);
    EXPECT_TRUE(shows(*game, "the save trevalo.sav is damaged"));
    EXPECT_TRUE(shows(*game, "kept as trevalo.sav.bad"));
}

TEST_F(Saves, WritersOnAMissingOrDamagedFileStartFromTheDefaults) {
    game->start_room("poziom2");
    // Removed while the room is running, so the gene write itself meets the missing file, with no
    // room start in between to put the defaults back.
    game->storage().remove(trevalo_sav);
    g().genyczerw = 3;
    zapisgenow(*game);
    EXPECT_EQ(map().size(), 28u);
    EXPECT_EQ(map().get_real("czerwone", 0), 3);
    // Here the full save is the first to meet the damage. It must still write all 28 keys and not
    // just those it could recover.
    game->storage().write_atomic(trevalo_sav, "not a map");
    g().nazwpok = "poziom2";
    pelnyzapis(*game);
    EXPECT_EQ(map().size(), 28u);
    EXPECT_EQ(std::get<std::string>(*map().find("poziom")), "poziom2");
}

TEST_F(Saves, KeysOfTheWrongTypeOrNotFiniteReadAsTheirDefaults) {
    // Four faults in one file that is otherwise a proper map: a string where a number belongs, a
    // NaN, an infinity and a missing key. They are handled key by key, so one bad value doesn't
    // cost the others.
    rt::ValueMap m = default_map(1);
    m.set("muscspozk", std::string("fast"));
    m.set("forsa", std::nan(""));
    m.set("czerwone", 1.0 / 0.0);
    m.erase("spitstr");
    game->storage().save_map(trevalo_sav, m);
    game->start_room("poziom1");
    EXPECT_EQ(g().muscspoz, 1);
    EXPECT_EQ(g().genyczerw, 1);
    EXPECT_EQ(g().spitstr, 1);
    EXPECT_EQ(g().spitdmg, 80);
}

TEST(ShortNumbers, SuffixesAndNumberText) {
    struct Case {
        double value;
        const char* text;
    };
    // Whole results have no decimals and others have two, so 1500 / 1000 = 1.5 gives "1.50K" and
    // 0.095 rounds to "0.10". Oc is the last suffix, so 2.5e30 / 1e27 stays "2500Oc". Negative
    // numbers aren't shortened.
    const Case cases[] = {
        {999, "999"},       {1000, "1K"},        {1500, "1.50K"},   {12, "12"},
        {1.5, "1.50"},      {0.1, "0.10"},       {0.095, "0.10"},   {0.05, "0.05"},
        {2e6, "2M"},        {3.25e9, "3.25B"},   {1e12, "1T"},      {4e15, "4Qa"},
        {5e18, "5Qi"},      {6e21, "6Sx"},       {7e24, "7Sp"},     {1e27, "1Oc"},
        {2.5e30, "2500Oc"}, {-5000, "-5000"},    {0, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(short_text(c.value), c.text) << c.value;
}

}  // namespace

namespace {

TEST_F(Saves, ADamagedSavIniNeverStopsTheGameAndVolumesStayInRange) {
    struct Case {
        const char* text;
        double mus, sfx, restart;
    };
    // Volumes are clamped to 0..1, so 7 becomes 1 and -3 becomes 0. Text that isn't a number, an
    // empty value or a missing key gives 1 for a volume and 0 for the restart flag.
    const Case cases[] = {
        {"[muzyka]\nmus=0.5\n[efekty]\nsfx=0.25\n", 0.5, 0.25, 0},
        {"[muzyka]\nmus=7\n[efekty]\nsfx=-3\n", 1, 0, 0},
        {"[muzyka]\nmus=loud\n[efekty]\nsfx=\n[status]\nreset=yes\n", 1, 1, 0},
        {"\x89PNG garbage \x01\x02\n[[[\n=\n", 1, 1, 0},
        {"[status]\nreset=1\n", 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        game->storage().write_atomic(sav_ini, c.text);
        // Volumes have a loader of their own, separate from the room start, so both readers are
        // run on each damaged text.
        wczytajglosnosc(*game);
        EXPECT_EQ(g().mus, c.mus);
        EXPECT_EQ(g().sfx, c.sfx);
        game->start_room("poziom1");
        // The global keeps the flag that this start found, while the file is already back at 0. In
        // the last case that means 1 here and 0 in the check below.
        EXPECT_EQ(g().restart, c.restart);
        EXPECT_EQ(g().life, 110);
        EXPECT_EQ(rt::IniFile(game->storage(), sav_ini).read_real("status", "reset", -1), 0);
    }
}

TEST_F(Saves, ASecondCopyOnTheFolderNeitherDamagesTheFirstNorSavesSilently) {
    save_in("poziom3", 60, 1234, 7);
    // The raw bytes are kept, so the later comparison catches any rewrite that changes the file,
    // even one that still loads.
    const std::string saved = *game->storage().read(trevalo_sav);
    testing::internal::CaptureStderr();
    auto second = testing_support::make_shambler(dir.path());
    second->start_room("poziom3");  // restores from the first copy's save
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(second->state<Global>().life, 60);
    EXPECT_NE(err.find("another copy"), std::string::npos) << err;
    EXPECT_TRUE(shows(*second, "another copy of the game"));
    // Its saves go nowhere, and the first copy's files stay whole.
    second->state<Global>().nazwpok = "poziom3";
    // A health that differs from the saved 60, so a write that got through would change the file.
    // The full save, the gene write and a room start are then tried in turn.
    second->state<Global>().life = 5;
    pelnyzapis(*second);
    zapisgenow(*second);
    second->start_room("poziom4");
    EXPECT_EQ(*game->storage().read(trevalo_sav), saved);
    EXPECT_FALSE(shows(*game, "another copy"));
    // The second copy closes first, to show that its going away doesn't take the folder from the
    // first.
    second.reset();
    save_in("poziom3", 70, 1, 1);  // the first copy still saves
    EXPECT_EQ(map().get_real("zyciesav", 0), 70);
}

TEST_F(Saves, ASaveThatCannotBeReadIsNeverReplacedByDefaults) {
    save_in("poziom3", 60, 1234, 7);
    const std::string saved = *game->storage().read(trevalo_sav);
    // The hook makes reads fail while the file stays intact on disk. The game can't know what the
    // file holds, so every writer has to leave it alone instead of building a new map from
    // defaults.
    game->storage().before_read = [](std::string_view) { return false; };  // as an I/O error would
    testing::internal::CaptureStderr();
    game->start_room("poziom3");
    EXPECT_EQ(g().life, 110);  // on defaults
    g().nazwpok = "poziom3";
    pelnyzapis(*game);
    zapisgenow(*game);
    zapisresetu(*game, 1, 1);
    for (int i = 0; i < 5; ++i) game->step();
    EXPECT_TRUE(shows(*game, "cannot be read"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot be read"), std::string::npos) << err;
    // Must be cleared before the comparison, since that read would otherwise be refused as well.
    game->storage().before_read = nullptr;
    EXPECT_EQ(*game->storage().read(trevalo_sav), saved);
    // Unreadable is not the same as damaged: the file may read well later, so it isn't set aside.
    EXPECT_FALSE(game->storage().exists(trevalo_bad));
}

TEST_F(Saves, DamagedOrOddSavesAreSetAsideBeforeTheDefaultsAreWritten) {
    namespace fs = std::filesystem;
    const fs::path sav = game->storage().path(trevalo_sav);
    const fs::path bad = game->storage().path(trevalo_bad);
    testing::internal::CaptureStderr();
    // A FIFO is damaged: found without waiting on it, moved aside by rename.
    ASSERT_EQ(::mkfifo(sav.c_str(), 0644), 0);
    game->start_room("poziom1");
    // Still a FIFO under the new name, so it was renamed and not copied; copying would have meant
    // opening it.
    EXPECT_TRUE(fs::is_fifo(bad));
    EXPECT_EQ(map().size(), 28u);
    EXPECT_EQ(g().life, 110);

    // A damaged save that cannot be set aside is left as it is, and the game says so.
    fs::remove(bad);
    // A folder with something in it can't be replaced by renaming a file onto it, so setting the
    // save aside has to fail.
    fs::create_directories(bad / "in the way");
    game->storage().write_atomic(trevalo_sav, "SHMAP 1\nforsa R garbage\n");
    game->start_room("poziom1");
    for (int i = 0; i < 3; ++i) game->step();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(*game->storage().read(trevalo_sav), "SHMAP 1\nforsa R garbage\n");
    EXPECT_TRUE(shows(*game, "cannot be set aside"));
    EXPECT_NE(err.find("cannot be set aside"), std::string::npos) << err;
}

TEST_F(Saves, AFolderThatCannotBeWrittenIsShownAndTheZombieStaysMortal) {
    // A plain file at that path can't be used as a folder. The path also differs from that of the
    // fixture's game, so this isn't the case of two copies sharing one folder.
    std::ofstream(dir.path() / "blocked") << "a file where the folder should be";
    testing::internal::CaptureStderr();
    auto blocked = testing_support::make_shambler(dir.path() / "blocked");
    blocked->start_room("poziom1");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot use the save folder"), std::string::npos) << err;
    EXPECT_TRUE(shows(*blocked, "cannot use the save folder"));
    // Without a save folder the vanished-save rule cannot refill health every step.
    auto& gl = blocked->state<Global>();
    gl.life = 50;
    blocked->step();
    // An upper bound instead of exactly 50 leaves the step free to change health in its own way;
    // only a refill to 110 fails.
    EXPECT_LT(gl.life, 110);
}

TEST_F(Saves, OnlyAResetFlagOfOneStartsAfresh) {
    // None of these is 1, though all are nonzero, so testing the flag for truth would wrongly
    // start afresh.
    for (double flag : {5.0, -1.0, 0.5, 2.0}) {
        SCOPED_TRACE(flag);
        SetUp();
        save_in("poziom5", 60, 1234, 7);
        rt::IniFile(game->storage(), sav_ini).write_real("status", "reset", flag);
        game->start_room("poziom5");
        EXPECT_EQ(g().restart, 0);
        EXPECT_EQ(g().life, 60);  // the restore, not a dead zombie
        EXPECT_EQ(zombie().sumaklik, 7);
    }
}

TEST_F(Saves, ADamagedOrUnreadableSavIniIsKeptAndSaidOnScreen) {
    namespace fs = std::filesystem;
    const std::string levels = "[poziom]\npoziom1=1\npoziom2=1\n[muzyka]\nmus=0.5\n";
    // The padding alone is as long as the limit, so with the levels in front the file is surely
    // over it.
    const std::string oversized = levels + std::string(rt::Storage::max_file_size, ';') + "\n";
    struct Case {
        const char* what;
        std::function<void(const fs::path& ini)> make;
        const char* shown;
        bool set_aside;
    };
    const Case cases[] = {
        {"over the size limit", [&](const fs::path& ini) { std::ofstream(ini) << oversized; },
         "the save sav.ini is damaged (larger than 1 MB): kept as sav.ini.bad", true},
        {"a FIFO", [](const fs::path& ini) { ASSERT_EQ(::mkfifo(ini.c_str(), 0644), 0); },
         "the save sav.ini is damaged (a FIFO): kept as sav.ini.bad", true},
        {"unreadable",
         [&](const fs::path& ini) {
             std::ofstream(ini) << levels;
             // Refuses sav.ini only, so the map still loads. The lambda reaches game through the
             // fixture, so it sets the hook on the game made in this round.
             game->storage().before_read = [](std::string_view name) { return name != sav_ini; };
         },
         "the save sav.ini cannot be read (", false},
        {"damaged, with its aside name taken",
         [&](const fs::path& ini) {
             std::ofstream(ini) << oversized;
             fs::create_directories(ini.parent_path() / "sav.ini.bad" / "in the way");
         },
         "the save sav.ini cannot be set aside (larger than 1 MB)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old game lets go of the folder before it is emptied; the new one then starts with no
        // files from the case before.
        game.reset();
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry);
        SetUp();
        const fs::path ini = game->storage().path(sav_ini);
        const fs::path bad = game->storage().path("sav.ini.bad");
        c.make(ini);
        // symlink_status looks at the entry without opening it, so a FIFO can't block the test.
        // Its size is taken as 0, which skips the size check below.
        const auto kind = fs::symlink_status(ini).type();
        const auto size = fs::is_regular_file(ini) ? fs::file_size(ini) : 0;
        testing::internal::CaptureStderr();
        game->start_room("poziom1");
        // A write after the room start: it must land in the new file if the old one was set aside,
        // and must leave the old one unchanged otherwise.
        rt::IniFile(game->storage(), sav_ini).write_real("poziom", "poziom3", 1);
        EXPECT_TRUE(shows(*game, c.shown));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.shown), std::string::npos) << err;
        game->storage().before_read = nullptr;
        const fs::path& original = c.set_aside ? bad : ini;
        EXPECT_EQ(fs::symlink_status(original).type(), kind);
        std::error_code ec;
        // With an error code, file_size doesn't throw on a missing file; it returns a huge value
        // that fails the comparison.
        if (size) {
            EXPECT_EQ(fs::file_size(original, ec), size);
        }
        if (c.set_aside) {
            // A new file in its place takes the writes of this session.
            rt::IniFile fresh(game->storage(), sav_ini);
            EXPECT_EQ(fresh.read_real("status", "reset", -1), 0);
            EXPECT_EQ(fresh.read_real("poziom", "poziom3", 0), 1);
        } else if (fs::is_regular_file(ini) && size == levels.size()) {
            // Reached by the "unreadable" case alone. The oversized file that stays in place has
            // another size and is checked by type and size only.
            EXPECT_EQ(*game->storage().read(sav_ini), levels);
        }
    }
}

TEST_F(Saves, ASaveOverTheFileSizeLimitFailsAsOnAFullDiskAndTheGameGoesOn) {
    namespace fs = std::filesystem;
    const fs::path folder = dir.path() / "limited";
    // In a child, so that the limit (and the signal it raises by default) stays there.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // One bit for each failed check, handed to the parent as the exit status, because a gtest
        // failure recorded in the child would not reach the parent.
        int faults = 0;
        {
            auto limited = testing_support::make_shambler(folder);
            limited->start_room("poziom3");
            // Read before the limit is set, so this is the complete save written by the room
            // start.
            const std::string saved = limited->storage().read(trevalo_sav).value_or("");
            // 64 bytes is far less than a map of 28 keys needs, so the save fails partway through
            // writing.
            const rlimit limit{.rlim_cur = 64, .rlim_max = 64};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            auto& gl = limited->state<Global>();
            gl.nazwpok = "poziom3";
            gl.life = 60;
            pelnyzapis(*limited);
            if (limited->storage().read(trevalo_sav) != saved) faults |= 1;
            if (!shows(*limited, "cannot save")) faults |= 2;
            for (int i = 0; i < 60; ++i) limited->step();
            for (const auto& e : fs::directory_iterator(folder))
                if (e.path().filename().string().find(".tmp-") != std::string::npos) faults |= 4;
        }
        // Ends the child at once. Returning from the test body instead would run the fixture's
        // cleanup and delete the folder the parent still uses.
        std::_Exit(faults);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit status means something only if the child ended normally, so death by signal is
    // ruled out first.
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    // 1: the old save changed, 2: no notice on screen, 4: a temporary left behind.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
