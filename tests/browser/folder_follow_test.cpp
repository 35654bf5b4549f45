// The file list follows its folder: images added, removed or renamed on the
// host while the folder is shown are listed (or gone) by the next key, the
// highlight stays on its entry, and a folder that did not change is not
// read again.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/command_key.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos_world.h"
#include "platform/dospath/dos_path.h"
#include "shell/shell.h"
#include "tests/browser/browser_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int FirstListRow = 5;

// Every listing of a folder that the DOS world reads, counted as it begins.
int listingsRead = 0;
int countListing(std::size_t entriesRead) {
    if (entriesRead == 0) ++listingsRead;
    return 0;
}

class FolderFollowTest : public BrowserTest {
  protected:
    void SetUp() override {
        BrowserTest::SetUp();
        makeDirectory(onC("IMAGES"));
        for (const char* name : {"A.ATR", "C.ATR", "E.ATR"}) image(name);
        state.browseDirectory = "C:\\IMAGES\\";
        state.browseDrive = "C:";
        setDrives({'C'});
        for (int slot = 1; slot <= 8; ++slot) state.slots[slot].label = SlotEmpty;
        show();
    }
    void TearDown() override {
        dosworld::watchListings();
        BrowserTest::TearDown();
    }

    void image(const std::string& name) { writeFile(onC("IMAGES/" + name), "image"); }

    // The folder as start-up shows it, once its status has settled: a
    // folder changed within the tick of its clock is read at every key.
    void show() {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        buildCatalogue();
        fullRedraw();
    }

    // The keys typed so far, each handled by the main key loop as it runs.
    void run(std::string_view keys = {}) {
        type(keys);
        try {
            runMainKeyLoop(readCommandKey());
        } catch (const KeyScriptEnded&) {
        }
    }

    void highlight(std::string_view name) {
        for (int row = 1; row <= state.entryCount; ++row)
            if (state.catalogue[row].name == name) highlightRow(row);
        drawFileList();
        ASSERT_EQ(highlightedEntry().name.view(), name);
    }

    std::vector<std::string> names() {
        std::vector<std::string> listed;
        for (int row = 1; row <= state.entryCount; ++row)
            listed.emplace_back(state.catalogue[row].name.view());
        return listed;
    }

    std::string listRow(int visibleRow) { return screenText(4, FirstListRow + visibleRow - 1, 16); }
};

}  // namespace

TEST_F(FolderFollowTest, AnImageAddedOnTheHostIsListedByTheNextKey) {
    highlight("C.ATR");
    image("B.ATR");
    run("B");  // BASIC on: a key that changes nothing in the list
    EXPECT_EQ(names(), (std::vector<std::string>{"..", "A.ATR", "B.ATR", "C.ATR", "E.ATR", "C:"}));
    EXPECT_EQ(highlightedEntry().name.view(), "C.ATR") << "the highlight stays on its entry";
    EXPECT_EQ(listRow(3), "  B       .ATR  ");
    EXPECT_EQ(listRow(4),
              "\xAF\xAF"
              "C       .ATR  ");
    EXPECT_EQ(state.basicOn, 1) << "the key acts on the entry it was meant for";
}

TEST_F(FolderFollowTest, ARemovedImageGoesAndTheKeyActsOnTheEntryKept) {
    highlight("E.ATR");
    fs::remove(onC("IMAGES/A.ATR"));
    run("1");
    EXPECT_EQ(names(), (std::vector<std::string>{"..", "C.ATR", "E.ATR", "C:"}));
    EXPECT_EQ(highlightedEntry().name.view(), "E.ATR");
    EXPECT_EQ(state.slots[1].label.view(), "E.ATR");
    EXPECT_EQ(listRow(4), "  C:            ") << "no row of the longer list stays behind";
}

// The key was meant for the highlighted image: with that image gone it is
// not used on another one the user never saw highlighted.
TEST_F(FolderFollowTest, TheHighlightedImageRemovedLeavesTheHighlightInItsPlace) {
    highlight("C.ATR");
    fs::remove(onC("IMAGES/C.ATR"));
    run("1");
    EXPECT_EQ(names(), (std::vector<std::string>{"..", "A.ATR", "E.ATR", "C:"}));
    EXPECT_EQ(highlightedEntry().name.view(), "E.ATR") << "the entry that took its place";
    EXPECT_EQ(state.slots[1].label.view(), SlotEmpty) << "1 mounted nothing";
    run("1");
    EXPECT_EQ(state.slots[1].label.view(), "E.ATR") << "the next key acts";
}

