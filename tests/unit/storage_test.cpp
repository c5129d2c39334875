// The storage folder, INI files and the protected value map: what a save file holds after
// writes, what damaged or odd files read as, and that an interrupted write loses nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "platform/storage.h"
#include "platform/value_map.h"

namespace fs = std::filesystem;
using rt::IniFile;
using rt::MapStatus;
using rt::Storage;
using rt::Value;
using rt::ValueMap;

namespace {

// Compares doubles by their 64 bits, because == calls -0.0 and 0.0 equal and finds a NaN unequal
// to itself; the round-trip tests need the opposite in both cases.
std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// A fresh folder per test, removed afterwards.
class StorageTest : public ::testing::Test {
protected:
    // The process id keeps parallel runs apart and the counter keeps tests within one run apart.
    // Whatever an earlier process with the same id left is wiped first; Storage then makes the
    // folder itself, which put() relies on since it creates no folders.
    StorageTest() {
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("shambler-storage-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir);
        storage = std::make_unique<Storage>(dir);
    }
    // This body runs before the members are destroyed, so the folder goes while storage, if a test
    // has not reset it, still exists.
    ~StorageTest() override { fs::remove_all(dir); }

    // Bypass Storage so the tests see the disk as it is.
    void put(const std::string& name, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the next line of a test looks at it. Binary mode keeps CR, LF and NUL as
        // given.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // A missing file comes back as "", just like an empty one, so a test that must tell the two
    // apart asks files() or exists().
    std::string get(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Lists every entry of the folder, directories, FIFOs and links included, except the lock file
    // that Storage keeps there. Expected sets can thus name just what a test put or wrote, and a
    // forgotten temporary file shows up as an extra name.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != Storage::lock_name) names.insert(e.path().filename());
        return names;
    }

    fs::path dir;
    // Held by pointer so that a test can reset it, giving up the folder's lock while the folder
    // and its files stay.
    std::unique_ptr<Storage> storage;
};

// ---- Storage ----------------------------------------------------------------------------

TEST_F(StorageTest, NamesMustStayInsideTheFolder) {
    // Joining "/etc" to a path would replace the folder altogether, and the backslash is refused
    // as well as the slash. The last name shows that two dots are refused even inside a name, not
    // just as a whole component.
    for (const char* bad : {"", "a/b", "/etc", "a\\b", "..", "../x", "a..b"}) {
        EXPECT_THROW(storage->path(bad), std::invalid_argument) << bad;
        // A bad name throws, while a write that fails on disk returns false: the first is the
        // caller's mistake, the second something a running game has to live with.
        EXPECT_THROW(storage->write_atomic(bad, "x"), std::invalid_argument) << bad;
    }
    EXPECT_EQ(storage->path("sav.ini"), dir / "sav.ini");
    EXPECT_EQ(storage->path("trevalo.sav"), dir / "trevalo.sav");
}

TEST_F(StorageTest, CreatesItsFolderAndKeepsBytesExactly) {
    // Neither "a" nor "b" exists yet, so the constructor has to make the parent folder too.
    Storage nested(dir / "a" / "b");
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));

    // The explicit length of 14 carries the bytes past the NUL; built from the literal alone, the
    // string would end after the 6 bytes of "line\r\n".
    const std::string bytes("line\r\n\0\xff\xfe tail", 14);
    EXPECT_FALSE(nested.exists("f"));
    EXPECT_FALSE(nested.read("f"));
    ASSERT_TRUE(nested.write_atomic("f", bytes));
    EXPECT_TRUE(nested.exists("f"));
    EXPECT_EQ(nested.read("f"), bytes);

    ASSERT_TRUE(nested.write_atomic("f", "ab"));  // a shorter file leaves no old tail
    EXPECT_EQ(nested.read("f"), "ab");
    // An empty file reads as an empty string, unlike a missing one, which reads as no value at
    // all.
    ASSERT_TRUE(nested.write_atomic("f", ""));
    EXPECT_EQ(nested.read("f"), "");

