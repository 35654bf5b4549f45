// The 8.3 names of host entries, their aliases, and the translation of
// whole paths in both directions.
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "core/launcher_state.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dospath/dos_path.h"
#include "tests/support/kolve_test.h"

namespace {

// Each test builds its own folders below the fixture's root and reads the names back from the real
// directory, so the aliases checked come from a full listing and not from a lone name.
class NamesTest : public KolveTest {
  protected:
    // The DOS name of every host name in a folder made of these entries.
    std::map<std::string, std::string> namesIn(const std::filesystem::path& folder,
                                               const std::vector<std::string>& hosts) {
        // The folder may exist already: tests call this again with further hosts to add to it, or
        // with none to read it once more as it stands.
        makeDirectory(folder);
        for (const std::string& host : hosts) writeFile(folder / host, "x");
        std::map<std::string, std::string> names;
        // Keyed by host name, the map loses the order of the listing; a test that checks the order
        // reads dosNamesOf itself.
        for (const dospath::DosName& n : dospath::dosNamesOf(folder.string()))
            names[n.host] = n.dos;
        return names;
    }
};

// Looks at the characters alone, not at the 8.3 shape: lower case, blanks, control bytes and bytes
// above ASCII fail, while an empty text or a second dot passes. Tests that need the shape too ask
// isValidDosName as well.
bool isDosNameText(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) !=
                   std::string_view::npos;
    });
}

TEST(DosName, ValidNamesInAnyCase) {
    // The punctuation case also fills both parts to the limit: eight characters before the dot and
    // three after it. Lower case counts as valid here, since a name is judged before it is
    // upper-cased.
    struct Case {
        const char* name;
        const char* text;
        bool valid;
    } const cases[] = {
        {"plain", "GAME.ATR", true},
        {"lower case", "kolve1.atr", true},
        {"eight and three", "ABCDEFGH.XYZ", true},
        {"no extension", "README", true},
        {"punctuation", "A!#$%&'(.)-@", true},
        {"tilde alias form", "PITFAL~1.ATR", true},
        {"nine characters", "ABCDEFGHI.ATR", false},
        {"four-letter extension", "GAME.ATRX", false},
        {"blank", "MY GAME.ATR", false},
        {"two dots", "A.B.C", false},
        {"trailing dot", "GAME.", false},
        {"leading dot", ".profile", false},
        {"plus sign", "A+B.ATR", false},
        {"byte outside ASCII", "CAF\xC3\xA9.ATR", false},
        {"control character", "A\x1B.ATR", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dospath::isValidDosName(c.text), c.valid);
    }
}