// Only the keys that act on the highlighted entry wait for the user to see
// the list again; an option key or Q does what it says at once.
TEST_F(FolderFollowTest, AKeyForNoEntryActsWhenTheHighlightedImageWent) {
    highlight("C.ATR");
    fs::remove(onC("IMAGES/C.ATR"));
    run("B");
    EXPECT_EQ(state.basicOn, 1) << "B is no key of the entry";
    show();
    highlight("E.ATR");
    fs::remove(onC("IMAGES/E.ATR"));
    type("QB");
    try {
        runMainKeyLoop(readCommandKey());
    } catch (const KeyScriptEnded&) {
        FAIL() << "Q did not leave the loop";
    }
    EXPECT_EQ(state.basicOn, 1) << "the loop ended at Q, before the B after it";
}

TEST_F(FolderFollowTest, AnImageRenamedOnTheHostIsListedUnderItsNewName) {
    highlight("C.ATR");
    fs::rename(onC("IMAGES/A.ATR"), onC("IMAGES/Z.ATR"));
    run("B");
    EXPECT_EQ(names(), (std::vector<std::string>{"..", "C.ATR", "E.ATR", "Z.ATR", "C:"}));
    EXPECT_EQ(highlightedEntry().name.view(), "C.ATR");
    EXPECT_EQ(listRow(2),
              "\xAF\xAF"
              "C       .ATR  ");
}

// In a long list the highlighted entry stays on its row of the screen: the
// list moves under it rather than the cursor over the list.
TEST_F(FolderFollowTest, TheHighlightKeepsItsRowInAScrolledList) {
    for (int i = 10; i < 50; ++i) image("G" + std::to_string(i) + ".ATR");
    show();
    highlight("G40.ATR");
    const int cursor = state.listCursor;
    const int top = state.listTop;
    image("G0.ATR");
    image("G1.ATR");
    run("B");
    EXPECT_EQ(state.catalogue[5].name.view(), "G0.ATR") << "both new images are listed";
    EXPECT_EQ(state.catalogue[6].name.view(), "G1.ATR");
    EXPECT_EQ(highlightedEntry().name.view(), "G40.ATR");
    EXPECT_EQ(state.listTop, top + 2);
    EXPECT_EQ(state.listCursor, cursor);
    EXPECT_EQ(listRow(cursor),
              "\xAF\xAF"
              "G40     .ATR  ");
}

TEST_F(FolderFollowTest, AFolderThatIsGoneIsSaidAndTheDrivesAreListed) {
    fs::remove_all(onC("IMAGES"));
    run("B");
    EXPECT_NE(screenText(3, 13, 73).find("Cannot open C:\\IMAGES\\ (not found). Press a key."),
              std::string::npos)
        << screenText(3, 13, 73);
    EXPECT_EQ(state.basicOn, 0) << "the key was meant for an entry that went with the folder";
    run(" B");
    EXPECT_EQ(names(), (std::vector<std::string>{"C:"}));
    EXPECT_EQ(state.basicOn, 1) << "the notice is said once";
}

// A key costs one look at the folder's status while nothing changed: no
// listing is read, the list stays as it was; the first change is read once.
TEST_F(FolderFollowTest, NothingChangedReadsNoListingAndAChangeIsReadOnce) {
    highlight("A.ATR");
    listingsRead = 0;
    dospath::setListingObserver(countListing);
    for (int i = 0; i < 10; ++i) press(ScanDown);
    run(std::string(20, 'B'));
    EXPECT_EQ(listingsRead, 0) << "keys on an unchanged folder read no listing";
    EXPECT_EQ(state.basicOn, 0) << "B twenty times";
    EXPECT_EQ(highlightedEntry().name.view(), "C:") << "Down ten times";

    press(ScanHome);
    run();
    image("D.ATR");
    run("B");
    EXPECT_EQ(listingsRead, 1) << "the changed folder is read once";
    EXPECT_EQ(names(), (std::vector<std::string>{"..", "A.ATR", "C.ATR", "D.ATR", "E.ATR", "C:"}));
    EXPECT_EQ(highlightedEntry().name.view(), "..") << "where Home left it";
}