    EXPECT_TRUE(nested.remove("f"));
    EXPECT_FALSE(nested.remove("f"));
    EXPECT_FALSE(nested.exists("f"));
    EXPECT_FALSE(nested.read("f"));
}

TEST_F(StorageTest, WriteInterruptedBeforeRenameKeepsTheOldFile) {
    ASSERT_TRUE(storage->write_atomic("trevalo.sav", "old contents"));
    int calls = 0;
    // The hook is called once the temporary file is there and just before it would replace the
    // target. Returning false stands for a program stopped at that point; the comma expression
    // counts the call and then yields false.
    storage->before_rename = [&] { return ++calls, false; };

    testing::internal::CaptureStderr();
    EXPECT_FALSE(storage->write_atomic("trevalo.sav", "new contents, longer than the old"));
    EXPECT_FALSE(storage->write_atomic("fresh.sav", "never lands"));
    // A save retried every step fails the same way each time and is told once.
    for (int i = 0; i < 60; ++i) EXPECT_FALSE(storage->write_atomic("fresh.sav", "never lands"));
    std::string err = testing::internal::GetCapturedStderr();

    // Two single writes and 60 retries make 62 calls, so an earlier failure does not make a later
    // attempt give up before the rename.
    EXPECT_EQ(calls, 62);
    EXPECT_EQ(get("trevalo.sav"), "old contents");
    // Neither fresh.sav nor a temporary file is left, so a write that stops here clears up after
    // itself.
    EXPECT_EQ(files(), std::set<std::string>{"trevalo.sav"});
    EXPECT_NE(err.find("trevalo.sav"), std::string::npos) << err;
    // 62 failures give two lines, one for trevalo.sav and one for fresh.sav: failures are told
    // once per file name.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;

    // Temporary names are unique: a leftover under a fixed name (here a FIFO, which a
    // writer opening it would wait on for ever) is never opened.
    storage->before_rename = nullptr;
    ASSERT_EQ(::mkfifo((dir / "trevalo.sav.tmp").c_str(), 0644), 0);
    EXPECT_TRUE(storage->write_atomic("trevalo.sav", "new"));
    EXPECT_EQ(get("trevalo.sav"), "new");
    EXPECT_EQ(files(), (std::set<std::string>{"trevalo.sav", "trevalo.sav.tmp"}));

    // Two writes under way at once use two temporary files.
    std::set<std::string> during;
    // The inner write calls this same hook again. The outer call sees the file, the FIFO and one
    // temporary, 3 names, and starts the inner write; the inner call sees a second temporary,
    // which makes 4, and so starts no third. Without the size check the hook would call itself
    // without end.
    storage->before_rename = [&] {
        for (const auto& f : files()) during.insert(f);
        if (during.size() < 4) { EXPECT_TRUE(storage->write_atomic("trevalo.sav", "inner")); }
        return true;
    };
    EXPECT_TRUE(storage->write_atomic("trevalo.sav", "outer"));
    EXPECT_EQ(during.size(), 4u);  // the file, the FIFO and two temporaries
    // The inner write is renamed into place first, while the outer hook is still running, and the
    // outer rename then replaces it.
    EXPECT_EQ(get("trevalo.sav"), "outer");
}

TEST_F(StorageTest, FailedRenameLeavesNoTemporaryFile) {
    // Here the hook plays no part: the temporary file is written in full and the rename itself
    // fails, which is a different path to the same clean-up.
    fs::create_directory(dir / "blocked");  // a folder cannot be replaced by a file
    testing::internal::CaptureStderr();
    EXPECT_FALSE(storage->write_atomic("blocked", "data"));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_TRUE(fs::is_directory(dir / "blocked"));
    EXPECT_EQ(files(), std::set<std::string>{"blocked"});
}

// ---- INI files --------------------------------------------------------------------------

class IniTest : public StorageTest {
protected:
    // The base class constructor has already run when this initializer does, so storage is set by
    // then.
    IniFile ini{*storage, "sav.ini"};
};

// Reads give the caller's default and deletes report that nothing was there; none of them may
// leave an empty sav.ini behind, as the last check shows.
TEST_F(IniTest, MissingFileReadsDefaultsAndIsNotCreated) {
    EXPECT_EQ(ini.read_real("muzyka", "mus", 1), 1);
    EXPECT_FALSE(ini.section_exists("muzyka"));
    EXPECT_FALSE(ini.key_exists("muzyka", "mus"));
    EXPECT_FALSE(ini.delete_key("muzyka", "mus"));
    EXPECT_FALSE(ini.delete_section("muzyka"));
    EXPECT_TRUE(files().empty());
}

TEST_F(IniTest, WritesCreateFileAndSectionsAndReplaceInPlace) {
    ASSERT_TRUE(ini.write_real("status", "reset", 0));
    EXPECT_EQ(get("sav.ini"), "[status]\nreset=0\n");
    ASSERT_TRUE(ini.write_real("muzyka", "mus", 0.995));
    ASSERT_TRUE(ini.write_real("poziom", "poziom1", 1));
    ASSERT_TRUE(ini.write_real("poziom", "poziom2", 1));
    ASSERT_TRUE(ini.write_real("status", "reset", 1));
    // A new section goes to the end after one blank line, a new key to the end of its section, and
    // a known key keeps its place: reset was written last but still stands in the first block.
    EXPECT_EQ(get("sav.ini"),
              "[status]\nreset=1\n\n[muzyka]\nmus=0.995\n\n[poziom]\npoziom1=1\npoziom2=1\n");
    EXPECT_TRUE(ini.section_exists("poziom"));
    EXPECT_TRUE(ini.key_exists("poziom", "poziom2"));
    EXPECT_FALSE(ini.key_exists("poziom", "poziom3"));
    EXPECT_EQ(ini.read_real("muzyka", "mus", 1), 0.995);
    EXPECT_EQ(files(), std::set<std::string>{"sav.ini"});
}

TEST_F(IniTest, TwoHandlesOnOneFileKeepEachOthersKeys) {
    IniFile other(*storage, "sav.ini");
    ASSERT_TRUE(ini.write_real("efekty", "sfx", 0.25));
    ASSERT_TRUE(other.write_real("muzyka", "mus", 0.5));
    // The other handle has added [muzyka] since this one last wrote. A handle that kept its own
    // copy of the file would now write that copy back and lose mus, so a write has to start from
    // what is on disk.
    ASSERT_TRUE(ini.write_real("status", "reset", 0));
    EXPECT_EQ(other.read_real("efekty", "sfx", 1), 0.25);
    EXPECT_EQ(ini.read_real("muzyka", "mus", 1), 0.5);
}

// A hand-edited file: comments, blanks, quotes, odd spacing, junk and a key before any header.
const char* const k_messy =
    "stray=5\n"
    "; volumes\n"
    "[muzyka]\n"
    "  mus = \"0.5\"  \n"
    "garbage line\n"
    "=7\n"
    "\n"
    "# levels\n"
    "[ poziom ]\n"
    "poziom1=1\n"
    "poziom2 =abc\n"
    "[unclosed\n"
    "\n"
    "[efekty]\n"
    "sfx=0.25";

TEST_F(IniTest, OddLinesAreSkippedOnRead) {
    put("sav.ini", k_messy);
    EXPECT_EQ(ini.read_real("muzyka", "mus", 1), 0.5);
    EXPECT_EQ(ini.read_real("poziom", "poziom1", 0), 1);
    // The key is there but "abc" is no number, so the default comes back, just as for a missing
    // key.
    EXPECT_EQ(ini.read_real("poziom", "poziom2", 9), 9);
    EXPECT_EQ(ini.read_real("efekty", "sfx", 1), 0.25);  // no final newline
    // A key above the first header belongs to no section, and an empty section name does not reach
    // it.
    EXPECT_EQ(ini.read_real("", "stray", 9), 9);
    EXPECT_FALSE(ini.section_exists("unclosed"));
    EXPECT_FALSE(ini.key_exists("muzyka", "garbage line"));
}

TEST_F(IniTest, RewriteKeepsEveryOtherLineVerbatim) {
    put("sav.ini", k_messy);
    ASSERT_TRUE(ini.write_real("muzyka", "mus", 0.75));
    ASSERT_TRUE(ini.write_real("poziom", "poziom3", 1));
    ASSERT_TRUE(ini.write_real("poziom", "poziom2", 1));
    // A changed line is written afresh as key=value, losing its blanks and quotes, while the
    // others keep theirs. poziom2 is replaced where it stands although its old value could not be
    // read. poziom3 follows the section's last key line, ahead of the junk and the blank line, and
    // the last line still has no newline.
    EXPECT_EQ(get("sav.ini"),
              "stray=5\n"
              "; volumes\n"
              "[muzyka]\n"
              "mus=0.75\n"
              "garbage line\n"
              "=7\n"
              "\n"
              "# levels\n"
              "[ poziom ]\n"
              "poziom1=1\n"
              "poziom2=1\n"
              "poziom3=1\n"
              "[unclosed\n"
              "\n"
              "[efekty]\n"
              "sfx=0.25");
}

TEST_F(IniTest, UnparsableValuesReadAsMissing) {
    // Several of these would pass a lenient parser: hex, a number followed by junk, a comma as the
    // decimal point, or 1e400, which overflows to infinity. "1;c" shows that a semicolon after a
    // value starts no comment.
    const char* const bad[] = {"abc", "", "   ", "nan", "NaN", "inf", "-inf", "infinity",
                               "1.5x", "0x10", "1e", "1e400", "1,5", "\"\"", "\"1", "1\"",
                               "- 1", "++1", "+-1", "1 2", "1;c"};
    for (const char* v : bad) {
        put("sav.ini", std::string("[s]\nk=") + v + "\nnext=2\n");
        EXPECT_EQ(ini.read_real("s", "k", 7), 7) << "k=" << v;
        // key_exists agrees with read_real: a key whose value cannot be read counts as absent. The
        // next key must still read as 2, so a bad line spoils nothing after it.
        EXPECT_FALSE(ini.key_exists("s", "k")) << "k=" << v;
        EXPECT_EQ(ini.read_real("s", "next", 7), 2) << "k=" << v;
    }
}

TEST_F(IniTest, AcceptedSpellingsOfOneValue) {
    // Blanks are dropped around the key, around the value and inside the quotes, and a single
    // leading plus is taken. 0.5 is exact in binary, so plain equality will do.
    const char* const lines[] = {"k=0.5",   "  k  =  0.5  ", "k=\"0.5\"", "k = \" 0.5 \"",
                                 "k\t=\t0.5", "k=+0.5",       "k=5e-1",   "k=.5",
                                 "k=0.50000"};
    for (const char* line : lines) {
        put("sav.ini", std::string("[s]\n") + line + "\n");
        EXPECT_EQ(ini.read_real("s", "k", 7), 0.5) << line;
    }
}

TEST_F(IniTest, RealsRoundTripExactlyInShortestForm) {
    struct Case {
        double v;
        const char* text;
    };
    // The text is the shortest that reads back to the same double: 0.1 stays "0.1" and a third
    // needs 16 digits. The list also covers both ends of the range, 5e-324 being the smallest
    // positive double.
    const Case cases[] = {{0.1, "0.1"},
                          {0.995, "0.995"},
                          {1.0 / 3, "0.3333333333333333"},
                          {1e25, "1e+25"},
                          {-0.0, "-0"},
                          {1e-300, "1e-300"},
                          {5e-324, "5e-324"},
                          {24, "24"},
                          {std::numeric_limits<double>::max(), "1.7976931348623157e+308"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ini.write_real("s", "k", c.v));
        EXPECT_EQ(get("sav.ini"), std::string("[s]\nk=") + c.text + "\n");
        // Compared by bits, since == would accept 0 for "-0".
        EXPECT_EQ(bits(ini.read_real("s", "k", 7)), bits(c.v)) << c.text;
    }
}

TEST_F(IniTest, NonFiniteValuesAreRefused) {
    ASSERT_TRUE(ini.write_real("s", "k", 1));
    testing::internal::CaptureStderr();
    // NaN and infinity would read back as missing, so the write is refused and the earlier k=1
    // stays, rather than being replaced by a line that no read accepts.
    EXPECT_FALSE(ini.write_real("s", "k", std::nan("")));
    EXPECT_FALSE(ini.write_real("s", "k", -INFINITY));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(get("sav.ini"), "[s]\nk=1\n");
    // Each of these would change meaning once written as a line: " k" would lose its blank, "a=b"
    // would split at the first equals sign, "[s]" would look like a header, the newline would
    // start a second line and ";c" would be a comment.
    for (const char* bad : {"", " k", "a=b", "[s]", "a\nb", ";c"})
        EXPECT_THROW(ini.write_real("s", bad, 1), std::invalid_argument) << bad;
}

TEST_F(IniTest, CrlfAndByteOrderMarkAreReadAndKept) {
    // Unless the byte order mark is skipped, the first line does not begin with a bracket and
    // [muzyka] is lost.
    put("sav.ini", "\xEF\xBB\xBF[muzyka]\r\nmus=0.5\r\n\r\n[efekty]\r\nsfx=0.25\r\n");
    EXPECT_EQ(ini.read_real("muzyka", "mus", 1), 0.5);
    EXPECT_EQ(ini.read_real("efekty", "sfx", 1), 0.25);
    ASSERT_TRUE(ini.write_real("muzyka", "mus", 0.75));
    ASSERT_TRUE(ini.write_real("status", "reset", 0));
    // Lines added to a CR LF file end in CR LF too, the blank line before the new section
    // included, and the mark stays in front.
    EXPECT_EQ(get("sav.ini"),
              "\xEF\xBB\xBF[muzyka]\r\nmus=0.75\r\n\r\n[efekty]\r\nsfx=0.25\r\n\r\n"
              "[status]\r\nreset=0\r\n");
}

TEST_F(IniTest, MixedAndStrayLineEndsReadRightAndUnchangedLinesStayAsTheyWere) {
    // LF, CR LF and lone CR ends in one file (a file edited on several systems), and a
    // doubled CR before an LF.
    const std::string text = "[muzyka]\r\nmus=0.5\r\r\n[efekty]\nsfx=0.25\r[poziom]\rpoziom1=1\n";
    put("sav.ini", text);
    EXPECT_EQ(ini.read_real("muzyka", "mus", 1), 0.5);
    EXPECT_EQ(ini.read_real("efekty", "sfx", 1), 0.25);
    EXPECT_EQ(ini.read_real("poziom", "poziom1", 0), 1);
    ASSERT_TRUE(ini.write_real("efekty", "sfx", 0.125));
    EXPECT_EQ(ini.read_real("efekty", "sfx", 1), 0.125);  // what was written is what reads
    // The replaced sfx line keeps its lone CR, and the doubled CR after mus is untouched.
    EXPECT_EQ(get("sav.ini"),
              "[muzyka]\r\nmus=0.5\r\r\n[efekty]\nsfx=0.125\r[poziom]\rpoziom1=1\n");
    ASSERT_TRUE(ini.write_real("poziom", "poziom2", 1));
    EXPECT_EQ(ini.read_real("poziom", "poziom2", 0), 1);
    EXPECT_EQ(ini.read_real("muzyka", "mus", 1), 0.5);
    // The added line ends in CR LF although the line above it ends in a bare LF; existing ends are
    // not evened out.
    EXPECT_EQ(get("sav.ini"),
              "[muzyka]\r\nmus=0.5\r\r\n[efekty]\nsfx=0.125\r[poziom]\rpoziom1=1\npoziom2=1\r\n");
}

TEST_F(IniTest, AFileThatCannotBeReadOrIsDamagedIsNeverRewritten) {
    const std::string levels = "[poziom]\npoziom1=1\npoziom2=1\n";
    // The filler alone is as long as the limit, so with the levels in front the file is over it.
    // It is one long comment line, so only its size is at fault.
    const std::string oversized = levels + std::string(Storage::max_file_size, ';') + "\n";
    testing::internal::CaptureStderr();
    for (bool read_fails : {true, false}) {
        SCOPED_TRACE(read_fails ? "unreadable" : "over the size limit");
        const std::string& text = read_fails ? levels : oversized;
        put("sav.ini", text);
        // For the unreadable case the hook makes the read fail; for the oversized one it lets the
        // read go ahead, to be refused for its size.
        storage->before_read = [&](std::string_view) { return !read_fails; };
        // Taking a failed read for an empty file would write back just [status] and wipe the
        // player's levels, so both the write and the delete must give up.
        EXPECT_FALSE(ini.write_real("status", "reset", 0));
        EXPECT_FALSE(ini.delete_key("poziom", "poziom1"));
        storage->before_read = nullptr;
        // Plain == inside EXPECT_TRUE keeps a failure from printing the whole oversized text.
        EXPECT_TRUE(get("sav.ini") == text);
    }
    // The text is not checked, but a capture has to be ended before another can begin.
    testing::internal::GetCapturedStderr();
}

TEST_F(IniTest, NamesAreCaseSensitive) {
    put("sav.ini", "[Muzyka]\nMUS=0.5\nmus=0.25\n");
    EXPECT_FALSE(ini.section_exists("muzyka"));
    EXPECT_EQ(ini.read_real("muzyka", "mus", 1), 1);
    EXPECT_EQ(ini.read_real("Muzyka", "mus", 1), 0.25);
    EXPECT_EQ(ini.read_real("Muzyka", "MUS", 1), 0.5);
}

TEST_F(IniTest, DeletesRemoveOnlyTheirLines) {
    put("sav.ini",
        "[status]\nreset=1\n\n[poziom]\npoziom1=1\npoziom2=1\npoziom1=1\n\n"
        "[muzyka]\nmus=0.5\n[poziom]\npoziom9=1\n");
    EXPECT_TRUE(ini.delete_key("poziom", "poziom1"));  // every copy of it
    EXPECT_FALSE(ini.delete_key("poziom", "poziom1"));
    EXPECT_FALSE(ini.delete_key("nosuch", "poziom2"));
    EXPECT_EQ(get("sav.ini"),
              "[status]\nreset=1\n\n[poziom]\npoziom2=1\n\n[muzyka]\nmus=0.5\n[poziom]\n"
              "poziom9=1\n");

    EXPECT_TRUE(ini.delete_section("poziom"));  // both of its blocks
    EXPECT_FALSE(ini.delete_section("poziom"));
    // A block runs from its header up to the next one, so the blank line after poziom2 goes with
    // it, and the one after reset, which belongs to [status], stays.
    EXPECT_EQ(get("sav.ini"), "[status]\nreset=1\n\n[muzyka]\nmus=0.5\n");

    // Taking out a section's last key leaves the bare header, so the section still exists.
    EXPECT_TRUE(ini.delete_key("status", "reset"));
    EXPECT_TRUE(ini.section_exists("status"));
    EXPECT_FALSE(ini.key_exists("status", "reset"));
}

// ---- Value maps -------------------------------------------------------------------------

TEST(ValueMap, KeepsInsertionOrderAndReplacesInPlace) {
    ValueMap m;
    m.set("ulepszenie1", 1.0);
    m.set("poziom", std::string("poziom3"));
    m.set("zyciesav", 110.0);
    // The new value may be of the other kind: text becomes a real here and the entry stays second
    // of three.
    m.set("poziom", 0.0);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m.entries()[0].first, "ulepszenie1");
    EXPECT_EQ(m.entries()[1], (ValueMap::Entry{"poziom", 0.0}));
    EXPECT_EQ(m.entries()[2].first, "zyciesav");
    EXPECT_EQ(m.get_real("zyciesav", -1), 110);
    EXPECT_EQ(m.find("nosuch"), nullptr);
    EXPECT_THROW(m.set("", 1.0), std::invalid_argument);
    m.set("poziom", std::string("text"));
    // The key exists but holds text, so get_real gives the default instead of converting.
    EXPECT_EQ(m.get_real("poziom", -1), -1);
    EXPECT_TRUE(m.erase("poziom"));
    EXPECT_FALSE(m.erase("poziom"));
    // Erasing closes the gap: zyciesav moves from index 2 to 1 and the order of the rest holds.
    EXPECT_EQ(m.entries()[1].first, "zyciesav");
}

