/*
 * Drives the command interpreter with the tails a DOS program would pass it, and checks three
 * things: the message on the screen, the drive and directory state, and the files on the host. The
 * fixture maps D: to a host folder beside C: and parks the cursor on row 10. A test then sets the
 * current directory, runs one tail, reads that row back and lists the host folder. Tables of cases
 * share one screen and one set of drives, so their loops put back what the previous case changed
 * before they run the next.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "tests/support/kolve_test.h"

namespace fs = std::filesystem;

namespace {

// Drive C: with the launcher's layout, drive D: with a game folder, and the
// cursor parked where the messages are read back.
class InterpreterTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        makeDirectory(onC("ATARI/XLIT"));
        makeDirectory(onC("IMAGES"));
        makeDirectory(root() / "D" / "GAMES");
        mapDrives("D=" + (root() / "D").string());
        parkCursor();
    }
    // The screen is cleared before the cursor is placed, so a command that writes nothing leaves
    // row 10 blank and no message of an earlier command can be taken for its own.
    void parkCursor() {
        clearScreen();
        gotoXY(1, 10);
    }
    // The message the interpreter wrote on row 10, trailing blanks dropped.
    std::string message() {
        std::string text = screenRow(10);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
        // the empty string that silent commands are compared with.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // Lists folders and dot files as well as plain files, so anything a command leaves behind is
    // seen. The sort is by byte value: upper case comes before lower case, and "kolve.atr" before
    // "kolve1.xfd" because the dot is 2Eh and the 1 is 31h. Expected lists must be written in that
    // order.
    std::vector<std::string> namesIn(const fs::path& directory) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// ---- Drives and directories ---------------------------------------------------

TEST_F(InterpreterTest, DriveAndDirectoryCommands) {
    // Drives are numbered from A: as 1, so 3 is C: and 4 is D:. Both directories are given in each
    // case, because a CD on one drive must not move the other.
    struct Case {
        const char* name;
        const char* before;  // run first, its message cleared
        const char* tail;
        const char* message;
        int drive;
        const char* directoryC;
        const char* directoryD;
    };
    const Case cases[] = {
        {"a bare drive makes it current", "", "/C D:", "", 4, "C:\\", "D:\\"},
        {"lower case and extra blanks", "", "  /c   d:   ", "", 4, "C:\\", "D:\\"},
        {"an unmapped drive", "", "/C Q:", "Invalid drive specification", 3, "C:\\", "D:\\"},
        {"not a drive letter", "", "/C 1:", "Invalid drive specification", 3, "C:\\", "D:\\"},
        {"CD on another drive keeps the current drive", "", "/C CD D:\\GAMES", "", 3, "C:\\",
         "D:\\GAMES"},
        {"CD without a blank", "", "/C CD\\ATARI\\XLIT", "", 3, "C:\\ATARI\\XLIT", "D:\\"},
        {"CD.. goes up", "/C CD C:\\ATARI\\XLIT", "/C CD..", "", 3, "C:\\ATARI", "D:\\"},
        {"CD D: reports that drive's directory", "/C CD D:\\GAMES", "/C CD D:", "D:\\GAMES", 3,
         "C:\\", "D:\\GAMES"},
        {"CD alone reports the current directory", "/C CD C:\\IMAGES", "/C CD", "C:\\IMAGES", 3,
         "C:\\IMAGES", "D:\\"},
        {"CD to a missing directory", "/C CD D:\\GAMES", "/C CD D:\\NOWHERE", "Invalid directory",
         3, "C:\\", "D:\\GAMES"},
        {"CD on an unmapped drive", "", "/C CD Q:\\GAMES", "Invalid drive specification", 3, "C:\\",
         "D:\\"},
        {"CD D: on an unmapped drive", "", "/C CD Q:", "Invalid drive specification", 3, "C:\\",
         "D:\\"},
        {"an unknown command", "", "/C DIR", "Bad command or file name", 3, "C:\\", "D:\\"},
        {"a program name", "", "/C C:\\ATARI\\XLIT\\ATARI.EXE", "Bad command or file name", 3,
         "C:\\", "D:\\"},
        {"no /C runs nothing", "", "D:", "", 3, "C:\\", "D:\\"},
        {"an empty tail", "", "", "", 3, "C:\\", "D:\\"},
        {"/C and nothing else", "", "/C   ", "", 3, "C:\\", "D:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mapping again puts C: back as the current drive and both drives back at their roots.
        // Without it the D: made current by the first case would still be current in the third,
        // which expects drive 3.
        mapDrives("D=" + (root() / "D").string());
        runCommandInterpreter(c.before);
        // The setup command may have reported something or moved the cursor; the message under
        // test has to start on row 10 again.
        parkCursor();
        runCommandInterpreter(c.tail);
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(currentDrive(), c.drive);
        EXPECT_EQ(currentDirectory(3), c.directoryC);
        EXPECT_EQ(currentDirectory(4), c.directoryD);
    }
}

TEST_F(InterpreterTest, MessagesLandAtTheCursorInTheCurrentColours) {
    // Black on black cannot be seen by the user, but the characters still have to reach the cells.
    // A program can hide the interpreter's messages this way.
    setTextColour(Black);
    setBackground(Black);
    gotoXY(1, 10);
    runCommandInterpreter("/C COPY C:\\IMAGES\\NONE.ATR kolve1.atr");
    EXPECT_CELLS(1, 10, "File not found", Black, Black);
    // The message ends its line, which takes the cursor from row 10 to the first column of row 11.
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(cursorRow(), 11);
}

// ---- COPY ------------------------------------------------------------------------

TEST_F(InterpreterTest, CopyPutsABareTargetNameInTheCurrentDirectory) {
    // The length is given because the fifth byte is a NUL, where a plain C string would end. CR,
    // LF and 1Ah are in the image because a copy made in text mode could change them or stop at
    // the 1Ah, DOS's end-of-file mark.
    const std::string image("\x96\x02\x80\x16\0\r\n\x1A\xFF rest", 15);
    writeFile(onC("IMAGES/GAME.ATR"), image);
    ASSERT_EQ(changeDirectory("C:\\ATARI\\XLIT"), 0);
    runCommandInterpreter("/C COPY C:\\IMAGES\\GAME.ATR kolve1.atr");
    EXPECT_EQ(message(), "        1 file(s) copied");
    // A new file gets its name as typed, in lower case here.
    EXPECT_EQ(namesIn(onC("ATARI/XLIT")), std::vector<std::string>{"kolve1.atr"});
    EXPECT_EQ(readFile(onC("ATARI/XLIT/kolve1.atr")), image);
    EXPECT_EQ(readFile(onC("IMAGES/GAME.ATR")), image);
}

TEST_F(InterpreterTest, CopyReplacesTheFileThatAnswersToTheTargetName) {
    writeFile(onC("IMAGES/GAME.ATR"), "new bytes");
    writeFile(onC("ATARI/XLIT/KOLVE1.ATR"), "an older and longer image");
    ASSERT_EQ(changeDirectory("C:\\ATARI\\XLIT"), 0);
    runCommandInterpreter("/C COPY C:\\IMAGES\\GAME.ATR kolve1.atr");
    EXPECT_EQ(message(), "        1 file(s) copied");
    // The target was typed as kolve1.atr, yet the existing file keeps its upper-case host name. A
    // host that tells case apart would otherwise hold two files for one DOS name, and the list
    // would show both.
    EXPECT_EQ(namesIn(onC("ATARI/XLIT")), std::vector<std::string>{"KOLVE1.ATR"});
    // The new content is shorter than the old, so bytes left over from the old image would show
    // here.
    EXPECT_EQ(readFile(onC("ATARI/XLIT/KOLVE1.ATR")), "new bytes");
}

TEST_F(InterpreterTest, CopyIntoADirectoryKeepsTheSourceName) {
    writeFile(onC("IMAGES/GAME.ATR"), "game");
    struct Case {
        const char* name;
        const char* tail;
        fs::path target;
    };
    // D: without a path means that drive's current directory, and no target means the current
    // directory of the current drive. Both are roots here, since nothing has changed directory.
    const Case cases[] = {
        {"a directory path", "/C COPY C:\\IMAGES\\GAME.ATR D:\\GAMES", root() / "D/GAMES/GAME.ATR"},
        {"a trailing backslash", "/C COPY C:\\IMAGES\\GAME.ATR C:\\ATARI\\", onC("ATARI/GAME.ATR")},
        {"a bare drive", "/C COPY C:\\IMAGES\\GAME.ATR D:", root() / "D/GAME.ATR"},
        {"no target at all", "/C COPY C:\\IMAGES\\GAME.ATR", onC("GAME.ATR")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parkCursor();
        runCommandInterpreter(c.tail);
        EXPECT_EQ(message(), "        1 file(s) copied");
        EXPECT_EQ(readFile(c.target), "game");
    }
}

TEST_F(InterpreterTest, CopyFailuresLeaveNoTarget) {
    writeFile(onC("IMAGES/GAME.ATR"), "game");
    makeDirectory(onC("IMAGES/SUB"));
    writeFile(onC("IMAGES/.HIDDEN"), "hidden");
    struct Case {
        const char* name;
        const char* tail;
        const char* message;
    };
    // The folder SUB and the file .HIDDEN do exist on the host, so their "File not found" comes
    // from what they are and not from a missing name. In the case of three names the first two
    // would make a valid copy; the extra one has to be noticed before anything is written.
    const Case cases[] = {
        {"a missing source", "/C COPY C:\\IMAGES\\NONE.ATR kolve1.atr", "File not found"},
        {"a directory as source", "/C COPY C:\\IMAGES\\SUB kolve1.atr", "File not found"},
        {"a hidden source", "/C COPY C:\\IMAGES\\.HIDDEN kolve1.atr", "File not found"},
        {"a source on an unmapped drive", "/C COPY Q:\\GAME.ATR kolve1.atr",
         "Invalid drive specification"},
        {"a missing target directory", "/C COPY C:\\IMAGES\\GAME.ATR C:\\NOWHERE\\kolve1.atr",
         "Path not found"},
        {"a target name DOS cannot hold", "/C COPY C:\\IMAGES\\GAME.ATR kol*e1.atr",
         "File creation error"},
        {"no parameters", "/C COPY", "Required parameter missing"},
        {"three names", "/C COPY C:\\IMAGES\\GAME.ATR kolve1.atr kolve2.atr",
         "Too many parameters"},
    };
    // The bare target names fall into this empty folder, so a target created before the failure
    // was noticed would appear in the listing below.
    ASSERT_EQ(changeDirectory("C:\\ATARI\\XLIT"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parkCursor();
        runCommandInterpreter(c.tail);
        EXPECT_EQ(message(), c.message);
        EXPECT_TRUE(namesIn(onC("ATARI/XLIT")).empty());
    }
}

// A source that fails while it is read: the kernel's view of this very
// process refuses a read at address 0.
TEST_F(InterpreterTest, ACopyWhoseSourceFailsLeavesNothingBehind) {
    // The test needs the proc file system: mem can be opened, but reading from its start fails.
    // That gives a read error after a successful open.
    ASSERT_TRUE(fs::exists("/proc/self/mem"));
    mapDrives("P=/proc/self");
    writeFile(onC("ATARI/XLIT/KOLVE1.ATR"), "the old copy");
    ASSERT_EQ(changeDirectory("C:\\ATARI\\XLIT"), 0);
    struct Case {
        const char* name;
        const char* tail;
        std::vector<std::string> left;
    };
    // In both cases the old KOLVE1.ATR must come through with its bytes intact. A copy that
    // emptied or removed the target before the source had been read would fail the second case.
    const Case cases[] = {
        {"a new target", "/C COPY P:\\MEM kolve2.atr", {"KOLVE1.ATR"}},
        {"a target replaced", "/C COPY P:\\MEM kolve1.atr", {"KOLVE1.ATR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parkCursor();
        runCommandInterpreter(c.tail);
        EXPECT_EQ(message(), "Read fault");
        EXPECT_EQ(namesIn(onC("ATARI/XLIT")), c.left) << "no temporary file left";
        EXPECT_EQ(readFile(onC("ATARI/XLIT/KOLVE1.ATR")), "the old copy");
    }
}

TEST_F(InterpreterTest, CopyOntoItselfKeepsTheFile) {
    writeFile(onC("IMAGES/GAME.ATR"), "game");
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);
    // The two names differ in case and in having a path, but lead to one file. Comparing them as
    // typed would miss that, and opening the target for writing would then empty the source.
    runCommandInterpreter("/C COPY C:\\IMAGES\\GAME.ATR game.atr");
    EXPECT_EQ(message(), "File cannot be copied onto itself");
    EXPECT_EQ(namesIn(onC("IMAGES")), std::vector<std::string>{"GAME.ATR"});
    EXPECT_EQ(readFile(onC("IMAGES/GAME.ATR")), "game");
}

TEST_F(InterpreterTest, CopyNeverReplacesAReadOnlyTarget) {
    writeFile(onC("IMAGES/GAME.ATR"), "game");
    writeFile(onC("ATARI/XLIT/KOLVE1.ATR"), "kept");
    // On POSIX systems the permissions of a file do not stop it from being replaced by a rename;
    // those of its folder decide. The refusal therefore has to come from a look at the target's
    // own write permission.
    fs::permissions(onC("ATARI/XLIT/KOLVE1.ATR"), fs::perms::owner_read | fs::perms::group_read);
    ASSERT_EQ(changeDirectory("C:\\ATARI\\XLIT"), 0);
    runCommandInterpreter("/C COPY C:\\IMAGES\\GAME.ATR kolve1.atr");
    EXPECT_EQ(message(), "Access denied");
    EXPECT_EQ(namesIn(onC("ATARI/XLIT")), std::vector<std::string>{"KOLVE1.ATR"});
    EXPECT_EQ(readFile(onC("ATARI/XLIT/KOLVE1.ATR")), "kept");
}

// ---- DEL ---------------------------------------------------------------------------

TEST_F(InterpreterTest, DeleteMatchesNameAndExtensionTheDosWay) {
    for (const char* name : {"kolve1.atr", "kolveX.atr", "KOLVE10.ATR", "kolve1.xfd", "kolve.atr",
                             "other.atr", "GAME.ATR"})
        writeFile(onC("ATARI/XLIT") / name, name);
    // A folder whose name fits the pattern: DEL is for files and has to pass it by.
    makeDirectory(onC("ATARI/XLIT/kolve2.atr"));
    runCommandInterpreter("/C DEL C:\\ATARI\\XLIT\\kolve?.atr");
    EXPECT_EQ(message(), "");
    // Only kolve1.atr and kolveX.atr are gone. The ? stands for exactly one character here, so
    // kolve.atr has too few and KOLVE10.ATR too many, while kolve1.xfd fails on its extension.
    EXPECT_EQ(namesIn(onC("ATARI/XLIT")),
              (std::vector<std::string>{"GAME.ATR", "KOLVE10.ATR", "kolve.atr", "kolve1.xfd",
                                        "kolve2.atr", "other.atr"}));
}

TEST_F(InterpreterTest, DeleteOutcomes) {
    struct Case {
        const char* name;
        const char* tail;
        const char* message;
        std::vector<std::string> left;
    };
    // The refusal of *.* is final: the message is given and nothing is deleted. ERASE is taken as
    // another name for DEL, and game.atr finds GAME.ATR whatever the case.
    const Case cases[] = {
        {"nothing matches",
         "/C DEL C:\\ATARI\\XLIT\\kolve?.atr",
         "File not found",
         {"GAME.ATR", "README.TXT"}},
        {"a relative pattern in the current directory", "/C DEL *.TXT", "", {"GAME.ATR"}},
        {"a single name", "/C ERASE game.atr", "", {"README.TXT"}},
        {"everything is refused",
         "/C DEL *.*",
         "All files in directory will be deleted!",
         {"GAME.ATR", "README.TXT"}},
        {"an unmapped drive",
         "/C DEL Q:\\*.ATR",
         "Invalid drive specification",
         {"GAME.ATR", "README.TXT"}},
        {"no pattern", "/C DEL", "Required parameter missing", {"GAME.ATR", "README.TXT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same two files. The folder itself is removed as well, so it
        // must be made again by the writes before the directory change, which fails on a missing
        // directory.
        fs::remove_all(onC("ATARI/XLIT"));
        writeFile(onC("ATARI/XLIT/GAME.ATR"), "game");
        writeFile(onC("ATARI/XLIT/README.TXT"), "text");
        ASSERT_EQ(changeDirectory("C:\\ATARI\\XLIT"), 0);
        parkCursor();
        runCommandInterpreter(c.tail);
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(namesIn(onC("ATARI/XLIT")), c.left);
    }
}

TEST_F(InterpreterTest, DeleteKeepsReadOnlyFiles) {
    writeFile(onC("ATARI/XLIT/kolve1.atr"), "one");
    writeFile(onC("ATARI/XLIT/kolve2.atr"), "two");
    // Unlinking on POSIX asks for write permission on the folder, not on the file, so the file's
    // own permission has to be checked to keep it. The writable match beside it is still deleted,
    // although the command reports "Access denied".
    fs::permissions(onC("ATARI/XLIT/kolve2.atr"), fs::perms::owner_read);
    runCommandInterpreter("/C DEL C:\\ATARI\\XLIT\\kolve?.atr");
    EXPECT_EQ(message(), "Access denied");
    EXPECT_EQ(namesIn(onC("ATARI/XLIT")), std::vector<std::string>{"kolve2.atr"});
}

}  // namespace
