/*
 * Checks what the keys of the main screen do to the eight drive slots: digits mount the
 * highlighted image, shifted digits unmount, Alt with a digit marks a drive physical, and X
 * exchanges two drives. Each step sets the browse directory and highlighted row in the shared
 * state and sends one key through dispatchKey, as the main loop would. The tests then compare
 * labels, paths and statuses in state.slots, and often the text drawn on the screen as well. Keys
 * that a command reads for itself have to be queued before it is run; when the queue is empty,
 * KeyScriptEnded shows that the command was waiting.
 */
#include <string>
#include <vector>

#include "browser/browser.h"
#include "launch/launch.h"
#include "platform/console/keyboard.h"
#include "shell/shell.h"
#include "tests/launch/launch_fixture.h"

namespace {

// Doubles as the browse directory and the path expected in a slot, since a mount stores the
// directory being browsed at that moment.
constexpr std::string_view Images = "C:\\ATARI\\IMAGES\\";

// Catalogue rows of the browse directory.
constexpr int RowUp = 1;
// These numbers must agree with the rows that SetUp fills. The two image rows differ in name, so a
// test can tell which one was mounted.
constexpr int RowGame = 2;
constexpr int RowDos = 3;
constexpr int RowDrive = 4;

// One key of a sequence: highlight a row, maybe browse elsewhere first,
// then an ordinary key or (key 0) an extended one.
struct Step {
    // The row is set even for keys that ignore it, so that each step starts from a known
    // highlight.
    int row;
    unsigned char key;
    unsigned char scan = 0;
    // Null leaves the directory as the step before left it.
    const char* browse = nullptr;
};

// The scan codes of Alt+1 to Alt+8 follow one another, so alt(3) is ScanAlt1 + 2. The highlight is
// put on "..", which no digit can mount, to show that Alt does not depend on the row.
Step alt(int slot) {
    return {RowUp, 0, static_cast<unsigned char>(ScanAlt1 + slot - 1)};
}

class DriveSlotsTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        setFreshStart();
        state.browseDirectory = Images;
        state.browseDrive = "C:";
        // One entry of each kind that matters here: a directory, two images and a drive. Only the
        // images may be mounted.
        state.catalogue[RowUp] = {"..", Directory, 0};
        state.catalogue[RowGame] = {"GAME.ATR", ImageFile, 92176};
        state.catalogue[RowDos] = {"DOS.XFD", ImageFile, 92160};
        state.catalogue[RowDrive] = {"D:", Drive, 0};
        state.entryCount = 4;
        state.listTop = 0;
    }

    // The key as the main loop hands it on.
    void run(const Step& step) {
        // Directory and row have to be in place before the key goes out, because the mount reads
        // them from state. A directory given here stays for the steps that follow.
        if (step.browse) state.browseDirectory = step.browse;
        state.listCursor = static_cast<std::int32_t>(step.row);
        dispatchKey(step.key == 0 ? extendedKey(step.scan) : characterKey(step.key));
    }

    // Leaves the status out, because mounting and Alt do not change it. An empty label in the list
    // stands for SlotEmpty, and the lists start at 0 where the slots start at 1.
    void expectDrives(const SlotList& labels, const SlotList& paths) {
        for (int slot = 1; slot <= 8; ++slot) {
            SCOPED_TRACE("D" + std::to_string(slot) + ":");
            std::string_view label = labels[slot - 1].empty() ? SlotEmpty : labels[slot - 1];
            EXPECT_EQ(state.slots[slot].label.view(), label);
            EXPECT_EQ(state.slots[slot].path.view(), paths[slot - 1]);
        }
    }

    // D1: to D4: stand in the left column of the Drives box, D5: to D8: in
    // the right one.
    std::string shownLabel(int slot) {
        // Both columns use rows 14 to 17: D1 is at 13 + 1 and D4 at 13 + 4, D5 at 9 + 5 and D8 at
        // 9 + 8. A label fills 12 cells, padded with blanks.
        return slot <= 4 ? screenText(30, 13 + slot, 12) : screenText(54, 9 + slot, 12);
    }
};

struct Case {
    const char* name;
    // Only 1 counts as enabled in these cases; with 0 or 2 the Alt keys do nothing.
    std::int16_t cableEnabled;
    std::vector<Step> steps;
    SlotList labels;
    SlotList paths;
};