// Every kind of value and key the codec must carry unchanged.
ValueMap sample_map() {
    ValueMap m;
    m.set("forsa", 1e25);
    m.set("tenth", 0.1);
    m.set("third", 1.0 / 3);
    m.set("negzero", -0.0);
    m.set("tiny", 1e-300);
    m.set("denormal", 5e-324);
    m.set("inf", -INFINITY);
    // A NaN with a payload in its low bits; going through the decimal text alone would lose the
    // payload.
    m.set("nan", std::bit_cast<double>(std::uint64_t(0x7ff800000000beefull)));
    m.set("poziom", std::string("poziom12"));
    m.set("empty text", std::string());
    // Holds what a line-based format could trip over: blanks at both ends, an equals sign, tab,
    // line ends, a backslash, control bytes and multi-byte characters. The key below does the same
    // for names.
    m.set("odd", std::string(" a=b\tc\nd\r\\x \xc5\xbc\xc3\xb3\xc5\x82w \x01\x7f "));
    m.set("k=ey with\\ space\n\xe2\x82\xac", 2.0);
    return m;
}

void expect_same(const ValueMap& got, const ValueMap& want) {
    // The loop indexes both maps, so a difference in size must stop here. ASSERT leaves only this
    // helper; the calling test carries on, marked as failed.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const auto& [gk, gv] = got.entries()[i];
        const auto& [wk, wv] = want.entries()[i];
        EXPECT_EQ(gk, wk);
        // The kinds must match before the values are taken out, because std::get throws on a
        // variant that holds the other type.
        ASSERT_EQ(gv.index(), wv.index()) << wk;
        if (rt::is_real(wv))
            EXPECT_EQ(bits(std::get<double>(gv)), bits(std::get<double>(wv))) << wk;
        else
            EXPECT_EQ(std::get<std::string>(gv), std::get<std::string>(wv)) << wk;
    }
}

