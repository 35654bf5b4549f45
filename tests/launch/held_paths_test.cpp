// A mounted image and the home folder keep naming the host file they named:
// a file that appears beside them, or another file put in their place, is
// never taken for them.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "config/config.h"
#include "core/launcher_state.h"
#include "database/database.h"
#include "launch/disk_sets.h"
#include "launch/launch.h"
#include "platform/dos/dos.h"
#include "platform/dospath/dos_path.h"
#include "tests/launch/launch_fixture.h"
#include "tests/launch/stand_in_tool.h"

namespace fs = std::filesystem;

namespace {

// The length is given because the last of the six bytes is zero, which would otherwise end the
// string early. The two contents differ after these bytes, so a test can tell which file was read.
const std::string BytesB = std::string("\x96\x02\x80\x16\x80\x00", 6) + "disk B";
const std::string BytesOther = std::string("\x96\x02\x80\x16\x80\x00", 6) + "another disk";

// The DOS name a host file has in its folder.
std::string dosNameOf(const fs::path& host) {
    // Gives an empty string when the folder cannot be listed or does not contain the file. Names
    // are looked up this way because a host name with spaces or more than eight letters is not a
    // DOS name itself.
    auto listing = dospath::listingOf(host.parent_path().string());
    const auto entry = listing ? listing->findHost(host.filename().string()) : std::nullopt;
    return entry ? std::string(entry->dos) : std::string();
}

// Puts a new file in place of an old one in one step, as a copy tool does.
void replaceWith(const fs::path& path, std::string_view bytes) {
    fs::path fresh = path.parent_path() / "fresh.tmp";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the rename moves it.
    std::ofstream(fresh, std::ios::binary) << bytes;
    // The rename leaves the name as it was but puts a different file behind it, unlike writing
    // into the existing one.
    fs::rename(fresh, path);
}

class HeldPathsTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        ::unsetenv("COMSPEC");
        makeDirectory(onC("ATARI/KOLVE"));
        makeDirectory(onC("GAMES"));
        setStartValues();
        state.homeDirectory = "C:\\ATARI\\KOLVE\\";
        state.homeDrive = "C:";
        state.toolPath[3] = "C:\\TOOLS\\XL\\ATARI.EXE";
        ASSERT_TRUE(writeStandInTool(onC("TOOLS/XL/ATARI.EXE"), root() / "record.txt", root()));
    }
    // Lists C:\GAMES\ and mounts the entry of this host file into D1:.
    void mountFromGames(const fs::path& host) {
        state.browseDirectory = "C:\\GAMES\\";
        state.browseDrive = "C:";
        buildCatalogue();
        std::string name = dosNameOf(host);
        ASSERT_FALSE(name.empty()) << host;
        for (int row = 1; row <= state.entryCount; ++row) {
            if (state.catalogue[row].name != name) continue;
            state.listTop = static_cast<std::int16_t>(row - 1);
            state.listCursor = 1;
            mountSlot(1);
            ASSERT_EQ(state.slots[1].label.view(), name);
            return;
        }
        FAIL() << name << " is not listed";
    }

  private:
    ScopedVariable comspec_{"COMSPEC"};
};

