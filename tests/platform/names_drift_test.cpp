// The whole launcher over folders whose long names come and go: a comment,
// the home folder and an image keep meaning the same host file.
#include <map>
#include <string>

#include "browser/browser.h"
#include "core/command_key.h"
#include "core/launcher_state.h"
#include "platform/dos/dos.h"
#include "platform/dospath/dos_path.h"
#include "shell/shell.h"
#include "tests/support/kolve_test.h"

namespace {

namespace fs = std::filesystem;

class NamesDriftTest : public KolveTest {
  protected:
    // KOLVE.CFG in the working directory, listing `browse` at start.
    void writeConfiguration(const fs::path& folder, const std::string& browse) {
        writeFile(folder / "KOLVE.CFG",
                  "KOLVE Version 1.06\r\n1\r\n-1\r\n2\r\n3\r\nC:\\ATARI\\XF\\XFORMER.EXE\r\n"
                  "C:\\ATARI\\SIO2PC\\SIO2PC2.COM\r\nC:\\ATARI\\APE\\APE107.EXE\r\n"
                  "C:\\ATARI\\XLIT\\ATARI.EXE\r\n0\r\n1\r\n" +
                      browse + "\r\n");
    }

    // A new run of the program in this host working directory: nothing of
    // the last one is left but the files.
    void startIn(const fs::path& workingDirectory, const std::string& extraDrives = {}) {
        state = LauncherState{};
        dospath::forgetListings();
        std::string map = "C=" + driveC().string() + extraDrives;
        std::string error;
        ASSERT_TRUE(initDosWorld(map, workingDirectory.string(), error)) << error;
        startUp();
    }

    // Reads and dispatches the keys typed so far, as the key loop would.
    void dispatchTyped() {
        while (!console().keys.empty()) {
            dispatchKey(readCommandKey());
        }
    }

    int endWithQ() {
        type("Q");
        try {
            runLauncherKeys();
        } catch (const ProgramEnded& ended) {
            return ended.exitCode;
        }
        ADD_FAILURE() << "the program did not end";
        return -1;
    }

    std::string fileNameCell() { return screenText(36, 6, 12); }
    std::string firstCommentLine() { return screenText(26, 9, 44); }

  private:
    static void runLauncherKeys() {
        runMainKeyLoop(readCommandKey());
        exitSequence();
    }
};

std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

TEST_F(NamesDriftTest, ACommentStaysOnItsImageWhenANameSortingBeforeItArrives) {
    writeConfiguration(driveC(), "C:\\IMAGES\\");
    writeFile(onC("IMAGES/Pitfall II B.atr"), std::string(92176, '\0'));
    startIn(driveC());
    press(0x50);  // Down, from ".." onto the image
    dispatchTyped();
    ASSERT_EQ(fileNameCell(), "PIT~WQZL.ATR");
    type("C");
    type("THE B SIDE\x1B");
    dispatchTyped();
    ASSERT_EQ(firstCommentLine(), padded("THE B SIDE", 44));
    EXPECT_EQ(endWithQ(), 0);

    writeFile(onC("IMAGES/Pitfall II A.atr"), std::string(92176, '\0'));
    startIn(driveC());
    std::map<std::string, std::string> shown;  // file name cell -> first comment line
    for (int image = 0; image < 2; ++image) {
        press(0x50);
        dispatchTyped();
        shown[fileNameCell()] = firstCommentLine();
    }
    EXPECT_EQ(shown, (std::map<std::string, std::string>{
                         {"PIT~WQZL.ATR", padded("THE B SIDE", 44)},
                         {"PIT~ZVRP.ATR", padded("NONE ENTERED!", 44)},
                     }));
    EXPECT_EQ(endWithQ(), 0);
}

TEST_F(NamesDriftTest, TheHomeFolderStaysWhereItWasWhenASimilarFolderAppears) {
    const fs::path home = onC("My Kolve");
    writeConfiguration(home, "C:\\IMAGES\\");
    writeFile(onC("IMAGES/GAME.ATR"), std::string(92176, '\0'));
    startIn(home);
    ASSERT_EQ(state.homeDirectory, "C:\\MYK~VWIN\\");
    const std::string configuration = readFile(home / "KOLVE.CFG");

    makeDirectory(onC("My Kolv"));
    type("P");  // saves the configuration in the home folder
    press(0x50);
    dispatchTyped();  // looks the image's comment up in the home folder's KOLVE.DAT

    EXPECT_NE(readFile(home / "KOLVE.CFG"), configuration) << "the port is saved at home";
    EXPECT_TRUE(fs::is_empty(onC("My Kolv")));
    EXPECT_EQ(firstCommentLine(), padded("NONE ENTERED!", 44));
    EXPECT_EQ(endWithQ(), 0);
    EXPECT_EQ(currentDirectory(3), "C:\\MYK~VWIN") << "the exit goes back home";
}

TEST_F(NamesDriftTest, LongNamesInTwoFoldersDoNotShareAComment) {
    writeConfiguration(driveC(), "C:\\GAMES\\");
    writeFile(onC("GAMES/Star Raiders II.atr"), std::string(92176, '\0'));
    writeFile(root() / "D" / "FAVS" / "Star Raiders.atr", std::string(92176, '\0'));
    startIn(driveC(), ";D=" + (root() / "D").string());
    press(0x50);
    type("C");
    type("THE SEQUEL\x1B");
    dispatchTyped();
    ASSERT_EQ(fileNameCell(), "STA~YTJQ.ATR");
    ASSERT_EQ(firstCommentLine(), padded("THE SEQUEL", 44));

    state.browseDirectory = "D:\\FAVS\\";
    state.browseDrive = "D:";
    buildCatalogue();
    fullRedraw();
    press(0x50);
    dispatchTyped();
    EXPECT_EQ(fileNameCell(), "STA~DC4V.ATR");
    EXPECT_EQ(firstCommentLine(), padded("NONE ENTERED!", 44));
    EXPECT_EQ(endWithQ(), 0);
}

}  // namespace