TEST(ValueMapCodec, RoundTripIsBitExact) {
    ValueMap m = sample_map();
    std::string text = rt::encode_map(m);
    rt::MapResult back = rt::decode_map(text);
    ASSERT_TRUE(back.ok()) << back.reason;
    expect_same(back.map, m);
    // Encoding the decoded map gives the same text again, so loading and saving unchanged values
    // does not alter the file.
    EXPECT_EQ(rt::encode_map(back.map), text);

    // An empty map is a valid file, distinct from an empty file, which counts as damaged.
    rt::MapResult none = rt::decode_map(rt::encode_map(ValueMap{}));
    EXPECT_TRUE(none.ok()) << none.reason;
    EXPECT_TRUE(none.map.empty());
}

TEST(ValueMapCodec, EveryTruncationIsDamaged) {
    std::string text = rt::encode_map(sample_map());
    // The cuts run from nothing at all to everything but the last byte; even losing just the final
    // newline counts. No partial map is handed out along with the damaged status.
    for (std::size_t n = 0; n < text.size(); ++n) {
        rt::MapResult r = rt::decode_map(std::string_view(text).substr(0, n));
        EXPECT_EQ(r.status, MapStatus::damaged) << "cut at " << n;
        EXPECT_FALSE(r.reason.empty());
        EXPECT_TRUE(r.map.empty());
    }
}