// Empty lists mean that all eight drives are empty. Where Alt marks a mounted drive, the path
// expected is still the old one: the label alone says that the drive is physical, so a path must
// not be taken as proof of a mounted image.
const Case cases[] = {
    {"1 on an image mounts D1", 1, {{RowGame, '1'}}, {"GAME.ATR"}, {Images}},
    {"8 mounts D8 alone",
     1,
     {{RowDos, '8'}},
     {"", "", "", "", "", "", "", "DOS.XFD"},
     {"", "", "", "", "", "", "", Images}},
    {"a digit on a directory mounts nothing", 1, {{RowUp, '1'}}, {}, {}},
    {"a digit on a drive entry mounts nothing", 1, {{RowDrive, '2'}}, {}, {}},
    {"9 and 0 are no drives", 1, {{RowGame, '9'}, {RowGame, '0'}}, {}, {}},
    {"the same image in two drives",
     1,
     {{RowGame, '1'}, {RowGame, '5'}},
     {"GAME.ATR", "", "", "", "GAME.ATR"},
     {Images, "", "", "", Images}},
    {"a second mount replaces the image",
     1,
     {{RowGame, '3'}, {RowDos, '3'}},
     {"", "", "DOS.XFD"},
     {"", "", Images}},
    {"Alt+3 marks D3 physical, whatever is highlighted", 1, {alt(3)}, {"", "", "Physical!"}, {}},
    {"Alt+8 marks D8 physical", 1, {alt(8)}, {"", "", "", "", "", "", "", "Physical!"}, {}},
    {"Alt with the cable disabled does nothing",
     0,
     {{RowGame, '2'}, alt(2), alt(3)},
     {"", "GAME.ATR"},
     {"", Images}},
    {"Alt with a cable setting of 2 does nothing", 2, {alt(1)}, {}, {}},
    {"Alt on a mounted drive keeps its old path",
     1,
     {{RowGame, '4'}, alt(4)},
     {"", "", "", "Physical!"},
     {"", "", "", Images}},
    {"a mount replaces Physical! and a later Alt keeps the new path",
     1,
     {alt(2), {RowGame, '2', 0, "D:\\GAMES\\"}, alt(2)},
     {"", "Physical!"},
     {"", "D:\\GAMES\\"}},
    {"unmounting an empty drive leaves it empty", 1, {{RowGame, '!'}}, {}, {}},
    {"the pound sign unmounts D3", 1, {{RowGame, '3'}, {RowGame, KeyPound}}, {}, {}},
    {"@ unmounts D2, as Shift+2 gives it on a US layout",
     1,
     {{RowGame, '2'}, {RowGame, '3'}, {RowGame, '@'}},
     {"", "", "GAME.ATR"},
     {"", "", Images}},
    {"# unmounts D3, as Shift+3 gives it on a US layout",
     1,
     {{RowGame, '2'}, {RowGame, '3'}, {RowGame, '#'}},
     {"", "GAME.ATR"},
     {"", Images}},
    {"an extended key is no @",
     1,
     {{RowGame, '2'}, alt(1), {RowGame, 0, ScanF5}},
     {"Physical!", "GAME.ATR"},
     {"", Images}},
    {"unmounting a physical drive empties it", 1, {alt(6), {RowGame, '^'}}, {}, {}},
    {"browsing elsewhere keeps the mounted directory",
     1,
     {{RowGame, '1'}, {RowDrive, '9', 0, "D:\\"}},
     {"GAME.ATR"},
     {Images}},
};

TEST_F(DriveSlotsTest, KeySequencesSetLabelsAndPaths) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from empty drives. The directory is set back too, as a step of an
        // earlier case may have browsed to D:.
        fillSlots({}, "");
        state.browseDirectory = Images;
        state.cableEnabled = c.cableEnabled;
        for (const Step& step : c.steps) run(step);
        expectDrives(c.labels, c.paths);
    }
}