TEST_F(NamesTest, AliasesForNamesDosCannotHold) {
    // 251 letters and the four of ".atr" make 255, the longest name common Linux file systems
    // take.
    const std::string longest = std::string(251, 'L') + ".atr";  // 255 bytes
    // An alias keeps up to three usable characters, a tilde, four more characters and at most
    // three of the extension: "notes.text" becomes NOT~3KOC.TEX. When that name is taken, the next
    // round keeps two characters and puts five behind the tilde, so "Disk 2317.atr" moves from
    // DIS~SZXJ.ATR to DI~5LAY6.ATR, and to DI~0KBCX.ATR if a real file has that one too.
    struct Case {
        const char* name;
        std::vector<std::string> hosts;
        std::map<std::string, std::string> expected;  // host -> DOS name
    } const cases[] = {
        {"a long name", {"Pitfall II.atr"}, {{"Pitfall II.atr", "PIT~N8LN.ATR"}}},
        {"names sharing a prefix keep their own aliases",
         {"Pitfall III.atr", "Pitfall II.atr", "Pitfall II (1984).atr"},
         {{"Pitfall II.atr", "PIT~N8LN.ATR"},
          {"Pitfall III.atr", "PIT~H9BT.ATR"},
          {"Pitfall II (1984).atr", "PIT~XIWU.ATR"}}},
        {"valid names keep themselves upper-cased",
         {"kolve1.atr", "Images", "GAME.XFD"},
         {{"kolve1.atr", "KOLVE1.ATR"}, {"Images", "IMAGES"}, {"GAME.XFD", "GAME.XFD"}}},
        {"names differing only in case: the upper-case one keeps it",
         {"game.atr", "GAME.ATR"},
         {{"GAME.ATR", "GAME.ATR"}, {"game.atr", "GAM~J5IB.ATR"}}},
        {"mixed cases: the first in byte order keeps it",
         {"game.atr", "Game.atr"},
         {{"Game.atr", "GAME.ATR"}, {"game.atr", "GAM~J5IB.ATR"}}},
        {"long names differing only in case get two aliases",
         {"Pitfall II.atr", "PITFALL II.atr"},
         {{"Pitfall II.atr", "PIT~N8LN.ATR"}, {"PITFALL II.atr", "PIT~7HLB.ATR"}}},
        {"an alias never takes a real name",
         {"PIT~N8LN.ATR", "Pitfall II.atr"},
         {{"PIT~N8LN.ATR", "PIT~N8LN.ATR"}, {"Pitfall II.atr", "PI~95WVW.ATR"}}},
        {"a true collision: the first in byte order keeps the alias",
         {"Disk 2317.atr", "Disk 1915.atr", "Disk 1.atr"},
         {{"Disk 1915.atr", "DIS~SZXJ.ATR"},
          {"Disk 2317.atr", "DI~5LAY6.ATR"},
          {"Disk 1.atr", "DIS~PU0S.ATR"}}},
        {"the next round never takes a real name either",
         {"Disk 2317.atr", "Disk 1915.atr", "DI~5LAY6.ATR"},
         {{"Disk 1915.atr", "DIS~SZXJ.ATR"},
          {"Disk 2317.atr", "DI~0KBCX.ATR"},
          {"DI~5LAY6.ATR", "DI~5LAY6.ATR"}}},
        {"the collision gone, the alias is its own again",
         {"Disk 2317.atr"},
         {{"Disk 2317.atr", "DIS~SZXJ.ATR"}}},
        {"long extension cut to three", {"notes.text"}, {{"notes.text", "NOT~3KOC.TEX"}}},
        {"hidden name drops its dot", {".profile"}, {{".profile", "PRO~XQOJ"}}},
        {"blanks dropped", {"my game.xfd"}, {{"my game.xfd", "MYG~7PH0.XFD"}}},
        {"a short base", {"a b"}, {{"a b", "AB~DPUG"}}},
        {"escape sequence", {"\x1b[31mred.atr"}, {{"\x1b[31mred.atr", "_31~PLH1.ATR"}}},
        {"newline", {"two\nlines.atr"}, {{"two\nlines.atr", "TWO~7IDN.ATR"}}},
        {"bytes outside ASCII", {"caf\xc3\xa9.atr"}, {{"caf\xc3\xa9.atr", "CAF~4MLY.ATR"}}},
        {"invalid UTF-8", {"bad\xff\xfe.atr"}, {{"bad\xff\xfe.atr", "BAD~ASO7.ATR"}}},
        {"nothing usable left", {"\x01\x02"}, {{"\x01\x02", "_~20TC"}}},
        {"255 bytes", {longest}, {{longest, "LLL~TNIQ.ATR"}}},
    };
    // Numbers a new folder for each case, so that no case's files can collide with those of
    // another.
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing whole maps also catches a host entry that is missing or one too many.
        EXPECT_EQ(namesIn(root() / std::to_string(folder++), c.hosts), c.expected);
        // Checks the table itself: an expected alias with a character DOS cannot hold fails here
        // even if the listing agrees with it.
        for (const auto& [host, dos] : c.expected) EXPECT_TRUE(isDosNameText(dos)) << dos;
    }
}

