/*
 * Drives makeBlankDisk directly, with no keys or screen, on a host folder that stands for
 * C:\IMAGES\. The answer is a line of text: empty when the disk was made, otherwise the reason it
 * was not. Each test pairs that line with what the host folder then holds, so a refusal that
 * leaves a file behind fails as well. Write errors come from a fault hook, which must be set
 * before the call and removed after it.
 */
#include "browser/blank_disk.h"

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/fault_hook.h"
#include "tests/browser/browser_fixture.h"

namespace fs = std::filesystem;

class BlankDiskTest : public BrowserTest {
  protected:
    void SetUp() override {
        BrowserTest::SetUp();
        makeDirectory(onC("IMAGES"));
        state.browseDirectory = "C:\\IMAGES\\";
        state.browseDrive = "C:";
        setDrives({'C'});
    }

    // Reads the host folder itself, not the catalogue, so a leftover temporary file shows up too.
    // The set is sorted, which makes two snapshots comparable whatever order the host lists them
    // in.
    std::set<std::string> hostNames() {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(onC("IMAGES")))
            names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(BlankDiskTest, TheNewDiskIsListedAndHighlightedWhereEndWouldBringIt) {
    // Numbering from 10 gives G10 to G29, all of one length, and ZZ sorts after them.
    for (int i = 0; i < 20; ++i) writeFile(onC("IMAGES/G" + std::to_string(10 + i) + ".ATR"), "x");
    EXPECT_EQ(makeBlankDisk("zz", DiskKind::Double, true), "");
    EXPECT_EQ(readFile(onC("IMAGES/ZZ.ATR")), blankDiskImage(DiskKind::Double, true));
    // .., twenty images, then the new one: row 22 of the catalogue.
    EXPECT_EQ(highlightedEntry().name.view(), "ZZ.ATR");
    // 16 bytes of ATR header, three boot sectors of 128 and 717 sectors of 256: 16 + 384 + 183552.
    EXPECT_EQ(highlightedEntry().size, 183952);
    // The catalogue row is listTop plus listCursor: 7 + 15 = 22.
    EXPECT_EQ(state.listCursor, 15);
    EXPECT_EQ(state.listTop, 7);
}

TEST_F(BlankDiskTest, NamesThatAreNoNewAtrOrXfdDiskMakeNothing) {
    // This host name is not 8.3, so DOS sees it under the alias OLD~1SO0.ATR, which the last case
    // finds taken.
    writeFile(onC("IMAGES/old game.atr"), "kept");
    writeFile(onC("IMAGES/game.atr"), "kept too");
    const std::set<std::string> before = hostNames();
    struct Case {
        const char* typed;
        DiskKind kind;
        const char* line;
    } const cases[] = {
        {"", DiskKind::Single, "Not a valid 8.3 name"},
        {"TOOLONGNAME", DiskKind::Single, "Not a valid 8.3 name"},
        {"TWO WORDS", DiskKind::Single, "Not a valid 8.3 name"},
        {"GAME.ATRX", DiskKind::Single, "Not a valid 8.3 name"},
        {"GAME.", DiskKind::Single, "Not a valid 8.3 name"},
        {"A:B", DiskKind::Single, "Not a valid 8.3 name"},
        {"..\\UP", DiskKind::Single, "Not a valid 8.3 name"},
        {"GAME.DSK", DiskKind::Single, "A new disk is an .ATR or an .XFD file"},
        {"GAME.XFD", DiskKind::Double, "An .XFD disk holds 128-byte sectors only"},
        {"GAME", DiskKind::Single, "GAME.ATR already exists"},
        {"game.atr", DiskKind::DoubleSided, "GAME.ATR already exists"},
        {"OLD~1SO0.ATR", DiskKind::Single, "OLD~1SO0.ATR already exists"},
    };
    // A name with no extension is taken as .ATR, so GAME collides with game.atr, whatever the case
    // of the letters.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(makeBlankDisk(c.typed, c.kind, true), c.line);
        EXPECT_EQ(hostNames(), before);
    }
    EXPECT_EQ(readFile(onC("IMAGES/game.atr")), "kept too");
    EXPECT_EQ(readFile(onC("IMAGES/old game.atr")), "kept");
}

TEST_F(BlankDiskTest, AnXfdNameGivesARawSingleDensityDisk) {
    EXPECT_EQ(makeBlankDisk("RAW.XFD", DiskKind::Single, false), "");
    // 720 sectors of 128 bytes with no header; unformatted, so zeros throughout.
    EXPECT_EQ(readFile(onC("IMAGES/RAW.XFD")), std::string(92160, '\0'));
}

namespace {

// The hook is handed nothing but the fault point, so the case being run reaches it through these
// two variables.
FaultPoint failingPoint;
int failingErrno;
int failOne(FaultPoint point) {
    return point == failingPoint ? failingErrno : 0;
}

}  // namespace

// Tests run as root, for whom a folder without write bits is writable: the
// layer's fault seam stands in for the folder that refuses.
TEST_F(BlankDiskTest, AFolderThatCannotBeWrittenSaysSoAndKeepsNothing) {
    struct Case {
        const char* name;
        FaultPoint point;
        int error;
        const char* line;
    } const cases[] = {
        {"read-only folder", FaultPoint::Open, EACCES, "This folder cannot be written"},
        {"read-only file system", FaultPoint::Open, EROFS, "This folder cannot be written"},
        {"full disk", FaultPoint::Write, ENOSPC, "The disk is full: nothing was made"},
        {"failed move into place", FaultPoint::Rename, EACCES, "This folder cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        failingPoint = c.point;
        failingErrno = c.error;
        // The hook is on for this one call, and the line is kept so that the checks run with it
        // off. In the rename case the data is already written, so the empty folder shows that the
        // temporary file was removed.
        setFaultHook(failOne);
        std::string line = makeBlankDisk("NEW", DiskKind::Single, true);
        setFaultHook(nullptr);
        EXPECT_EQ(line, c.line);
        // The message is evaluated only on failure, when the set has a first name to print.
        EXPECT_TRUE(hostNames().empty()) << "left " << *hostNames().begin();
    }
}

TEST_F(BlankDiskTest, AVanishedFolderSaysSo) {
    // SetUp makes only IMAGES, so this folder does not exist on the host; the last check shows
    // that it is not created on the way.
    state.browseDirectory = "C:\\GONE\\";
    EXPECT_EQ(makeBlankDisk("NEW", DiskKind::Single, true),
              "This folder is gone: nothing was made");
    EXPECT_FALSE(fs::exists(onC("GONE")));
}