TEST_F(DriveSlotsTest, EachShiftedKeyUnmountsItsOwnDrive) {
    // The characters that Shift+1 to Shift+8 give on a UK layout, in drive order, so keys[slot -
    // 1] belongs to the drive. The @ and # of a US layout are covered in the table above.
    const unsigned char keys[8] = {'!', '"', KeyPound, '$', '%', '^', '&', '*'};
    for (int slot = 1; slot <= 8; ++slot) {
        SCOPED_TRACE("D" + std::to_string(slot) + ":");
        for (int n = 1; n <= 8; ++n) {
            // All eight drives are mounted again on each pass, which brings back the one unmounted
            // the time before. The status is set after the mount, since mounting would not supply
            // it.
            run({RowGame, static_cast<unsigned char>('0' + n)});
            state.slots[n].status = "OK";
        }
        run({RowGame, keys[slot - 1]});
        for (int n = 1; n <= 8; ++n) {
            // Unmounting clears label, path and status of its own drive, and the other seven must
            // keep all three.
            EXPECT_EQ(state.slots[n].label.view(), n == slot ? SlotEmpty : "GAME.ATR") << n;
            EXPECT_EQ(state.slots[n].path.view(), n == slot ? "" : Images) << n;
            EXPECT_EQ(state.slots[n].status.view(), n == slot ? "" : "OK") << n;
        }
    }
}

// Only the launch checks and unmounting touch the status.
TEST_F(DriveSlotsTest, MountAndAltKeepTheStatus) {
    state.slots[1].status = "Err!";
    state.slots[2].status = "OK";
    run({RowGame, '1'});
    run(alt(2));
    EXPECT_EQ(state.slots[1].status.view(), "Err!");
    EXPECT_EQ(state.slots[2].status.view(), "OK");

    // Clears the check results alone; the labels must still be there afterwards.
    clearSlotStatuses();
    EXPECT_EQ(state.slots[1].status.view(), "");
    EXPECT_EQ(state.slots[2].status.view(), "");
    EXPECT_EQ(state.slots[1].label.view(), "GAME.ATR");
    EXPECT_EQ(state.slots[2].label.view(), SlotPhysical);
}

// A drive keeps 100 characters of its folder. Cut there, a folder of 104
// names its parent, which may hold an image of the same name: the tools
// would be handed that other disk. Such an image is not mounted, and row 19
// says so until a key is pressed.
TEST_F(DriveSlotsTest, AnImageWhoseFolderDoesNotFitADriveIsNotMounted) {
    // 3 + 96 + 1 makes 100 characters, the most a drive keeps; with "SUB\" the folder comes to
    // 104.
    const std::string parent = "C:\\" + std::string(96, 'F') + "\\";
    const std::string folder = parent + "SUB\\";
    ASSERT_EQ(parent.size(), 100u);
    state.catalogue[RowGame] = {"DED11.ATR", ImageFile, 92176};
    state.cableEnabled = 1;
    fillSlots({"", "", "DOS.XFD"}, Images);
    // Draws the main screen first, so that row 19 has its ordinary contents to return to after the
    // notice.
    fullRedraw();

    state.browseDirectory = folder;
    state.listCursor = RowGame;
    // No key is queued, so the notice's wait ends the script with an exception. The text is still
    // on the screen then and can be read.
    EXPECT_THROW(dispatchKey(characterKey('1')), KeyScriptEnded) << "the notice waits for a key";
    EXPECT_EQ(screenText(21, 19, 54), "  Not mounted: path over 100 characters. Press a key. ");
    EXPECT_EQ(cell(23, 19).fg, LightRed);

    // Each key is queued once to dismiss the notice and also sent as the command. "1" aims at an
    // empty drive and "3" at a mounted one: the refusal must neither fill the first nor empty the
    // second.
    for (const char* key : {"1", "3"}) {
        SCOPED_TRACE(std::string("the key after the notice is ") + key);
        type(key);
        run({RowGame, static_cast<unsigned char>(key[0])});
        // The key that dismisses the notice must be used up by it. Left in the queue, it would
        // reach the main loop as another mount command.
        EXPECT_EQ(console().keys.size(), 0u) << "the notice used up the key";
        expectDrives({"", "", "DOS.XFD"}, {"", "", Images});
        EXPECT_EQ(shownLabel(1), "Empty!      ");
        EXPECT_EQ(shownLabel(3), "DOS.XFD     ");
        EXPECT_EQ(screenText(21, 19, 54).find("Not mounted"), std::string::npos)
            << "row 19 is the main screen's again";
    }

    // The parent, of exactly 100 characters, fits.
    run({RowGame, '2', 0, parent.c_str()});
    EXPECT_EQ(state.slots[2].path.view(), parent);
    EXPECT_EQ(state.slots[2].label.view(), "DED11.ATR");
    state.cableEnabled = 0;
    // Each mounted image adds "/I", its drive number, path and label, and a blank. D1 is empty and
    // adds nothing, so the line starts with /I2, and the path of 100 characters arrives there
    // uncut.
    buildCommandLine(ToolApe);
    EXPECT_EQ(state.launchArguments.view(),
              "/I2" + parent + "DED11.ATR /I3" + std::string(Images) + "DOS.XFD ");
}