TEST_F(HeldPathsTest, TheStagedCopyIsNeverAnotherFile) {
    struct Case {
        const char* name;
        void (*change)(const fs::path& games);
        // Without a value, the launch is expected to treat the image as missing and stage no copy.
        std::optional<std::string> staged;  // what XLiT! finds as kolve1.atr
    };
    const Case cases[] = {
        {"nothing changed", [](const fs::path&) {}, BytesB},
        {"names sharing its prefix appear beside it",
         [](const fs::path& games) {
             // All three share their first eight characters with the mounted file, so a DOS name
             // made from those alone could not tell them apart.
             for (const char* name : {"Pitfall II A.atr", "Pitfall II (1).atr", "Pitfall II.atr"})
                 std::ofstream(games / name, std::ios::binary) << BytesOther;
         },
         BytesB},
        {"another file is put in its place",
         [](const fs::path& games) { replaceWith(games / "Pitfall II B.atr", BytesOther); },
         std::nullopt},
        {"it is gone and another takes its name",
         [](const fs::path& games) {
             // The old file is moved and not deleted, so the mounted file still exists, though
             // under another name. The launch must neither follow it there nor accept the
             // newcomer.
             fs::rename(games / "Pitfall II B.atr", games / "moved.bin");
             std::ofstream(games / "Pitfall II B.atr", std::ios::binary) << BytesOther;
         },
         std::nullopt},
        {"it is written to in place, as a tool writes a disk",
         [](const fs::path& games) {
             // Appending changes the contents but not the identity of the file, so the mount still
             // holds and the copy includes the added character.
             std::ofstream(games / "Pitfall II B.atr", std::ios::binary | std::ios::app) << "!";
         },
         BytesB + "!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left. An old record would add a second run to the count,
        // and an old seen1.atr could pass for a fresh copy.
        fs::remove_all(onC("GAMES"));
        makeDirectory(onC("GAMES"));
        fs::remove(root() / "seen1.atr");
        fs::remove(root() / "record.txt");
        writeFile(onC("GAMES/Pitfall II B.atr"), BytesB);
        mountFromGames(onC("GAMES/Pitfall II B.atr"));

        // The change comes between mounting and launching, so the launch must compare the file it
        // finds with the one that was mounted.
        c.change(onC("GAMES"));
        launchTool(ToolXlit);

        std::vector<ToolRun> runs = readToolRuns(root() / "record.txt");
        // The tool runs once in every case: a missing image does not stop the launch, it just
        // leaves the tool without a file.
        ASSERT_EQ(runs.size(), 1u);
        if (c.staged) {
            EXPECT_EQ(runs[0].files, std::vector<std::string>{"kolve1.atr"});
            EXPECT_EQ(readFile(root() / "seen1.atr"), *c.staged);
        } else {
            EXPECT_TRUE(runs[0].files.empty()) << "treated as a missing image";
            EXPECT_FALSE(fs::exists(root() / "seen1.atr"));
        }
        // Checks the folder itself after the launch. The file under the mounted name starts with
        // BytesB in exactly those cases where a copy was expected; in the other two it is the
        // newcomer.
        EXPECT_EQ(readFile(onC("GAMES/Pitfall II B.atr")).find(BytesB) == 0, c.staged.has_value())
            << "no file was written by the launch";
        unmountSlot(1);
    }
}

TEST_F(HeldPathsTest, AMountHeldAgainFollowsWhatTheNameShowsNow) {
    writeFile(onC("GAMES/Pitfall II B.atr"), BytesB);
    mountFromGames(onC("GAMES/Pitfall II B.atr"));
    replaceWith(onC("GAMES/Pitfall II B.atr"), BytesOther);
    // Mounting again takes hold of whatever file has the name at this moment, so the replacement
    // that would have been refused a moment ago is now the right one.
    mountFromGames(onC("GAMES/Pitfall II B.atr"));
    launchTool(ToolXlit);
    EXPECT_EQ(readFile(root() / "seen1.atr"), BytesOther);

    // An unmounted path is no longer held: the browser's view of it is
    // the folder's, whatever happened to the file.
    unmountSlot(1);
    replaceWith(onC("GAMES/Pitfall II B.atr"), BytesB);
    std::string name = dosNameOf(onC("GAMES/Pitfall II B.atr"));
    EXPECT_NE(getAttributes("C:\\GAMES\\" + name), 0);
}

class HeldHomeTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        ::setenv("PATH", "C:\\NONE", 1);
        writeFile(onC("My Kolve/KOLVE.EXE"), "MZ");
        writeFile(onC("My Kolve/KOLVE.DAT"), "KOLVE Database\r");
        std::string home = dosNameOf(onC("My Kolve"));
        ASSERT_EQ(changeDirectory("C:\\" + home), 0);
        state.browseDirectory = "C:\\";
        probeEnvironment();
        ASSERT_EQ(state.homeDirectory.str(), "C:\\" + home + "\\");
    }
    // P saves the configuration in the home folder.
    std::optional<int> saveAtHome() {
        try {
            saveConfiguration(state.homeDirectory.str() + "KOLVE.CFG");
        } catch (const ProgramEnded& ended) {
            return ended.exitCode;
        }
        return std::nullopt;
    }

  private:
    ScopedVariable path_{"PATH"};
};

