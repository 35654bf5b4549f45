// The browser over directories that fail under it: deleted while shown,
// unreadable, full of dangling links, of 20,000 entries, on a full file
// system. None may end or hang the launcher.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "browser/browser.h"
#include "core/launcher_state.h"
#include "platform/console/memory_console.h"
#include "platform/dos/dos.h"
#include "tests/browser/browser_fixture.h"
#include "tests/reliability/bounded_run.h"

namespace fs = std::filesystem;

namespace {

// The catalogue as "NAME/kind" words, one a row.
std::string catalogueText() {
    std::string text;
    // Rows count from 1, so slot 0 is skipped. Each word ends with a space, the last one too, and
    // the listing of the large folder is split on that. In the expected texts kind 0 is an image,
    // 2 a folder and 3 a drive.
    for (int row = 1; row <= state.entryCount; ++row)
        text += std::string(state.catalogue[row].name.view()) + "/" +
                std::to_string(static_cast<int>(state.catalogue[row].kind)) + " ";
    return text;
}

// The first row of the catalogue with this name; 0 when none.
int rowNamed(std::string_view name) {
    for (int row = 1; row <= state.entryCount; ++row)
        if (state.catalogue[row].name == name) return row;
    // 0 can stand for no match because rows start at 1. The tests pass the result straight to
    // highlight(), so the name must be listed.
    return 0;
}

// Sets the selection directly, without keys. With the top at 0 the cursor is the catalogue row
// itself.
void highlight(int row) {
    state.listTop = 0;
    state.listCursor = static_cast<std::int32_t>(row);
}

// Root passes over permission bits, so under root the locked-folder tests run their child as this
// unprivileged user.
constexpr uid_t Nobody = 65534;

}  // namespace

class DirectoryFaultTest : public BrowserTest {
  protected:
    void SetUp() override {
        BrowserTest::SetUp();
        // With C: as the one drive, the expected catalogues end in a single "C:/3 "; a test that
        // adds a drive calls setDrives() again.
        setDrives({'C'});
        state.homeDirectory = "C:\\";
    }
    void TearDown() override {
        // An empty path means nothing was mounted. The detach is lazy, so a file still open there
        // cannot make it fail as busy.
        if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
        BrowserTest::TearDown();
    }

    // The directory starts with its drive and ends in a backslash: "C:\GAMES\" gives the drive
    // "C:". The catalogue is read before the drawing, which shows its rows.
    void browse(std::string_view directory) {
        state.browseDirectory = directory;
        state.browseDrive = directory.substr(0, 2);
        buildCatalogue();
        drawMainScreen();
        drawFileList();
    }