// An empty directory leaves a cleared first row, an image without a name:
// mounting it would hand the tools the bare directory.
TEST_F(DriveSlotsTest, AnEmptyCatalogueMountsNothing) {
    // The cursor can still rest on row 1 when there are no entries, so the digit must be refused
    // on account of the cleared row.
    state.catalogue[1] = CatalogueEntry{};
    state.entryCount = 0;
    run({1, '1'});
    expectDrives({}, {});
}

TEST_F(DriveSlotsTest, TheLabelsAreRedrawnAfterEachChange) {
    run({RowGame, '1'});
    // Also checks the colours. The blanks up to 12 cells matter, as they wipe the rest of a longer
    // label drawn there before.
    EXPECT_CELLS(30, 14, "GAME.ATR    ", White, Black);
    run({RowDos, '5'});
    EXPECT_EQ(shownLabel(5), "DOS.XFD     ");
    run(alt(8));
    EXPECT_EQ(shownLabel(8), "Physical!   ");
    run({RowGame, '!'});
    EXPECT_EQ(shownLabel(1), "Empty!      ");
}

// A key with no effect shows nothing: the cells stay as they were.
TEST_F(DriveSlotsTest, AKeyThatChangesNothingDrawsNothing) {
    // A marker over D1's label. Any redraw of the drives would overwrite it, even one that drew
    // the same label again.
    put(30, 14, "untouched", LightGrey);
    run({RowUp, '1'});
    state.cableEnabled = 0;
    run(alt(1));
    EXPECT_EQ(screenText(30, 14, 9), "untouched");
}

// X, then two digits: the two drives trade what they hold. The keys after
// X are read by X alone; a key that is no digit 1 to 8 cancels.
TEST_F(DriveSlotsTest, XThenTwoDigitsExchangesTwoDrives) {
    struct XCase {
        const char* name;
        std::string keys;  // after X; "F1" stands for that extended key
        SlotList labels;
        SlotList paths;
    };
    const XCase cases[] = {
        {"an image and an empty drive",
         "12",
         {"", "GAME.ATR", "Physical!", "DOS.XFD", "", "", "", "SPARTA.PRO"},
         {"", Images, "", "D:\\", "", "", "", Images}},
        {"a physical drive and an image",
         "38",
         {"GAME.ATR", "", "SPARTA.PRO", "DOS.XFD", "", "", "", "Physical!"},
         {Images, "", Images, "D:\\", "", "", "", ""}},
        {"the path goes with its image",
         "41",
         {"DOS.XFD", "", "Physical!", "GAME.ATR", "", "", "", "SPARTA.PRO"},
         {"D:\\", "", "", Images, "", "", "", Images}},
        {"two empty drives",
         "56",
         {"GAME.ATR", "", "Physical!", "DOS.XFD", "", "", "", "SPARTA.PRO"},
         {Images, "", "", "D:\\", "", "", "", Images}},
        {"a drive with itself",
         "44",
         {"GAME.ATR", "", "Physical!", "DOS.XFD", "", "", "", "SPARTA.PRO"},
         {Images, "", "", "D:\\", "", "", "", Images}},
        {"ESC cancels",
         "\x1B",
         {"GAME.ATR", "", "Physical!", "DOS.XFD", "", "", "", "SPARTA.PRO"},
         {Images, "", "", "D:\\", "", "", "", Images}},
        {"a letter cancels",
         "Q",
         {"GAME.ATR", "", "Physical!", "DOS.XFD", "", "", "", "SPARTA.PRO"},
         {Images, "", "", "D:\\", "", "", "", Images}},
        {"9 cancels",
         "9",
         {"GAME.ATR", "", "Physical!", "DOS.XFD", "", "", "", "SPARTA.PRO"},
         {Images, "", "", "D:\\", "", "", "", Images}},
        {"a function key cancels",
         "F1",
         {"GAME.ATR", "", "Physical!", "DOS.XFD", "", "", "", "SPARTA.PRO"},
         {Images, "", "", "D:\\", "", "", "", Images}},
        {"ESC after the first digit cancels",
         "1\x1B",
         {"GAME.ATR", "", "Physical!", "DOS.XFD", "", "", "", "SPARTA.PRO"},
         {Images, "", "", "D:\\", "", "", "", Images}},
    };
    for (const XCase& c : cases) {
        SCOPED_TRACE(c.name);
        fillSlots({"GAME.ATR", "", "Physical!", "DOS.XFD", "", "", "", "SPARTA.PRO"}, Images);
        // A folder unlike the others, so that an exchange of labels that left the paths behind
        // would be noticed.
        state.slots[4].path = "D:\\";
        // Only GAME.ATR carries a status, so the check below can find out where it went by the
        // label.
        state.slots[1].status = "OK";
        if (c.keys == "F1")
            press(ScanF1);
        else
            type(c.keys);
        // The keys after X are already queued, because X reads them before it returns. If it asked
        // for more than the case supplies, KeyScriptEnded would fail the test.
        run({RowGame, 'X'});
        EXPECT_TRUE(console().keys.empty()) << "X left keys for the main loop";
        expectDrives(c.labels, c.paths);
        for (int slot = 1; slot <= 8; ++slot)
            EXPECT_EQ(state.slots[slot].status.view(),
                      state.slots[slot].label == "GAME.ATR" ? "OK" : "")
                << "the check's result goes with its drive: D" << slot;
        // The screen must agree with the slots for all eight drives, whether they were exchanged
        // or not. The added 12 blanks, cut to 12, pad a short label: "DOS.XFD" gets five.
        for (int slot = 1; slot <= 8; ++slot)
            EXPECT_EQ(shownLabel(slot),
                      (state.slots[slot].label.str() + "            ").substr(0, 12));
        // Keys left over from a failed case would otherwise be read by the X of the next one.
        console().keys.clear();
    }
}