// What else a folder holds, or held, never moves an alias that collides
// with nothing.
TEST_F(NamesTest, AnAliasIsTheSameInEveryFolderAndAfterEveryChange) {
    // Three names that need an alias and one that is valid already; the same four must come out
    // alike in each folder below.
    const std::map<std::string, std::string> own = {
        {"Pitfall II.atr", "PIT~N8LN.ATR"},
        {"Pitfall II B.atr", "PIT~WQZL.ATR"},
        {"My Kolve", "MYK~VWIN"},
        {"GAME.ATR", "GAME.ATR"},
    };
    std::vector<std::string> hosts;
    for (const auto& [host, dos] : own) hosts.push_back(host);
    std::vector<std::string> sharingPrefix;
    for (int i = 0; i < 50; ++i)
        sharingPrefix.push_back("Pitfall II (" + std::to_string(i) + ").atr");
    // These two differ from "Pitfall II B.atr" and "My Kolve" by one letter and sort before them,
    // the neighbours most likely to disturb aliases given by position.
    sharingPrefix.push_back("Pitfall II A.atr");
    sharingPrefix.push_back("My Kolv");

    // Reads the folder without adding to it and keeps just the four names. A host that is not
    // listed gets an empty DOS name, so the comparison with own fails instead of the lookup
    // throwing.
    auto ownNames = [&](const std::filesystem::path& folder) {
        std::map<std::string, std::string> names = namesIn(folder, {});
        std::map<std::string, std::string> kept;
        for (const auto& [host, dos] : own) kept[host] = names[host];
        return kept;
    };
    EXPECT_EQ(namesIn(root() / "alone", hosts), own);
    std::filesystem::path crowded = root() / "crowded";
    // The neighbours are there first and the four names arrive after them, so being early cannot
    // be what keeps their aliases.
    namesIn(crowded, sharingPrefix);
    // 4 names and 52 neighbours: all 56 must be listed, or the check below could pass over a
    // folder that was not crowded.
    EXPECT_EQ(namesIn(crowded, hosts).size(), own.size() + sharingPrefix.size());
    EXPECT_EQ(ownNames(crowded), own) << "a folder of names sharing their prefix";

    for (const std::string& host : sharingPrefix) std::filesystem::remove(crowded / host);
    EXPECT_EQ(ownNames(crowded), own) << "the same folder once they are gone";
    // Drops the listings kept in memory, so the names have to be worked out from the directory
    // again.
    dospath::forgetListings();
    EXPECT_EQ(ownNames(root() / "alone"), own) << "read afresh, as on the next run";
    // dosNameAlone sees no folder at all, so agreement here shows that an alias without a
    // collision depends on the host name alone.
    for (const auto& [host, dos] : own) EXPECT_EQ(dospath::dosNameAlone(host), dos) << host;
}

// Real 8.3 names, aliases, and aliases moved on by a real name that holds
// their own: a listing holds each DOS name once, in DOS name order, and
// every one of them leads back to its own host entry.
TEST_F(NamesTest, AListingHoldsEachNameOnceInDosNameOrder) {
    std::vector<std::string> hosts;
    for (int i = 0; i < 300; ++i) {
        // 37 and 300 share no factor, so each number from 0 to 299 comes up once, in scattered
        // order: 0, 37, 74 and so on. The remainder by 3 stays that of i, so the G names get the
        // multiples of 3 and the long names the rest, 7 among them.
        const std::string n = std::to_string(i * 37 % 300);
        hosts.push_back(i % 3 == 0 ? "G" + n + ".ATR" : "Long Name " + n + " (1984).atr");
        // Adds six names, for 0, 50, 100, 150, 200 and 250. Those for 0 and 150 have no twin in
        // the other case, because these numbers went to G names.
        if (i % 50 == 0) hosts.push_back("long name " + n + " (1984).ATR");  // another case
    }
    // A real name that is the alias another name would have had.
    hosts.push_back(dospath::dosNameAlone("Long Name 7 (1984).atr"));
    const std::filesystem::path folder = root() / "set";
    const std::map<std::string, std::string> names = namesIn(folder, hosts);
    // 300 names from the loop, six in another case and one real name holding an alias: 307 hosts,
    // each with an entry of its own.
    ASSERT_EQ(names.size(), hosts.size());
    // The real file holds the alias, so the long name must have moved on to another one.
    EXPECT_NE(names.at("Long Name 7 (1984).atr"), dospath::dosNameAlone("Long Name 7 (1984).atr"));

    const std::vector<dospath::DosName> listed = dospath::dosNamesOf(folder.string());
    // Strictly less between neighbours proves two things at once: the order, and that no DOS name
    // occurs twice.
    for (std::size_t i = 1; i < listed.size(); ++i)
        EXPECT_LT(listed[i - 1].dos, listed[i].dos) << "at " << i;
    // Goes the other way, from DOS name to host path, so a name moved on by a collision must be
    // resolved by the same rules that gave it.
    for (const dospath::DosName& n : listed)
        EXPECT_EQ(dospath::dosToHostBelow(folder.string(), n.dos), (folder / n.host).string())
            << n.dos;
}