TEST(ValueMapCodec, EveryChangedByteIsDamaged) {
    const std::string text = rt::encode_map(sample_map());
    for (std::size_t i = 0; i < text.size(); ++i)
        for (unsigned char mask : {0x01, 0x20, 0x80}) {
            // No mask is zero, so the byte really changes. 0x20 switches the case of a letter: it
            // would turn a hex digit "a" into "A", the same number to a lenient parser, so the
            // format has to insist on one case.
            std::string damaged = text;
            damaged[i] = char(damaged[i] ^ mask);
            EXPECT_EQ(rt::decode_map(damaged).status, MapStatus::damaged)
                << "byte " << i << " ^ " << int(mask);
        }
}

// A body with a correct checksum line, for damage the checksum alone would not reveal.
std::string signed_map(const std::string& body) {
    // Room for the 8 hex digits and the terminating NUL. The sum covers the whole body with its
    // last newline, and the body is expected to end in one so that CRC starts a line of its own;
    // one case below leaves it out on purpose.
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", rt::crc32(body));
    return body + "CRC " + crc + "\n";
}

TEST(ValueMapCodec, DamagedOrForeignFilesAreDamaged) {
    const std::string good = rt::encode_map(sample_map());
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A real is stored twice, as 16 hex digits of its bits and as a decimal; 3ff0000000000000 is
    // 1.0, so "1" agrees with it and "2" does not. The signed cases carry a correct checksum,
    // which leaves the parser itself to refuse them.
    const Case cases[] = {
        {"empty", ""},
        {"junk after", good + "x"},
        {"line after", good + "\n"},
        {"second checksum", good + good.substr(good.rfind("CRC"))},
        {"doubled", good + good},
        {"ini file", "[status]\nreset=0\n"},
        {"png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"crlf copy", signed_map("SHMAP 1\r\na R 3ff0000000000000 1\r\n")},
        {"future version", signed_map("SHMAP 2\na R 3ff0000000000000 1\n")},
        {"bad version", signed_map("SHMAP one\n")},
        {"no entries line break", signed_map("SHMAP 1\na R 3ff0000000000000 1")},
        {"duplicate key", signed_map("SHMAP 1\na R 3ff0000000000000 1\na S x\n")},
        {"empty key", signed_map("SHMAP 1\n R 3ff0000000000000 1\n")},
        {"bits and decimal differ", signed_map("SHMAP 1\na R 3ff0000000000000 2\n")},
        {"uppercase hex", signed_map("SHMAP 1\na R 3FF0000000000000 1\n")},
        {"short bits", signed_map("SHMAP 1\na R 3ff000000000000 1\n")},
        {"unknown tag", signed_map("SHMAP 1\na I 1\n")},
        {"bad escape", signed_map("SHMAP 1\na S \\q\n")},
        {"cut escape", signed_map("SHMAP 1\na S \\x4\n")},
        {"raw control byte", signed_map("SHMAP 1\na S x\ty\n")},
    };
    for (const Case& c : cases) {
        rt::MapResult r = rt::decode_map(c.bytes);
        EXPECT_EQ(r.status, MapStatus::damaged) << c.what;
        EXPECT_FALSE(r.reason.empty()) << c.what;
    }
    // Index 8 is the "future version" case, so a case added above it shifts this number. A
    // well-formed higher version is told apart in the reason, though its status is the same.
    EXPECT_NE(rt::decode_map(cases[8].bytes).reason.find("newer"), std::string::npos);
    // The same entry in correct form is accepted, which shows that the signed cases fail for their
    // own faults and not because of signed_map.
    EXPECT_TRUE(rt::decode_map(signed_map("SHMAP 1\na R 3ff0000000000000 1\n")).ok());
}

TEST_F(StorageTest, LoadMapTellsMissingDamagedUnreadableAndOkApart) {
    EXPECT_EQ(storage->load_map("trevalo.sav").status, MapStatus::missing);

    ASSERT_TRUE(storage->save_map("trevalo.sav", sample_map()));
    rt::MapResult r = storage->load_map("trevalo.sav");
    ASSERT_TRUE(r.ok()) << r.reason;
    expect_same(r.map, sample_map());

    std::string saved = get("trevalo.sav");
    std::string damaged = saved.substr(0, saved.size() / 2);
    put("trevalo.sav", damaged);
    testing::internal::CaptureStderr();
    r = storage->load_map("trevalo.sav");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status, MapStatus::damaged);
    EXPECT_NE(err.find("trevalo.sav"), std::string::npos) << err;
    EXPECT_EQ(get("trevalo.sav"), damaged);  // loading never repairs or deletes

    // A file of no bytes is damaged, not missing: something was there, and a caller must not take
    // it for a first start.
    put("trevalo.sav", "");
    EXPECT_EQ(storage->load_map("trevalo.sav").status, MapStatus::damaged);

    // A read that fails (no permission, an I/O error) is unreadable, not damaged.
    ASSERT_TRUE(storage->save_map("trevalo.sav", sample_map()));
    // The file on disk is intact here; only the read fails. Both load_map and read_file beneath it
    // must say so, since the contents may still be good.
    storage->before_read = [](std::string_view) { return false; };
    EXPECT_EQ(storage->load_map("trevalo.sav").status, MapStatus::unreadable);
    EXPECT_EQ(storage->read_file("trevalo.sav").status, rt::ReadStatus::unreadable);
    storage->before_read = nullptr;
}