TEST_F(HeldHomeTest, AFolderThatAppearsBesideTheHomeNeverReceivesItsFiles) {
    // These names resemble that of the home folder and appear after home was determined, so they
    // could upset a later search by DOS name.
    for (const char* name : {"My Kolv", "My Kolve 2", "My K", "MyKolve"}) makeDirectory(onC(name));
    EXPECT_EQ(saveAtHome(), std::nullopt);
    EXPECT_TRUE(fs::exists(onC("My Kolve/KOLVE.CFG")));
    for (const char* name : {"My Kolv", "My Kolve 2", "My K", "MyKolve"})
        EXPECT_TRUE(fs::is_empty(onC(name))) << name;
    state.selectedName = "GAME.ATR";
    lookupComment();
    EXPECT_EQ(state.selectedComment.view(), NoComment) << "KOLVE.DAT is still read at home";
}

TEST_F(HeldHomeTest, AHomeFolderPutInPlaceOfTheOldOneCountsAsRemoved) {
    struct Case {
        const char* name;
        bool newFolder;
    };
    const Case cases[] = {{"removed", false}, {"replaced", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The home folder is moved away, not deleted. A save must then fail and may neither follow
        // the folder to its new name nor land in the empty one that takes its place.
        fs::rename(onC("My Kolve"), onC("Old Kolve"));
        if (c.newFolder) makeDirectory(onC("My Kolve"));
        EXPECT_EQ(saveAtHome(), ErrPathNotFound);
        std::string home(state.homeDirectory.view());
        // Takes off the closing backslash, because changeDirectory is given a folder name without
        // one here too.
        EXPECT_EQ(changeDirectory(home.substr(0, home.size() - 1)), ErrPathNotFound)
            << "coming home after a launch fails as for a removed folder";
        SearchRec rec;
        EXPECT_NE(findFirst(home + "*.*", AttrDirectory, rec), 0);
        EXPECT_FALSE(fs::exists(onC("My Kolve/KOLVE.CFG")));
        EXPECT_FALSE(fs::exists(onC("Old Kolve/KOLVE.CFG")));
        // Clears the new folder out of the way so the old one can have its name back. In the
        // "removed" case nothing is there and the call does nothing.
        fs::remove_all(onC("My Kolve"));
        fs::rename(onC("Old Kolve"), onC("My Kolve"));
    }
    // Losing the folder is not permanent: once the same folder is back under its name, saving
    // works again.
    EXPECT_EQ(saveAtHome(), std::nullopt) << "the home folder itself, back in its place";
}

}  // namespace

// X trades two drives' images and their holds with them: unmounting one of
// them afterwards lets go of that drive's image only, and the other is
// still never taken for a file put in its place. Before, the hold stayed
// with the drive number, and the unmount let go of the other image.
TEST_F(HeldPathsTest, ExchangedDrivesKeepTheirImagesHeld) {
    writeFile(onC("GAMES/Pitfall II B.atr"), BytesB);
    writeFile(onC("GAMES/OTHER.ATR"), BytesOther);
    mountFromGames(onC("GAMES/Pitfall II B.atr"));
    state.slots[2] = state.slots[1];
    holdPath(2, "C:\\GAMES\\OTHER.ATR");
    state.slots[2].label = "OTHER.ATR";
    ASSERT_TRUE(exchangeSlots(1, 2));
    ASSERT_EQ(state.slots[1].label.view(), "OTHER.ATR");
    unmountSlot(1);

    replaceWith(onC("GAMES/Pitfall II B.atr"), BytesOther);
    launchTool(ToolXlit);
    std::vector<ToolRun> runs = readToolRuns(root() / "record.txt");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].files.empty()) << "another file was staged for D2:";
}

// A drive loaded from a disk set is held as a mounted one is. Before, a
// load set the drive without holding it, so that a file put in its place
// afterwards was staged for it.
TEST_F(HeldPathsTest, ADriveLoadedFromADiskSetIsHeld) {
    writeFile(onC("GAMES/GAME.ATR"), BytesB);
    DiskSet set{"SET",
                {"C:\\GAMES\\GAME.ATR", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!", "Empty!",
                 "Empty!"}};
    ASSERT_TRUE(loadDiskSet(set).empty());
    ASSERT_EQ(state.slots[1].label.view(), "GAME.ATR");
    replaceWith(onC("GAMES/GAME.ATR"), BytesOther);
    launchTool(ToolXlit);
    std::vector<ToolRun> runs = readToolRuns(root() / "record.txt");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].files.empty()) << "another file was staged for D1:";
}