TEST_F(NamesTest, TheSameContentGivesTheSameAliasesWhateverItsOrder) {
    // Two pairs here differ only in case, so one of each pair cannot have the name it would get
    // alone; that choice is where the order of creation could show.
    std::vector<std::string> hosts = {"Zork one.atr",   "Zork two.atr", "zork.atr", "ZORK.ATR",
                                      "Zork three.atr", "zork one.atr", "Z.ATR"};
    std::vector<std::string> reversed(hosts.rbegin(), hosts.rend());
    auto first = namesIn(root() / "a", hosts);
    auto second = namesIn(root() / "b", reversed);
    EXPECT_EQ(first, second);
    // No hosts are given, so nothing is written and the same folder is just listed again.
    EXPECT_EQ(namesIn(root() / "a", {}), first);  // asked again
    std::set<std::string> distinct;
    for (const auto& [host, dos] : first) {
        SCOPED_TRACE(host);
        // Both checks are needed: the first accepts lower case, the second accepts any length.
        EXPECT_TRUE(dospath::isValidDosName(dos)) << dos;
        EXPECT_TRUE(isDosNameText(dos)) << dos;
        distinct.insert(dos);
    }
    // The set drops duplicates, so its size falls below seven as soon as two hosts share a DOS
    // name.
    EXPECT_EQ(distinct.size(), hosts.size());
}

TEST_F(NamesTest, AListingAskedAgainSeesEveryChange) {
    // At once, while the directory's clock may not have moved, and after it
    // has settled, when the listing is kept between calls.
    for (int settle : {0, 120}) {
        SCOPED_TRACE(settle);
        std::filesystem::path folder = root() / ("f" + std::to_string(settle));
        makeDirectory(folder);
        writeFile(folder / "a.atr", "x");
        // usleep counts microseconds: 120 * 1000 waits 0.12 seconds, and 0 goes on at once.
        usleep(settle * 1000);
        EXPECT_EQ(namesIn(folder, {}), (std::map<std::string, std::string>{{"a.atr", "A.ATR"}}));
        // The second reading of an unchanged folder may be answered from a kept listing and must
        // not differ from the first.
        EXPECT_EQ(namesIn(folder, {}), (std::map<std::string, std::string>{{"a.atr", "A.ATR"}}));
        writeFile(folder / "b.atr", "x");
        EXPECT_EQ(namesIn(folder, {}).size(), 2u);
        // A rename leaves the number of entries at two, so the names themselves are compared, not
        // just their count.
        std::filesystem::rename(folder / "a.atr", folder / "Long name.atr");
        EXPECT_EQ(namesIn(folder, {}), (std::map<std::string, std::string>{
                                           {"Long name.atr", "LON~4E8G.ATR"}, {"b.atr", "B.ATR"}}));
        std::filesystem::remove(folder / "b.atr");
        EXPECT_EQ(namesIn(folder, {}).size(), 1u);
    }
}