TEST_F(StorageTest, OddFilesAreDamagedWithoutReadingOrWaiting) {
    ASSERT_EQ(::mkfifo((dir / "fifo.sav").c_str(), 0644), 0);  // no writer: a blocking open waits
    fs::create_directory(dir / "folder.sav");
    put("big.sav", std::string(Storage::max_file_size + 1, 'x'));
    put("cap.sav", std::string(Storage::max_file_size, 'x'));
    fs::create_symlink("/dev/zero", dir / "endless.sav");  // would read for ever without a cap
    testing::internal::CaptureStderr();
    // A FIFO or an endless device would hang the test rather than fail it, so coming out of this
    // loop is part of the check. The names still count as existing even though read() gives
    // nothing for them.
    for (const char* name : {"fifo.sav", "folder.sav", "big.sav", "endless.sav"}) {
        rt::ReadResult r = storage->read_file(name);
        EXPECT_EQ(r.status, rt::ReadStatus::damaged) << name;
        EXPECT_TRUE(r.bytes.empty()) << name;
        EXPECT_FALSE(r.reason.empty()) << name;
        EXPECT_EQ(storage->load_map(name).status, MapStatus::damaged) << name;
        EXPECT_TRUE(storage->exists(name)) << name;
        EXPECT_FALSE(storage->read(name)) << name;
    }
    testing::internal::GetCapturedStderr();
    // The limit is inclusive: a file of exactly max_file_size bytes is read whole, one byte more
    // is refused.
    EXPECT_EQ(storage->read_file("cap.sav").bytes.size(), Storage::max_file_size);
}

