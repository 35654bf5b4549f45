/*
 * Checks how a host folder becomes the browser's catalogue: which entries are listed, under which
 * DOS names, in which order and with which sizes. The tests make real files and folders, set the
 * browse directory and the drives in the shared state, call buildCatalogue and read the rows back
 * from that state. Directories come first, then images, then drives, and long names are sorted by
 * their host names rather than by the aliases shown. Several tests therefore translate the rows
 * back to host names before comparing.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/dospath/dos_path.h"
#include "tests/browser/browser_fixture.h"

namespace {

// A row as "dir NAME", "img NAME" or "drv X:".
std::string describe(const CatalogueEntry& entry) {
    const char* kind = entry.kind == Directory ? "dir " : entry.kind == Drive ? "drv " : "img ";
    return kind + entry.name.str();
}

// Catalogue rows count from 1, so the loop includes entryCount itself.
std::vector<std::string> catalogueRows() {
    std::vector<std::string> rows;
    for (int i = 1; i <= state.entryCount; ++i) rows.push_back(describe(state.catalogue[i]));
    return rows;
}

// Each comparison adds 1 or 0 to the count.
int countKind(EntryKind kind) {
    int n = 0;
    for (int i = 1; i <= state.entryCount; ++i) n += state.catalogue[i].kind == kind;
    return n;
}

// The host name behind each DOS name of a folder.
std::map<std::string, std::string> hostNamesByDosName(const std::filesystem::path& folder) {
    // The listed alias of a long name does not show its place in the order, so tests use this map
    // to get back to the name that decides it. Bytes are kept as the host has them, without
    // upper-casing.
    std::map<std::string, std::string> hostOf;
    for (const dospath::DosName& name : dospath::dosNamesOf(folder.string()))
        hostOf[name.dos] = name.host;
    return hostOf;
}

class CatalogueTest : public BrowserTest {};

TEST_F(CatalogueTest, OrdersDirectoriesThenImagesThenDrives) {
    struct Case {
        const char* name;
        const char* browse;  // the browse directory; its folder is GAMES for "C:\GAMES\"
        std::vector<std::string> directories;
        std::vector<std::string> files;
        std::vector<char> drives;
        std::vector<std::string> order;
    };
    // The rows in order are as describe writes them. In the alias case DIS~YNN9 stands before
    // DIS~WKCB because their host names are "Disk 09.atr" and "Disk 10.atr": sorting by the
    // visible name would swap them. In the case of names differing only in case, GAME.ATR and its
    // alias stay ahead of GAME1.ATR, since the dot is below the digit.
    const Case cases[] = {
        {"a subdirectory lists .. first",
         "C:\\GAMES\\",
         {"ZED", "ATARI", "GAMES"},
         {},
         {},
         {"dir ..", "dir ATARI", "dir GAMES", "dir ZED"}},
        {"the hyphen sorts below the dot",
         "C:\\GAMES\\",
         {"ATARI", "-OLD"},
         {},
         {},
         {"dir -OLD", "dir ..", "dir ATARI"}},
        {"a root has no . and no ..", "C:\\", {"GAMES"}, {}, {}, {"dir GAMES"}},
        {"the dot sorts below the digit",
         "C:\\",
         {},
         {"GAME1.ATR", "GAME.XFD", "GAME.ATR"},
         {},
         {"img GAME.ATR", "img GAME.XFD", "img GAME1.ATR"}},
        {"the three extensions mix in one order",
         "C:\\",
         {},
         {"C.ATR", "B.PRO", "A.XFD"},
         {},
         {"img A.XFD", "img B.PRO", "img C.ATR"}},
        {"a directory named like an image is listed once",
         "C:\\",
         {"X.ATR"},
         {"A.ATR"},
         {},
         {"dir X.ATR", "img A.ATR"}},
        {"directories stay before images whatever their names",
         "C:\\",
         {"ZZZ"},
         {"AAA.ATR"},
         {},
         {"dir ZZZ", "img AAA.ATR"}},
        {"other files are not listed",
         "C:\\",
         {},
         {"README.TXT", "GAME.ATX", "GAME.PRO"},
         {},
         {"img GAME.PRO"}},
        {"host names show as upper-case 8.3 names",
         "C:\\",
         {"games"},
         {"pitfall.atr"},
         {},
         {"dir GAMES", "img PITFALL.ATR"}},
        {"aliases sort by their host names, the extensions mixed",
         "C:\\",
         {},
         {"Disk 10.atr", "Disk 09.atr", "Disk 2.xfd", "Disk 01.atr"},
         {},
         {"img DIS~CZY3.ATR", "img DIS~YNN9.ATR", "img DIS~WKCB.ATR", "img DIS~PHKJ.XFD"}},
        {"host names sort upper-cased, among the 8.3 names",
         "C:\\",
         {"Zeta Folder", "alpha folder", "GAMES"},
         {"GAME.ATR", "Game Two.atr", "b game.atr", "A game.atr"},
         {},
         {"dir ALP~CVFM", "dir GAMES", "dir ZET~4YHE", "img AGA~DBXA.ATR", "img BGA~CE6K.ATR",
          "img GAM~W6SR.ATR", "img GAME.ATR"}},
        {"names differing only in case stand together, in scan order",
         "C:\\",
         {},
         {"GAME1.ATR", "game.atr", "GAME.ATR"},
         {},
         {"img GAME.ATR", "img GAM~J5IB.ATR", "img GAME1.ATR"}},
        {"drives come last in letter order",
         "C:\\",
         {"GAMES"},
         {"GAME.ATR"},
         {'F', 'C', 'D'},
         {"dir GAMES", "img GAME.ATR", "drv C:", "drv D:", "drv F:"}},
        {"A: and B: are never listed", "C:\\", {}, {}, {'A', 'B', 'Z'}, {"drv Z:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The drive is emptied for each case, because an entry left from the one before would show
        // up as an extra row.
        std::filesystem::remove_all(driveC());
        makeDirectory(driveC());
        const bool inGames = std::string(c.browse) == "C:\\GAMES\\";
        const std::filesystem::path folder = inGames ? onC("GAMES") : driveC();
        makeDirectory(folder);
        for (const std::string& d : c.directories) makeDirectory(folder / d);
        for (const std::string& f : c.files) writeFile(folder / f, "ATARI");
        state.driveExists.fill(0);
        // Drive letters are indexed from 1: A is 1, C is 3.
        for (char letter : c.drives) state.driveExists[letter - 'A' + 1] = 1;
        state.browseDirectory = c.browse;

        buildCatalogue();

        EXPECT_EQ(catalogueRows(), c.order);
    }
}

TEST_F(CatalogueTest, TakesTheSizeFromTheDirectoryEntry) {
    writeFile(onC("GAME.ATR"), std::string(92176, '\0'));
    writeFile(onC("EMPTY.XFD"), "");
    // Unreadable by anyone but its owner's root: still listed with its size.
    writeFile(onC("LOCKED.ATR"), std::string(183952, '\0'));
    // Taking all permissions away shows that the size does not depend on opening the file for
    // reading.
    chmod(onC("LOCKED.ATR").c_str(), 0);
    state.browseDirectory = "C:\\";

    buildCatalogue();

    ASSERT_EQ(catalogueRows(),
              (std::vector<std::string>{"img EMPTY.XFD", "img GAME.ATR", "img LOCKED.ATR"}));
    EXPECT_EQ(state.catalogue[1].size, 0);
    EXPECT_EQ(state.catalogue[2].size, 92176);
    EXPECT_EQ(state.catalogue[3].size, 183952);
}

TEST_F(CatalogueTest, AnImageAboveTwoGigabytesShowsTheLargestSize) {
    writeFile(onC("HUGE.ATR"), "");
    // Stretches the empty file to three billion bytes without writing any data.
    ASSERT_EQ(truncate(onC("HUGE.ATR").c_str(), 3'000'000'000LL), 0);
    state.browseDirectory = "C:\\";

    buildCatalogue();

    ASSERT_EQ(state.entryCount, 1);
    // The largest 32-bit signed value. Merely cut to 32 bits, 3,000,000,000 would come out as
    // -1,294,967,296.
    EXPECT_EQ(state.catalogue[1].size, 2'147'483'647);
}

TEST_F(CatalogueTest, TakesEveryDirectoryAndImagePastTheOldLimit) {
    // Counting from 10000 gives each name five digits, so that the order of the text is also the
    // order of the numbers.
    for (int i = 0; i < 1030; ++i) makeDirectory(onC("D" + std::to_string(10000 + i)));
    for (int i = 0; i < 15; ++i) {
        writeFile(onC("A" + std::to_string(10 + i) + ".ATR"), "ATARI");
        writeFile(onC("X" + std::to_string(10 + i) + ".XFD"), "ATARI");
        writeFile(onC("P" + std::to_string(10 + i) + ".PRO"), "ATARI");
    }
    setDrives({'C', 'D'});
    state.browseDirectory = "C:\\";

    buildCatalogue();

    // 1077 rows: directories in 1 to 1030, images in 1031 to 1075 with 15 of each extension, then
    // the two drives.
    ASSERT_EQ(state.entryCount, 1030 + 45 + 2);
    EXPECT_EQ(countKind(Directory), 1030);
    EXPECT_EQ(countKind(ImageFile), 45);
    EXPECT_EQ(describe(state.catalogue[1]), "dir D10000");
    EXPECT_EQ(describe(state.catalogue[1030]), "dir D11029");
    // The three kinds in one order: A.., P.., X...
    EXPECT_EQ(describe(state.catalogue[1031]), "img A10.ATR");
    EXPECT_EQ(describe(state.catalogue[1046]), "img P10.PRO");
    EXPECT_EQ(describe(state.catalogue[1075]), "img X24.XFD");
    EXPECT_EQ(describe(state.catalogue[1076]), "drv C:");
    EXPECT_EQ(describe(state.catalogue[1077]), "drv D:");
    // Neighbours are compared within a group only. Row 1030 is D11029 and row 1031 is A10.ATR,
    // which would fail, and the loop stops at the pair 1074 and 1075, before the drives.
    for (int i = 1; i < 1075; ++i) {
        if (i == 1030) continue;  // from the directories to the images
        ASSERT_LT(state.catalogue[i].name.view(), state.catalogue[i + 1].name.view())
            << "row " << i;
    }
}

// Empty files made directly: tens of thousands of them in a moment.
void makeEmptyFiles(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    // The helper returns nothing because ASSERT_GE needs a void function. A failed open ends only
    // this helper; the calling test goes on with the files made so far.
    std::filesystem::create_directories(folder);
    for (const std::string& name : names) {
        int fd = ::open((folder / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name;
        ::close(fd);
    }
}

std::string upperCased(std::string text) {
    // toupper is defined for unsigned char values, so a byte above 7Fh must not reach it as a
    // negative char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Builds large folders and compares each image row with an independently sorted list of host
// names. It then walks the cursor over the whole list, to show that the scrolling window reaches
// the last row both by End and by single steps.
TEST_F(CatalogueTest, AWholeLargeFolderIsListedSortedAndTheCursorReachesItsEnd) {
    struct Case {
        const char* name;
        int images;
        bool longNames;
    } const cases[] = {
        {"2,000 long names", 2000, true},
        {"40,000 8.3 names of the three kinds", 40000, false},
    };
    const char* const extensions[] = {".ATR", ".XFD", ".PRO"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The files of the case before would be counted too.
        std::filesystem::remove_all(onC("SET"));
        // Written in an order of their own, so that no order comes for free.
        std::vector<std::string> hosts;
        std::vector<std::string> sorted;  // the host names upper-cased, in list order
        for (int i = 0; i < c.images; ++i) {
            // 7919 shares no factor with 2000 or 40000, so n takes each value below the count
            // exactly once, in a scattered order. The largest product, 39999 x 7919, is about 317
            // million and fits an int.
            int n = (i * 7919) % c.images;
            // The long names carry unpadded numbers, so "Disk 10" sorts before "Disk 2". The short
            // ones have seven fixed digits and use n to spread the three extensions.
            hosts.push_back(c.longNames ? "Disk " + std::to_string(n) + " of the set (1985).atr"
                                        : "G" + std::to_string(1000000 + n) + extensions[n % 3]);
            sorted.push_back(upperCased(hosts.back()));
        }
        std::sort(sorted.begin(), sorted.end());
        makeEmptyFiles(onC("SET"), hosts);
        setDrives({'C'});
        state.browseDirectory = "C:\\SET\\";

        buildCatalogue();

        ASSERT_EQ(state.entryCount, c.images + 2);  // "..", the images, C:
        std::map<std::string, std::string> hostOf;  // DOS name -> host name upper-cased
        for (const dospath::DosName& name : dospath::dosNamesOf(onC("SET").string()))
            hostOf[name.dos] = upperCased(name.host);
        std::vector<std::string> listed;
        // Row 1 is ".." and the last row is C:, so the images fill rows 2 to images + 1.
        for (int row = 2; row <= c.images + 1; ++row) {
            ASSERT_EQ(state.catalogue[row].kind, ImageFile) << "row " << row;
            listed.push_back(hostOf[state.catalogue[row].name.str()]);
        }
        EXPECT_EQ(listed, sorted) << "every image, in the order of its host name";

        drawMainScreen();
        moveCursorEnd();
        // The window ends on the last row: for 2000 images there are 2002 rows, the top is 1987,
        // and cursor row 15 is row 2002, drive C:.
        EXPECT_EQ(state.listTop, c.images + 2 - 15);
        EXPECT_EQ(state.listCursor, 15);
        // List row 15 is drawn on screen row 19. The literal is split because C is a hex digit and
        // would run into the escape.
        EXPECT_EQ(screenText(4, 19, 4),
                  "\xAF\xAF"
                  "C:");
        moveCursorHome();
        // From row 1 it takes one step fewer than there are rows to reach the last one.
        for (int step = 1; step < c.images + 2; ++step) moveCursorDown();
        EXPECT_EQ(state.listTop, c.images + 2 - 15) << "Down reaches the last row";
        EXPECT_EQ(state.listCursor, 15);
        moveCursorUp();
        // One step up from C: is the last image. Its name fills the 12 columns read from the panel
        // in both cases: an alias like DIS~CZY3.ATR and a name like G1000000.ATR are both 12
        // characters long.
        const std::string last = state.catalogue[c.images + 1].name.str();
        EXPECT_EQ(describe(highlightedEntry()), "img " + last);
        EXPECT_EQ(screenText(36, 6, 12), last) << "its name in the panel";
    }
}

TEST_F(CatalogueTest, EveryBuildStartsAtTheFirstRow) {
    for (int i = 0; i < 30; ++i) makeDirectory(onC("D" + std::to_string(10 + i)));
    state.browseDirectory = "C:\\";
    buildCatalogue();
    // Leaves the window scrolled down over the old list; kept over the next build, these values
    // would point past the end of the empty one.
    state.listTop = 12;
    state.listCursor = 7;

    std::filesystem::remove_all(driveC());
    makeDirectory(driveC());
    setDrives({});
    buildCatalogue();

    // No "..", because a root has none, and no drives, because setDrives was given none.
    EXPECT_EQ(state.entryCount, 0);
    EXPECT_EQ(state.listTop, 0);
    EXPECT_EQ(state.listCursor, 1);
    // The keys of an empty list find row 1 cleared.
    EXPECT_EQ(state.catalogue[1].name, "");
    EXPECT_EQ(state.catalogue[1].kind, ImageFile);
    EXPECT_EQ(state.catalogue[1].size, 0);
}

TEST_F(CatalogueTest, AFolderThatCannotBeListedGivesTheDrivesOnly) {
    makeDirectory(onC("GONE"));
    writeFile(onC("GONE/GAME.ATR"), "ATARI");
    makeDirectory(onC("SHUT"));
    writeFile(onC("SHUT/GAME.ATR"), "ATARI");
    chmod(onC("SHUT").c_str(), 0);
    // GONE existed with an image in it and is then removed, so the loop below covers a vanished
    // folder, a path that never was and a drive without a folder.
    std::filesystem::remove_all(onC("GONE"));
    setDrives({'C', 'E'});

    for (const char* browse : {"C:\\GONE\\", "C:\\NEVER\\WAS\\", "Q:\\"}) {
        SCOPED_TRACE(browse);
        state.browseDirectory = browse;
        buildCatalogue();
        EXPECT_EQ(catalogueRows(), (std::vector<std::string>{"drv C:", "drv E:"}));
    }
    // Root reads any folder; anyone else sees only the drives.
    state.browseDirectory = "C:\\SHUT\\";
    buildCatalogue();
    // Whether GAME.ATR is listed depends on the user running the test, so only the last row is
    // checked, which is E: either way.
    EXPECT_EQ(describe(state.catalogue[state.entryCount]), "drv E:");
}

TEST_F(CatalogueTest, StrangeEntriesAreListedAsFarAsTheyCanBe) {
    writeFile(onC("GOOD.ATR"), "ATARI");
    writeFile(onC("Pitfall II.atr"), "ATARI");
    writeFile(onC("\xFF\x01\x07odd\nname.atr"), "ATARI");
    // Both links point at nothing. LOSTDIR must not count as a directory, which leaves the
    // long-named folder as the only one: a root adds no "..".
    std::filesystem::create_symlink(onC("NOWHERE.ATR"), onC("DANGLING.ATR"));
    std::filesystem::create_directory_symlink(onC("NOFOLDER"), onC("LOSTDIR"));
    makeDirectory(onC("Long Folder Name"));
    state.browseDirectory = "C:\\";

    buildCatalogue();

    std::vector<std::string> rows = catalogueRows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "img GOOD.ATR"), rows.end());
    EXPECT_EQ(countKind(Directory), 1);
    for (int i = 1; i <= state.entryCount; ++i) {
        const Text<12>& name = state.catalogue[i].name;
        SCOPED_TRACE(name.str());
        EXPECT_FALSE(name.empty());
        // Checks the raw bytes of the listed name, since the host name above holds 01h, 07h and a
        // line feed that must not get through to the screen.
        for (std::size_t k = 0; k < name.size(); ++k) {
            EXPECT_GE(name.byte(k), 0x20) << "a control character in a listed name";
        }
    }
    // Drawing them puts nothing outside the list's columns.
    drawMainScreen();
    drawFileList();
    // List row r is on screen row r + 4, and column 20 holds the list's border. A name drawn too
    // wide would overwrite it. At most 15 rows are visible.
    for (int r = 1; r <= std::min<int>(state.entryCount, 15); ++r)
        EXPECT_EQ(screenText(20, r + 4, 1), "\xB3") << "row " << r + 4;
}

// Long names are ordered by their host names upper-cased, byte by byte,
// wherever they first differ: at the bytes around the letters ('`' before
// 'a', '{' after 'z'), past the first eight and sixteen bytes, in case
// alone, and above 7Fh, which keeps its code. Letters upper-cased sort
// below '[' and '_'.
TEST_F(CatalogueTest, LongNamesSortByTheirUpperCasedHostNamesWhereverTheyDiffer) {
    // The expected order. After "COLLECTION " the next byte decides: A, B, Z, then [ (5Bh), `
    // (60h), { (7Bh) and the bytes above 7Fh. The names without that space follow, because a space
    // (20h) is below Z, _ and {.
    const std::vector<std::string> order = {
        "Adventure Collection a.atr",
        "adventure collection B.atr",
        "Adventure Collection Z.atr",
        "Adventure Collection [.atr",
        "ADVENTURE COLLECTION `.atr",
        "Adventure Collection {.atr",
        "Adventure Collection \xC3\xA9.atr",
        "Adventure Collection \xE1.atr",
        "adventure collectionz.atr",
        "Adventure Collection_.atr",
        "Adventure Collection{.atr",
        "Adventure Collection\xE9.atr",
        "Adventure Disk.atr",
        "adventure_disk.atr",
    };
    // Created back to front, so that a list in order of creation would not pass.
    std::vector<std::string> written(order.rbegin(), order.rend());
    makeEmptyFiles(onC("SET"), written);
    setDrives({});
    state.browseDirectory = "C:\\SET\\";

    buildCatalogue();

    std::map<std::string, std::string> hostOf = hostNamesByDosName(onC("SET"));
    std::vector<std::string> listed;
    // Starts at row 2 to skip "..". With no drives set, the remaining rows are the images.
    for (int row = 2; row <= state.entryCount; ++row)
        listed.push_back(hostOf[state.catalogue[row].name.str()]);
    EXPECT_EQ(listed, order);
}

// Names that agree far into their text, up to and across every eight bytes,
// in every case, 8.3 names and aliases mixed, directories sorting before
// and after "..": each group in the order of its upper-cased host names,
// equal ones in the order of their DOS names, as the search gives them.
TEST_F(CatalogueTest, NamesThatAgreeFarIntoTheirTextSortAsWholeNames) {
    const std::string stem = "Abcdefghijklmnopqrstuvwx";
    const std::string tails = "aAbB !-_~(";
    const char* const extensions[] = {".atr", ".ATR", ".xfd", ".Pro"};
    // A fixed seed, so that a failure can be run again with the same names.
    std::mt19937 random(16);
    std::set<std::string> directories, images;
    for (int i = 0; i < 400; ++i) {
        // Keeps 6 to 8, 14 to 16 or 22 to 24 letters of the 24-letter stem, so that names part
        // just before or at a multiple of eight bytes.
        std::string name = stem.substr(0, random() % 3 + 8 * (random() % 3) + 6);
        for (char& c : name)
            if (random() % 4 == 0)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Adds up to three characters from below, among and above the letters. None is a dot, so a
        // directory can never share its name with an image.
        for (unsigned n = random() % 4; n > 0; --n) name.push_back(tails[random() % tails.size()]);
        if (random() % 4 == 0) {
            // About half the directories get a leading hyphen (2Dh), which puts them ahead of ".."
            // (2Eh).
            directories.insert((random() % 2 ? "-" : "") + name);
        } else {
            images.insert(name + extensions[random() % 4]);
            // The same name in another case: an equal key.
            if (random() % 8 == 0) images.insert(upperCased(name) + ".ATR");
        }
    }
    std::filesystem::remove_all(onC("SET"));
    for (const std::string& d : directories) makeDirectory(onC("SET") / d);
    makeEmptyFiles(onC("SET"), std::vector<std::string>(images.begin(), images.end()));
    setDrives({});
    state.browseDirectory = "C:\\SET\\";

    buildCatalogue();

    std::map<std::string, std::string> hostOf = hostNamesByDosName(onC("SET"));
    // The parent row has to have a host name as well, or its key would be empty when the rows are
    // looked up below.
    hostOf[".."] = "..";
    using Keyed = std::pair<std::string, std::string>;  // upper-cased host name, DOS name
    // Pairs compare by the first part and then by the second, so equal host names fall back to the
    // order of their DOS names.
    std::vector<Keyed> expected, listed;
    for (const auto& [dos, host] : hostOf)
        if (host == ".." || directories.count(host)) expected.push_back({upperCased(host), dos});
    // The directories are sorted on their own before an image is added. firstImage marks where
    // they end, and the second sort starts there so that the two groups never mix.
    std::sort(expected.begin(), expected.end());
    const std::size_t firstImage = expected.size();
    for (const auto& [dos, host] : hostOf)
        if (images.count(host)) expected.push_back({upperCased(host), dos});
    std::sort(expected.begin() + static_cast<std::ptrdiff_t>(firstImage), expected.end());
    for (int row = 1; row <= state.entryCount; ++row) {
        const std::string dos = state.catalogue[row].name.str();
        listed.push_back({upperCased(hostOf[dos]), dos});
    }
    // Guards the test itself: about a quarter of the 400 names become directories, and with too
    // few of them the order around ".." would hardly be tried.
    ASSERT_GT(firstImage, 40u);
    EXPECT_EQ(listed, expected);
}

}  // namespace