    bool mountSmallFileSystem(const fs::path& at) {
        makeDirectory(at);
        if (mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
        // Set only once the mount has succeeded, so that TearDown() detaches nothing else.
        mounted_ = at;
        return true;
    }

  private:
    fs::path mounted_;
};

TEST_F(DirectoryFaultTest, ABrowseDirectoryDeletedWhileShownKeepsItsListAndTheDrivesToGoOn) {
    makeDirectory(onC("GAMES/SUB"));
    writeFile(onC("GAMES/A.ATR"), "A");
    browse("C:\\GAMES\\");
    ASSERT_EQ(catalogueText(), "../2 SUB/2 A.ATR/0 C:/3 ");
    fs::remove_all(onC("GAMES"));

    // A redraw and a move onto the vanished image: the list still shows
    // what was read, the panel shows its name.
    highlight(rowNamed("A.ATR"));
    drawFileList();
    EXPECT_EQ(screenText(36, 6, 5), "A.ATR");
    // Enter on the vanished folder stays, after a notice, with the drives
    // to leave by.
    highlight(rowNamed("SUB"));
    // The key that dismisses the notice is queued first, since enterDirectory() reads it before it
    // returns.
    type(" ");
    enterDirectory();
    EXPECT_EQ(state.browseDirectory, "C:\\GAMES\\");
    EXPECT_EQ(catalogueText(), "../2 SUB/2 A.ATR/0 C:/3 ");
    highlight(rowNamed("C:"));
    enterDrive();
    EXPECT_EQ(state.browseDirectory, "C:\\");
    EXPECT_EQ(catalogueText(), "C:/3 ") << "GAMES is gone";
}

TEST_F(DirectoryFaultTest, AnUnreadableDirectoryIsShownEmpty) {
    // Root reads every directory; an ordinary user is denied.
    if (getuid() == 0) {
        // The unprivileged child must be able to pass through the directories above the locked
        // one; otherwise C: itself would be unreadable and the test would prove nothing about
        // LOCKED.
        chmod(root().c_str(), 0755);
        chmod(driveC().c_str(), 0755);
    }
    makeDirectory(onC("LOCKED/INNER"));
    writeFile(onC("LOCKED/HIDDEN.ATR"), "H");
    chmod(onC("KOLVE.DAT").c_str(), 0644);
    // Locked last: an ordinary user could no longer create the entries inside it.
    chmod(onC("LOCKED").c_str(), 0);
    // The child's changes to the state do not come back to this process, so it reports the
    // catalogues through its note.
    Outcome outcome = runBounded(
        [] {
            childNote() = "from C: ";
            state.browseDirectory = "C:\\";
            buildCatalogue();
            childNote() += catalogueText();
            state.browseDirectory = "C:\\LOCKED\\";
            buildCatalogue();
            drawFileList();
            childNote() += "| in LOCKED: " + catalogueText();
        },
        10, getuid() == 0 ? Nobody : 0);
    // Under root a crash is taken as a failed change of user and skips the test; for an ordinary
    // user it still fails below.
    if (getuid() == 0 && outcome.kind == Outcome::Crashed)
        GTEST_SKIP() << "root cannot become an ordinary user here";
    EXPECT_STREQ(kindName(outcome.kind), "returned");
    EXPECT_EQ(outcome.note, "from C: LOCKED/2 C:/3 | in LOCKED: C:/3 ");
}

TEST_F(DirectoryFaultTest, EnterOnAFolderThatMayNotBeReadStaysAndSaysSo) {
    if (getuid() == 0) {
        chmod(root().c_str(), 0755);
        chmod(driveC().c_str(), 0755);
    }
    makeDirectory(onC("LOCKED/INNER"));
    chmod(onC("KOLVE.DAT").c_str(), 0644);
    chmod(onC("LOCKED").c_str(), 0);
    Outcome outcome = runBounded(
        [this] {
            state.browseDirectory = "C:\\";
            buildCatalogue();
            highlight(rowNamed("LOCKED"));
            drawMainScreen();
            drawFileList();
            // Run first with no key queued: the wait for one throws, which leaves the notice on
            // the screen to be read.
            try {
                enterDirectory();  // no key to read: the notice stays up
            } catch (const KeyScriptEnded&) {
                std::string row = screenRow(13);
                std::size_t from = row.find("Cannot"), to = row.find("key.");
                // Keeps the text from "Cannot" through "key.", whose 4 characters are the + 4. If
                // either is missing the whole row is noted, so that the mismatch shows what was
                // drawn.
                childNote() =
                    from < to && to != std::string::npos ? row.substr(from, to + 4 - from) : row;
            }
            // The second run has its key and returns, so the directory and list it leaves can be
            // noted.
            type(" ");
            enterDirectory();
            childNote() +=
                " | " + std::string(state.browseDirectory.view()) + " " + catalogueText();
        },
        10, getuid() == 0 ? Nobody : 0);
    if (getuid() == 0 && outcome.kind == Outcome::Crashed)
        GTEST_SKIP() << "root cannot become an ordinary user here";
    EXPECT_STREQ(kindName(outcome.kind), "returned");
    EXPECT_EQ(outcome.note,
              "Cannot open C:\\LOCKED\\ (access denied). Press a key. | C:\\ LOCKED/2 C:/3 ");
}

TEST_F(DirectoryFaultTest, DanglingLinksAreLeftOut) {
    writeFile(onC("IMAGES/GOOD.ATR"), "GOOD");
    fs::create_symlink(onC("IMAGES/GONE.ATR"), onC("IMAGES/LOST.ATR"));
    fs::create_symlink(onC("IMAGES/NOWHERE"), onC("IMAGES/LOSTDIR"));
    // A link to itself fails as a loop, not as a missing file.
    fs::create_symlink(onC("IMAGES/LOOP.ATR"), onC("IMAGES/LOOP.ATR"));
    browse("C:\\IMAGES\\");
    // A link that leads nowhere is no image and no folder: only what can
    // be read is listed.
    EXPECT_EQ(catalogueText(), "../2 GOOD.ATR/0 C:/3 ");
    highlight(rowNamed("GOOD.ATR"));
    drawFileList();
    EXPECT_EQ(screenText(36, 6, 8), "GOOD.ATR");
}

TEST_F(DirectoryFaultTest, AFolderOfTwentyThousandEntriesIsListedWhole) {
    constexpr int Entries = 20000;
    makeDirectory(onC("MANY"));
    // The names differ only in their final digits, which a plain cut to eight characters would
    // lose, so the aliases must be told apart some other way. Starting at 100000 keeps every
    // number six digits long.
    for (int i = 0; i < Entries; ++i) {
        // Long names: every one needs an alias.
        std::ofstream(onC("MANY/Game number " + std::to_string(100000 + i) + ".atr"));
    }
    Outcome outcome = runBounded(
        [] {
            state.browseDirectory = "C:\\MANY\\";
            buildCatalogue();
            drawFileList();
            childNote() = std::to_string(state.entryCount) + " " + catalogueText();
        },
        120);
    ASSERT_STREQ(kindName(outcome.kind), "returned");
    // The first space ends the count; the catalogue words follow it.
    std::size_t space = outcome.note.find(' ');
    // Every entry, with ".." first; the drives follow.
    EXPECT_EQ(outcome.note.substr(0, space), std::to_string(Entries + 2));
    std::set<std::string> names;
    std::string rows = outcome.note.substr(space + 1);
    std::size_t start = 0;
    int images = 0;
    for (std::size_t end; (end = rows.find(' ', start)) != std::string::npos; start = end + 1) {
        std::string row = rows.substr(start, end - start);
        // Only images are checked here; ".." and the drive end in other kinds.
        if (row.size() > 2 && row.substr(row.size() - 2) == "/0") {
            ++images;
            std::string name = row.substr(0, row.size() - 2);
            // 12 is a full DOS name: 8 characters, the dot and 3 more.
            EXPECT_LE(name.size(), 12u) << name;
            EXPECT_EQ(name.substr(name.size() - 4), ".ATR") << name;
            EXPECT_TRUE(names.insert(name).second) << "two rows named " << name;
        }
    }
    EXPECT_EQ(images, Entries);
    EXPECT_EQ(rows.substr(0, 5), "../2 ");
    EXPECT_EQ(rows.substr(rows.size() - 5), "C:/3 ");
}

TEST_F(DirectoryFaultTest, ADriveOnAFullFileSystemIsBrowsedAndShownAsFull) {
    if (!mountSmallFileSystem(root() / "D"))
        GTEST_SKIP() << "no file system of our own can be mounted here";
    mapDrives("D=" + (root() / "D").string());
    setDrives({'C', 'D'});
    // The image is written before the filler, while there is still room for it.
    writeFile(root() / "D/GAME.ATR", std::string(1000, 'G'));
    {
        std::ofstream filler(root() / "D/FILLER", std::ios::binary);
        // Each block is flushed at once, so a full file system sets the stream's error and the
        // next write ends the loop.
        std::string block(4096, 'F');
        while (filler.write(block.data(), block.size())) filler.flush();
    }
    // Drives are numbered from A: as 1, so 4 is D:.
    EXPECT_EQ(diskFree(4), 0);
    EXPECT_EQ(diskSize(4), 64 * 1024);
    browse("D:\\");
    EXPECT_EQ(catalogueText(), "GAME.ATR/0 C:/3 D:/3 ");
    // The drive row: no free byte is what a CD-ROM answers.
    highlight(rowNamed("D:"));
    drawFileList();
    EXPECT_EQ(screenText(64, 6, 6), "CD-ROM");
}