TEST_F(StorageTest, ASecondCopyOnTheFolderRunsWithoutSavingAndSaysSo) {
    ASSERT_TRUE(storage->write_atomic("trevalo.sav", "first copy"));
    EXPECT_TRUE(storage->notices().empty());
    // Begun before the second Storage is made, because its constructor already prints the message.
    testing::internal::CaptureStderr();
    {
        Storage second(dir);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(second.locked_out());
        ASSERT_EQ(second.notices().size(), 1u);
        EXPECT_NE(second.notices()[0].find("another copy"), std::string::npos);
        EXPECT_NE(err.find("another copy"), std::string::npos) << err;
        EXPECT_EQ(second.read("trevalo.sav"), "first copy");  // reading is fine
        EXPECT_FALSE(second.can_write("trevalo.sav"));
        EXPECT_FALSE(second.write_atomic("trevalo.sav", "second copy"));
        EXPECT_FALSE(second.remove("trevalo.sav"));
        EXPECT_EQ(second.notices().size(), 1u);  // told once
    }
    EXPECT_EQ(get("trevalo.sav"), "first copy");
    // The second copy has been destroyed by now, and its end must not have released the lock that
    // the first one holds.
    EXPECT_TRUE(storage->write_atomic("trevalo.sav", "first copy, later"));
    EXPECT_EQ(get("trevalo.sav"), "first copy, later");

    storage.reset();  // the first copy quits: the folder is free again
    Storage third(dir);
    EXPECT_FALSE(third.locked_out());
    EXPECT_TRUE(third.write_atomic("trevalo.sav", "third"));
}