TEST_F(NamesTest, PathsResolveThroughTheNamesInAnyCase) {
    writeFile(onC("Atari Games/Pitfall II.atr"), "x");
    writeFile(onC("Atari Games/kolve1.atr"), "x");
    dospath::DriveMap map;
    std::string error;
    // The drive letter in lower case and the slash at the end are both accepted; formatDriveMap at
    // the end of the test shows them put right, as "C=" and the folder without the slash.
    ASSERT_TRUE(dospath::parseDriveMap("c=" + driveC().string() + "/", map, error)) << error;
    // A part that matches no entry is passed on in the case it was written in, so a new file can
    // be created under that name. ".." at the root stays at the root and never climbs out of the
    // drive's folder.
    struct Case {
        const char* name;
        const char* dos;
        std::filesystem::path host;
    } const cases[] = {
        {"aliases", "C:\\ATA~DG6F\\PIT~N8LN.ATR", onC("Atari Games/Pitfall II.atr")},
        {"lower-case DOS path", "c:\\ata~dg6f\\KOLVE1.atr", onC("Atari Games/kolve1.atr")},
        {"missing part as written", "C:\\ATA~DG6F\\New.Cfg", onC("Atari Games/New.Cfg")},
        {"the long name itself is no DOS name", "C:\\Atari Games", onC("Atari Games")},
        {"root", "C:\\", driveC()},
        {"dot dot at the root", "C:\\..\\ATA~DG6F", onC("Atari Games")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dospath::dosToHost(map, c.dos), c.host.string());
    }
    // An empty string is the answer for a drive that is not in the map, and below for a host path
    // that no drive covers.
    EXPECT_EQ(dospath::dosToHost(map, "D:\\X"), "");
    EXPECT_EQ(dospath::hostToDos(map, onC("Atari Games/Pitfall II.atr").string()),
              "C:\\ATA~DG6F\\PIT~N8LN.ATR");
    EXPECT_EQ(dospath::hostToDos(map, onC("Atari Games//./kolve1.atr").string()),
              "C:\\ATA~DG6F\\KOLVE1.ATR");
    EXPECT_EQ(dospath::hostToDos(map, driveC().string()), "C:\\");
    // Nothing on this path exists, so there is no listing to ask: each part gets the name it would
    // have alone.
    EXPECT_EQ(dospath::hostToDos(map, onC("not there/x.atr").string()), "C:\\NOT~2DVY\\X.ATR");
    EXPECT_EQ(dospath::hostToDos(map, (root() / "elsewhere").string()), "");
    EXPECT_EQ(dospath::formatDriveMap(map), "C=" + driveC().string());
}

TEST_F(NamesTest, AListedNameNeverBringsItsRawBytesToTheScreen) {
    // Seven names with control bytes, broken UTF-8 and terminal sequences; the last one has no
    // extension.
    const std::vector<std::string> hostile = {
        "\x1b[2J\x1b[31mred.atr", "two\nlines.atr",  "bell\a.xfd",       "cr\rreturn.atr",
        "bad\xff\xfe.atr",        "caf\xc3\xa9.pro", "\x1b]0;title\x07",
    };
    for (const std::string& name : hostile) writeFile(onC(name), std::string(1000, 'x'));
    makeDirectory(onC("dir\x1b[1mbold"));
    writeFile(onC("KOLVE.DAT"), "KOLVE Database File" + std::string(131, '.') + "\r\n");
    state.databasePath = "C:\\KOLVE.DAT";
    state.browseDirectory = "C:\\";
    state.driveLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    buildCatalogue();
    // KOLVE.DAT is not among the entries counted either. The loop below relies on this count, as
    // the catalogue's entries are numbered from 1.
    ASSERT_EQ(state.entryCount, 7);  // the folder and six images; the title has no extension
    for (int row = 1; row <= state.entryCount; ++row) {
        std::string name(std::string_view(state.catalogue[row].name));
        SCOPED_TRACE(name);
        EXPECT_TRUE(isDosNameText(name));
    }
    // Draws the list anew before each step down, so the names are also drawn with the cursor at
    // other rows.
    drawMainScreen();
    for (int i = 0; i < state.entryCount; ++i) {
        drawFileList();
        moveCursorDown();
    }
    // Looks at every cell of the screen and not just the list, since a name can also be shown
    // elsewhere. Rows and columns count from 1.
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column) {
            unsigned char ch = cell(column, row).ch;
            // 0x1B would begin a terminal control sequence; 0xFF and 0xFE can only have come from
            // the name that is not valid UTF-8.
            EXPECT_TRUE(ch != 0x1B && ch != 0xFF && ch != 0xFE)
                << "byte " << int(ch) << " at column " << column << ", row " << row;
        }
}

}  // namespace