// While X waits for its digits, the row below the Drives box says so; once
// they are read, swapped or not, the row is the main screen's again.
TEST_F(DriveSlotsTest, XSaysWhatItWaitsForUntilItsKeysAreRead) {
    state.cableEnabled = 1;
    state.listCursor = RowUp;  // no comment to look up
    fillSlots({"GAME.ATR", "", "DOS.XFD", "", "", "", "", ""}, Images);
    fullRedraw();
    // A copy of the whole row, to prove later that the prompt was removed completely. Columns
    // count from 1 and the vector from 0.
    std::vector<Cell> before;
    for (int column = 1; column <= ScreenColumns; ++column) before.push_back(cell(column, 19));

    EXPECT_THROW(run({RowUp, 'X'}), KeyScriptEnded);
    EXPECT_EQ(screenText(21, 19, 54), "  Swap D?: with D?:   1 to 8; any other key cancels   ");
    // The text starts at column 21, so the two question marks are at 29 and 38, and the 1 and the
    // 8 at 43 and 48. These are the cells that are picked out in red.
    for (int column : {29, 38, 43, 48}) EXPECT_EQ(cell(column, 19).fg, LightRed) << column;
    type("3");
    // With one digit queued, X shows the first drive and waits again for the second.
    EXPECT_THROW(run({RowUp, 'X'}), KeyScriptEnded);
    EXPECT_EQ(screenText(23, 19, 17), "Swap D3: with D?:");
    EXPECT_EQ(cell(29, 19).fg, White) << "the first drive is chosen";

    // One way out at each stage: cancelled at the second key, cancelled at the first, and
    // completed. The first pass also has to clear the prompt that the interrupted runs above left
    // on the row.
    for (const char* keys : {"3q", "\x1b", "31"}) {
        SCOPED_TRACE(keys);
        type(keys);
        run({RowUp, 'X'});
        for (int column = 1; column <= ScreenColumns; ++column)
            EXPECT_EQ(cell(column, 19), before[static_cast<std::size_t>(column - 1)])
                << "column " << column;
    }
    // Only "31" changed anything: D1 now holds the image that was in D3.
    EXPECT_EQ(state.slots[1].label.view(), "DOS.XFD");
    EXPECT_EQ(shownLabel(1), "DOS.XFD     ");
}

}  // namespace