TEST_F(StorageTest, AFolderThatCannotBeWrittenIsToldOnce) {
    put("blocked", "a file where the folder should be");
    testing::internal::CaptureStderr();
    // The constructor does not throw when it cannot make its folder; the object stays usable and
    // its writes return false.
    Storage s(dir / "blocked");
    EXPECT_FALSE(s.write_atomic("trevalo.sav", "x"));
    EXPECT_FALSE(s.write_atomic("sav.ini", "y"));
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(s.notices().size(), 1u);
    EXPECT_NE(s.notices()[0].find("cannot use the save folder"), std::string::npos);
    // One line covers the constructor and two writes to different names, because the fault lies
    // with the folder and not with a file.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(get("blocked"), "a file where the folder should be");

    // A held file is left alone: neither written nor removed.
    testing::internal::CaptureStderr();
    storage->hold("trevalo.sav", "kept as it is");
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(storage->write_atomic("trevalo.sav", "x"));
    // No file of this name was made before, so this shows that the refused write created none.
    // Other names in the same folder can still be written, as the next line checks.
    EXPECT_FALSE(storage->exists("trevalo.sav"));
    EXPECT_TRUE(storage->write_atomic("sav.ini", "x"));
}

TEST_F(StorageTest, TheCopyHoldingTheLockRemovesLeftoverTemporaries) {
    // A leftover is a name ending in ".tmp-" and exactly six letters or digits. The kept names
    // each miss that narrowly: no suffix, three characters, seven, or six with a dot among them.
    const std::set<std::string> leftovers = {"trevalo.sav.tmp-a1B2c3", "sav.ini.tmp-Zz09Qx"};
    const std::set<std::string> kept = {"trevalo.sav", "sav.ini.bad", "trevalo.sav.tmp",
                                        "sav.ini.tmp-abc", "sav.ini.tmp-abcdefg",
                                        "sav.ini.tmp-ab.cde", "notes.txt"};
    for (const auto& name : leftovers) put(name, "half a save");
    for (const auto& name : kept) put(name, "kept");
    // The folder, the FIFO and the link have names of the right shape, "folder", "fifo00" and
    // "link00" being six characters each, but they are not regular files and so must stay.
    fs::create_directory(dir / "trevalo.sav.tmp-folder");
    ASSERT_EQ(::mkfifo((dir / "sav.ini.tmp-fifo00").c_str(), 0644), 0);
    fs::create_symlink(dir / "notes.txt", dir / "sav.ini.tmp-link00");
    std::set<std::string> all = kept;
    all.insert(leftovers.begin(), leftovers.end());
    all.insert({"trevalo.sav.tmp-folder", "sav.ini.tmp-fifo00", "sav.ini.tmp-link00"});

    testing::internal::CaptureStderr();
    {
        Storage second(dir);  // without the lock: the first copy may be writing them
        EXPECT_TRUE(second.locked_out());
    }
    testing::internal::GetCapturedStderr();
    // The locked-out copy has come and gone without removing anything, because a temporary file it
    // sees could be a save that the first copy is still writing.
    EXPECT_EQ(files(), all);

    storage.reset();
    Storage next(dir);
    EXPECT_FALSE(next.locked_out());
    for (const auto& name : leftovers) all.erase(name);
    EXPECT_EQ(files(), all);
    // The link's target still holds its bytes, so the clean-up did not reach through the link
    // either.
    EXPECT_EQ(get("notes.txt"), "kept");
}

}  // namespace
