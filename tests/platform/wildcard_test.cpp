// The directory search: DOS wildcards, attribute masks, "." and "..", and
// the attribute query.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/fault_hook.h"
#include "tests/support/kolve_test.h"

namespace {

// The seam's say on each entry a listing reads: once `entriesToRead`
// entries are read, `afterwards` runs, before the listing is done.
int entriesToRead = 0;
// A plain function pointer, so a lambda put here can capture nothing and what it uses must be
// static. Null switches the countdown off.
void (*afterwards)() = nullptr;
// The count goes down at ListEntry points alone, and only while afterwards is set. It runs when
// the count reaches 0: with 4 to read, the fourth call runs it, and later calls go below 0 without
// running it again.
int onListedEntry(FaultPoint point) {
    if (point == FaultPoint::ListEntry && afterwards && --entriesToRead == 0) afterwards();
    return 0;
}

// Runs searches on the test's mapped drives. found() collects names for tests that need nothing
// else; tests that also check attributes or sizes step through a SearchRec themselves.
class WildcardTest : public KolveTest {
  protected:
    // Every name the search returns, in its order.
    std::vector<std::string> found(std::string_view pattern, std::uint8_t mask) {
        std::vector<std::string> names;
        SearchRec rec;
        // Status 0 means rec holds an entry, and any other value ends the loop. The name is copied
        // out before findNext fills the same record again, and a search that finds nothing gives
        // an empty list.
        for (int status = findFirst(pattern, mask, rec); status == 0; status = findNext(rec))
            names.push_back(rec.name);
        return names;
    }
};

using Names = std::vector<std::string>;

// The pattern and the file name are each split into name and extension, and the fields compared on
// their own. In K*E.ATR the star takes the rest of the name field, so the E after it does not
// count and KOLVE1.ATR matches. A lone * leaves the extension empty, which README fits and
// GAME.ATR does not. KOLVECONFIG is cut to KOLVECON before the comparison.
TEST(Wildcard, NameAndExtensionAreMatchedApart) {
    struct Case {
        const char* name;
        const char* pattern;
        const char* file;
        bool matches;
    } const cases[] = {
        {"star dot ATR", "*.ATR", "GAME.ATR", true},
        {"star dot ATR, other extension", "*.ATR", "GAME.XFD", false},
        {"star dot ATR, any case", "*.atr", "GAME.ATR", true},
        {"star dot ATR, no extension", "*.ATR", "ATR", false},
        {"star dot star, any name", "*.*", "GAME.ATR", true},
        {"star dot star, no extension", "*.*", "README", true},
        {"star dot star, dot", "*.*", ".", true},
        {"star dot star, dot dot", "*.*", "..", true},
        {"question mark, digit", "kolve?.atr", "KOLVE1.ATR", true},
        {"question mark, letter", "kolve?.atr", "KOLVEX.ATR", true},
        {"question mark is one character", "kolve?.atr", "KOLVE10.ATR", false},
        {"question mark is not none", "kolve?.atr", "KOLVE.ATR", false},
        {"star ends the name field", "K*E.ATR", "KOLVE1.ATR", true},
        {"star in the extension", "GAME.A*", "GAME.ATR", true},
        {"star alone: no extension only", "*", "README", true},
        {"star alone, with extension", "*", "GAME.ATR", false},
        {"exact name", "KOLVE.CFG", "KOLVE.CFG", true},
        {"exact name, shorter file", "KOLVE.CFG", "KOLV.CFG", false},
        {"name longer than 8 is cut", "KOLVECONFIG.CFG", "KOLVECON.CFG", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matchesPattern(c.pattern, c.file), c.matches);
    }
}

// AttrDirectory adds directories to the ordinary files, while AttrArchive leaves directories out
// even when the pattern names one exactly. The dot names and the pipe must be missing from the
// results of both masks.
TEST_F(WildcardTest, MasksChooseDirectoriesAndOrdinaryFiles) {
    makeDirectory(onC("GAMES/SUB"));
    makeDirectory(onC("GAMES/.hidden"));
    writeFile(onC("GAMES/B.ATR"), "1");
    writeFile(onC("GAMES/A.XFD"), "22");
    writeFile(onC("GAMES/.secret.atr"), "x");
    writeFile(onC("GAMES/READONLY.ATR"), "x");
    chmod(onC("GAMES/READONLY.ATR").c_str(), 0444);
    // A pipe is neither a directory nor a regular file; its name fits *.ATR, so just its kind can
    // keep it out.
    ASSERT_EQ(mkfifo(onC("GAMES/PIPE.ATR").c_str(), 0644), 0);
    // The lists are compared in order, so they also fix the sorting: A.XFD comes before B.ATR
    // although it was written later.
    struct Case {
        const char* name;
        const char* pattern;
        std::uint8_t mask;
        Names names;
    } const cases[] = {
        {"10h: dots, directories and files",
         "C:\\GAMES\\*.*",
         AttrDirectory,
         {".", "..", "A.XFD", "B.ATR", "READONLY.ATR", "SUB"}},
        {"20h: ordinary files only",
         "C:\\GAMES\\*.*",
         AttrArchive,
         {"A.XFD", "B.ATR", "READONLY.ATR"}},
        {"20h with a pattern", "C:\\GAMES\\*.ATR", AttrArchive, {"B.ATR", "READONLY.ATR"}},
        {"relative pattern", "GAMES\\*.XFD", AttrArchive, {"A.XFD"}},
        {"exact name", "C:\\GAMES\\B.ATR", AttrArchive, {"B.ATR"}},
        {"exact name of a directory, 20h", "C:\\GAMES\\SUB", AttrArchive, {}},
        {"exact name of a directory, 10h", "C:\\GAMES\\SUB", AttrDirectory, {"SUB"}},
        {"a root has no dots", "C:\\*.*", AttrDirectory, {"GAMES"}},
        {"missing directory", "C:\\NOPE\\*.*", AttrDirectory, {}},
        {"unmapped drive", "Q:\\*.*", AttrDirectory, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(found(c.pattern, c.mask), c.names);
    }
}

TEST_F(WildcardTest, EachStepGivesAttributesAndSize) {
    // 92176 is above 65535, so a size cut to 16 bits would show.
    writeFile(onC("GAMES/B.ATR"), std::string(92176, 'B'));
    writeFile(onC("GAMES/R.ATR"), "x");
    chmod(onC("GAMES/R.ATR").c_str(), 0444);
    SearchRec rec;
    // The mask asks for directories, yet ordinary files come back too, each with its own
    // attributes rather than the mask's.
    ASSERT_EQ(findFirst("C:\\GAMES\\*.*", AttrDirectory, rec), 0);
    EXPECT_EQ(rec.name, ".");
    EXPECT_EQ(rec.attr, AttrDirectory);
    ASSERT_EQ(findNext(rec), 0);
    EXPECT_EQ(rec.name, "..");
    ASSERT_EQ(findNext(rec), 0);
    EXPECT_EQ(rec.name, "B.ATR");
    EXPECT_EQ(rec.attr, AttrArchive);
    EXPECT_EQ(rec.size, 92176);
    ASSERT_EQ(findNext(rec), 0);
    EXPECT_EQ(rec.name, "R.ATR");
    EXPECT_EQ(rec.attr, AttrArchive | AttrReadOnly);
    EXPECT_NE(findNext(rec), 0);
    EXPECT_NE(findNext(rec), 0);  // and stays at the end
    // The used-up record is handed in again: a new search that fails must report it, whatever the
    // record held before.
    EXPECT_NE(findFirst("C:\\NOPE\\*.*", AttrDirectory, rec), 0);
}

// Directories are known from the listing itself; links are followed to what
// they name, and a link to nothing is passed over.
TEST_F(WildcardTest, ASearchTellsDirectoriesFilesAndLinksApart) {
    makeDirectory(onC("GAMES/LOCKED"));
    // Write permission is taken away, yet the folder is expected with AttrDirectory alone: a
    // read-only mode shows as AttrReadOnly on files, not on directories.
    chmod(onC("GAMES/LOCKED").c_str(), 0555);
    makeDirectory(onC("UTILS"));
    writeFile(onC("GAMES/IMAGE.ATR"), std::string(720, 'i'));
    // A link reports its target's kind and size: TODIR is a directory of size 0, and TOFILE.ATR
    // has the 720 bytes of IMAGE.ATR. GONE.ATR is not created, so DANGLING.ATR must be absent from
    // the list.
    symlink(onC("UTILS").c_str(), onC("GAMES/TODIR").c_str());
    symlink(onC("GAMES/IMAGE.ATR").c_str(), onC("GAMES/TOFILE.ATR").c_str());
    symlink(onC("GAMES/GONE.ATR").c_str(), onC("GAMES/DANGLING.ATR").c_str());
    SearchRec rec;
    std::vector<std::tuple<std::string, int, std::int32_t>> seen;
    // This found is the status of each step and hides the fixture's found() inside the loop.
    for (int found = findFirst("C:\\GAMES\\*.*", AttrDirectory, rec); found == 0;
         found = findNext(rec))
        seen.emplace_back(rec.name, rec.attr, rec.size);
    const std::vector<std::tuple<std::string, int, std::int32_t>> expected = {
        {".", AttrDirectory, 0},      {"..", AttrDirectory, 0},    {"IMAGE.ATR", AttrArchive, 720},
        {"LOCKED", AttrDirectory, 0}, {"TODIR", AttrDirectory, 0}, {"TOFILE.ATR", AttrArchive, 720},
    };
    EXPECT_EQ(seen, expected);
}

// A search of every entry takes each one's status as the folder is read, in
// the folder's order: a file gone by the time the search hands it out is
// still reported as the read met it.
TEST_F(WildcardTest, ASearchOfEveryEntryTakesEachStatusAsTheFolderIsRead) {
    // A drive's root: the search lists no folder above it.
    static std::filesystem::path folder;
    // Static, as is the list of files, because the lambda below has no captures. It is assigned
    // here, apart from its declaration, so that it gets this run's root.
    folder = root() / "D";
    mapDrives("D=" + folder.string());
    static const std::vector<std::string> files = {"A.ATR", "B.ATR", "C.XFD"};
    for (const std::string& name : files) writeFile(folder / name, std::string(300, 'x'));
    chmod((folder / "B.ATR").c_str(), 0444);
    // Three files make 1 + 3 = 4, so the files are removed at the last ListEntry point of the
    // read, before findFirst has handed out a name.
    entriesToRead = 1 + static_cast<int>(files.size());  // the listing's start and each entry
    afterwards = [] {
        for (const std::string& name : files) std::filesystem::remove(folder / name);
    };
    setFaultHook(onListedEntry);
    SearchRec rec;
    std::vector<std::tuple<std::string, int, std::int32_t>> seen;
    for (int found = findFirst("D:\\*.*", AttrArchive, rec); found == 0; found = findNext(rec))
        seen.emplace_back(rec.name, rec.attr, rec.size);
    // Hook and callback are globals that outlive this test, so both are cleared before the checks;
    // a later listing must not run the removal.
    setFaultHook(nullptr);
    afterwards = nullptr;
    // Shows that the removal did run; without it the expected list would prove nothing about when
    // the statuses were taken.
    EXPECT_FALSE(std::filesystem::exists(folder / "A.ATR")) << "removed while the listing ran";
    const std::vector<std::tuple<std::string, int, std::int32_t>> expected = {
        {"A.ATR", AttrArchive, 300},
        {"B.ATR", AttrArchive | AttrReadOnly, 300},
        {"C.XFD", AttrArchive, 300},
    };
    EXPECT_EQ(seen, expected);
}

// A listing kept from before holds no statuses: a file that changed since
// without a change to its folder is seen as it is now.
TEST_F(WildcardTest, ASearchOfAKeptListingSeesEachFileAsItIsNow) {
    writeFile(onC("GAMES/A.ATR"), std::string(300, 'x'));
    writeFile(onC("GAMES/B.ATR"), std::string(300, 'x'));
    usleep(100'000);  // settled: the listing is kept
    // Both calls use the same pattern and mask, so the second can be answered from the listing the
    // first one left.
    auto search = [] {
        std::vector<std::tuple<std::string, int, std::int32_t>> seen;
        SearchRec rec;
        for (int found = findFirst("C:\\GAMES\\*.*", AttrArchive, rec); found == 0;
             found = findNext(rec))
            seen.emplace_back(rec.name, rec.attr, rec.size);
        return seen;
    };
    // Run for its effect on the kept listing; the result is dropped.
    search();
    // New contents and a new mode change the files but add or remove no name in GAMES. A status
    // remembered from the first search would still say 300 bytes for A.ATR and no AttrReadOnly for
    // B.ATR.
    writeFile(onC("GAMES/A.ATR"), std::string(720, 'x'));
    chmod(onC("GAMES/B.ATR").c_str(), 0444);
    const std::vector<std::tuple<std::string, int, std::int32_t>> expected = {
        {"A.ATR", AttrArchive, 720},
        {"B.ATR", AttrArchive | AttrReadOnly, 300},
    };
    EXPECT_EQ(search(), expected);
}

// 3 GiB is 3221225472 bytes, more than a signed 32-bit size holds; plain wrapping would give
// -1073741824. Both the search and byteSize must stop at 2147483647 instead.
TEST_F(WildcardTest, AFileAbove2GiBReportsTheLargestSize) {
    writeFile(onC("BIG.ATR"), "");
    // The LL matters: 3 << 30 does not fit an int. truncate needs an existing file, hence the
    // empty one written first.
    ASSERT_EQ(truncate(onC("BIG.ATR").c_str(), 3LL << 30), 0);  // sparse
    SearchRec rec;
    ASSERT_EQ(findFirst("C:\\BIG.ATR", AttrArchive, rec), 0);
    EXPECT_EQ(rec.size, 2147483647);
    ByteFile f;
    byteOpenRead(f, "C:\\BIG.ATR");
    EXPECT_EQ(byteSize(f), 2147483647);
    byteClose(f);
}

// Attributes come from the entry itself, not its name: X.ATR is a directory. A result of 0 stands
// for a path that is not there or a drive that is not mapped.
TEST_F(WildcardTest, AttributesOfFilesAndDirectories) {
    makeDirectory(onC("GAMES/X.ATR"));
    makeDirectory(onC(".cache"));
    writeFile(onC("GAMES/GAME.ATR"), "x");
    writeFile(onC("GAMES/LOCKED.ATR"), "x");
    chmod(onC("GAMES/LOCKED.ATR").c_str(), 0444);
    writeFile(onC(".profile"), "x");
    makeDirectory(onC("LOCKED"));
    chmod(onC("LOCKED").c_str(), 0555);
    symlink(onC("GAMES").c_str(), onC("LINKED").c_str());
    // The two dot names are reached by aliases written out in full, so a change in how aliases are
    // formed breaks these cases. A search leaves such names out, but the query answers for them
    // with AttrHidden.
    struct Case {
        const char* name;
        const char* path;
        std::uint8_t attr;
    } const cases[] = {
        {"directory", "C:\\GAMES", AttrDirectory},
        {"directory named like an image", "C:\\GAMES\\X.ATR", AttrDirectory},
        {"with a backslash", "C:\\GAMES\\", AttrDirectory},
        {"drive root", "C:\\", AttrDirectory},
        {"dot dot", "C:\\GAMES\\..", AttrDirectory},
        {"file", "C:\\games\\game.atr", AttrArchive},
        {"read-only file", "C:\\GAMES\\LOCKED.ATR", AttrArchive | AttrReadOnly},
        {"directory without write permission", "C:\\LOCKED", AttrDirectory},
        {"link to a directory", "C:\\LINKED", AttrDirectory},
        {"hidden directory", "C:\\CAC~XOLS", AttrDirectory | AttrHidden},
        {"hidden file", "C:\\PRO~XQOJ", AttrArchive | AttrHidden},
        {"missing", "C:\\GAMES\\NOPE.ATR", 0},
        {"unmapped drive", "Q:\\", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getAttributes(c.path), c.attr);
    }
}

TEST_F(WildcardTest, TheAttributeQueryAfterASearchStepSeesTheDiskAsItIs) {
    writeFile(onC("GAMES/GAME.ATR"), "x");
    SearchRec rec;
    ASSERT_EQ(findFirst("C:\\GAMES\\*.ATR", AttrArchive, rec), 0);
    EXPECT_EQ(getAttributes("C:\\GAMES\\GAME.ATR"), AttrArchive);
    // The host path is taken while the file exists, and unlink then removes it behind the DOS
    // layer's back. The second query must return 0 rather than an answer remembered from the
    // search or from the first query.
    std::string host = hostPathOf("C:\\GAMES\\GAME.ATR");
    ASSERT_EQ(unlink(host.c_str()), 0);
    EXPECT_EQ(getAttributes("C:\\GAMES\\GAME.ATR"), 0);
}

TEST_F(WildcardTest, ASearchOfAMissingDriveFolderFindsNothing) {
    // Drive E: is mapped, but to a folder that was not made. It must act like an unmapped drive:
    // no entries, and attributes of 0 even for its root.
    mapDrives("E=" + (root() / "nowhere").string());
    SearchRec rec;
    EXPECT_NE(findFirst("E:\\*.*", AttrDirectory, rec), 0);
    EXPECT_EQ(getAttributes("E:\\"), 0);
}

}  // namespace
