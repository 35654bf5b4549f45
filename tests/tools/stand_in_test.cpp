// The stand-in tool, run as KOLVE runs it: from its place on drive C:, in a
// working directory, with the tail in KOLVE_COMMAND_TAIL and the drive map in
// KOLVE_DRIVES.
#include <filesystem>
#include <sstream>

#include "demo/demo_world.h"
#include "demo/disk_images.h"
#include "tests/support/kolve_test.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

class StandInTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        image("ATARI/IMAGES/GAME.ATR", demo::ImageKind::AtrSingle);
        image("ATARI/IMAGES/BIG.ATR", demo::ImageKind::AtrDouble);
        image("ATARI/IMAGES/Pitfall II (1984).atr", demo::ImageKind::AtrSingle);
        image("ATARI/IMAGES/SPARTA.PRO", demo::ImageKind::ProSingle);
        image("ATARI/XLIT/kolve1.atr", demo::ImageKind::AtrEnhanced);
        // Sixteen bytes are as long as an ATR header, so what is wrong with this file is its
        // signature and not its length.
        writeFile(onC("ATARI/IMAGES/BROKEN.ATR"), std::string(16, 'x'));
        for (const demo::ToolFile& tool : demo::toolFiles()) {
            fs::create_directories(onC(tool.hostPath).parent_path());
            // One program plays all the tools and tells which from the name it was started under,
            // so each copy needs its tool's own path. copy_file throws if the target exists, so
            // two tools may not share a path.
            fs::copy_file(KOLVE_STAND_IN, onC(tool.hostPath));
        }
    }

    void image(const char* relative, demo::ImageKind kind) {
        const demo::Bytes bytes = demo::makeImage(kind, "T");
        // Built from iterators, so zero bytes in the image do not end the string early.
        writeFile(onC(relative), std::string(bytes.begin(), bytes.end()));
    }

    // Started the way KOLVE starts a tool: argv[0] its host path, the tail
    // split at blanks.
    ProgramRun runTool(const char* relative, const char* workingDirectory,
                       const std::string& tail) {
        const std::string tool = onC(relative).string();
        std::vector<std::string> argv = {tool};
        // Splitting at white space drops runs of blanks and the trailing one, so no empty argument
        // arises. The exact tail survives in KOLVE_COMMAND_TAIL alone, which is why both are
        // passed.
        std::istringstream words(tail);
        for (std::string w; words >> w;) argv.push_back(w);
        return runProgram(
            tool, argv, onC(workingDirectory).string(),
            {{"KOLVE_COMMAND_TAIL", tail}, {"KOLVE_DRIVES", "C=" + driveC().string()}});
    }

    std::string host(const char* relative) { return onC(relative).string(); }
};

// Checks that the lines occur in this order, with others allowed between them. A match is tied to
// the end of a line but not to its start, so leading blanks left out of an expected line would go
// unnoticed.
void expectLines(const std::string& report, const std::vector<std::string>& lines) {
    std::size_t from = 0;
    for (const std::string& line : lines) {
        const std::size_t at = report.find(line + "\n", from);
        EXPECT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << report;
        // The next search starts at the newline just matched. After a miss the position stays put,
        // so one missing line does not make the later ones fail as well.
        if (at != std::string::npos) from = at + line.size();
    }
}

TEST_F(StandInTest, PcXFormerReportsEachDriveOfItsTail) {
    // The image is D1:, the word D2: stands for the real drive in second place, and the six !!
    // fill D3: to D8:. With the trailing blank the tail has 69 characters, and split at blanks it
    // gives 15 arguments.
    const std::string tail =
        "-A -N -8 -S -J -C3 -X C:\\ATARI\\IMAGES\\GAME.ATR D2: !! !! !! !! !! !! ";
    const ProgramRun run = runTool("ATARI/XF/XFORMER.EXE", "ATARI/IMAGES", tail);
    EXPECT_EQ(run.status, 0);
    // The size follows from the header's figures: 16 + 720 * 128 = 92176. The argument list is
    // expected to wrap after the eighth argument, with the rest on an indented line.
    expectLines(
        run.out,
        {
            "=== KOLVE stand-in tool ===",
            "Standing in for PC XFormer, started as C:\\ATARI\\XF\\XFORMER.EXE",
            "Working directory: C:\\ATARI\\IMAGES (host " + host("ATARI/IMAGES") + ")",
            "Drive map (KOLVE_DRIVES): C=" + driveC().string(),
            "Command tail (69 characters):",
            "  \"" + tail + "\"",
            "Arguments (15): \"-A\" \"-N\" \"-8\" \"-S\" \"-J\" \"-C3\" \"-X\" "
            "\"C:\\ATARI\\IMAGES\\GAME.ATR\"",
            "  \"D2:\" \"!!\" \"!!\" \"!!\" \"!!\" \"!!\" \"!!\"",
            "Drives in the tail:",
            "  D1: C:\\ATARI\\IMAGES\\GAME.ATR",
            "      host file " + host("ATARI/IMAGES/GAME.ATR"),
            "      exists, 92176 bytes; ATR header: 720 sectors of 128 bytes, single density",
            "  D2: the physical drive on the SIO cable",
            "  D3: to D8: empty",
        });
    // expectLines would accept output after its last line, so this makes sure that the prompt ends
    // the report.
    EXPECT_TRUE(run.out.ends_with("\nPress Enter to return to KOLVE\n")) << run.out;
}

TEST_F(StandInTest, EachToolsImageFormIsFollowedToItsHostFile) {
    struct Case {
        const char* name;
        const char* tool;
        const char* directory;
        std::string tail;
        std::vector<std::string> lines;
    };
    // SIO2PC and A.P.E carry the drive number in the option, so -l3 is D3: with no -l2 before it;
    // XLiT! goes by position, so kolve4.atr is D4:. Names are reported as typed, and the host file
    // shows the spelling on disk. BIG.ATR has 183952 bytes and not 16 + 720 * 256 = 184336,
    // because the first three sectors of a double density ATR hold 128 bytes each: 3 * 128 = 384
    // fewer.
    const Case cases[] = {
        {"SIO2PC's -l and /P around the path",
         "ATARI/SIO2PC/SIO2PC2.COM",
         "ATARI/IMAGES",
         "2  -l1C:\\ATARI\\IMAGES\\BIG.ATR/P  -l3C:\\ATARI\\IMAGES\\NOTHERE.ATR/P ",
         {"Standing in for SIO2PC, started as C:\\ATARI\\SIO2PC\\SIO2PC2.COM",
          "  D1: C:\\ATARI\\IMAGES\\BIG.ATR", "      host file " + host("ATARI/IMAGES/BIG.ATR"),
          "      exists, 183952 bytes; ATR header: 720 sectors of 256 bytes, double density",
          "  D3: C:\\ATARI\\IMAGES\\NOTHERE.ATR", "      does not exist"}},
        {"A.P.E's /I, an alias in any case and a PRO image",
         "ATARI/APE/APE107.EXE",
         "ATARI/IMAGES",
         "/I1c:\\atari\\images\\PIT~XIWU.ATR /I2C:\\ATARI\\IMAGES\\SPARTA.PRO ",
         {"Standing in for A.P.E, started as C:\\ATARI\\APE\\APE107.EXE",
          "  D1: c:\\atari\\images\\PIT~XIWU.ATR",
          "      host file " + host("ATARI/IMAGES/Pitfall II (1984).atr"),
          "      exists, 92176 bytes; ATR header: 720 sectors of 128 bytes, single density",
          "  D2: C:\\ATARI\\IMAGES\\SPARTA.PRO", "      exists, 100816 bytes"}},
        {"XLiT!'s copies in its own directory",
         "ATARI/XLIT/ATARI.EXE",
         "ATARI/XLIT",
         "kolve1.atr kolve2.atr kolve3.atr kolve4.atr -nobasic -noxe ",
         {"Standing in for XLiT!, started as C:\\ATARI\\XLIT\\ATARI.EXE",
          "Working directory: C:\\ATARI\\XLIT (host " + host("ATARI/XLIT") + ")",
          "  D1: kolve1.atr", "      host file " + host("ATARI/XLIT/kolve1.atr"),
          "      exists, 133136 bytes; ATR header: 1040 sectors of 128 bytes, enhanced density",
          "  D2: kolve2.atr", "      host file " + host("ATARI/XLIT/kolve2.atr"),
          "      does not exist", "  D4: kolve4.atr"}},
        {"a drive that is not mapped and a file that is no ATR",
         "ATARI/APE/APE107.EXE",
         "",
         "/I1Q:\\GAME.ATR /I2C:\\ATARI\\IMAGES\\BROKEN.ATR ",
         {"Working directory: C:\\ (host " + driveC().string() + ")", "  D1: Q:\\GAME.ATR",
          "      no host file: its drive is not mapped", "  D2: C:\\ATARI\\IMAGES\\BROKEN.ATR",
          "      exists, 16 bytes; no ATR signature (96h 02h) at its start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runTool(c.tool, c.directory, c.tail);
        // Missing, unmapped and broken images are findings in the report, not failures of the
        // tool.
        EXPECT_EQ(run.status, 0);
        expectLines(run.out, c.lines);
    }
}

TEST_F(StandInTest, TailIsShownExactlyWithItsBlanksAndUnprintableBytes) {
    // Two blanks, seven characters up to the A, the byte 9C, four of .ATR and three blanks make
    // 17. The dot after \x9C matters in C++ too, as a hex escape runs on for as long as hex digits
    // follow.
    const ProgramRun run = runTool("ATARI/APE/APE107.EXE", "", "  /I1C:\\A\x9C.ATR   ");
    // The byte counts as one character but is shown as the four characters \x9C. The argument has
    // lost the blanks that the quoted tail keeps.
    expectLines(run.out, {"Command tail (17 characters): \"  /I1C:\\A\\x9C.ATR   \"",
                          "Arguments (1): \"/I1C:\\A\\x9C.ATR\""});
}

TEST_F(StandInTest, WithoutKolveItSaysSoAndReadsItsArguments) {
    const std::string tool = onC("ATARI/XF/XFORMER.EXE").string();
    // runTool always sets KOLVE_COMMAND_TAIL, so the program is run directly with that variable
    // unset. The drive then has to come from argv, where a bare path counts as D1:.
    const ProgramRun run =
        runProgram(tool, {tool, "C:\\ATARI\\IMAGES\\GAME.ATR"}, driveC().string(),
                   {{"KOLVE_DRIVES", "C=" + driveC().string()}}, {"KOLVE_COMMAND_TAIL"}, "\n");
    EXPECT_EQ(run.status, 0);
    expectLines(run.out, {"Command tail: KOLVE_COMMAND_TAIL is not set (not started by KOLVE?)",
                          "  D1: C:\\ATARI\\IMAGES\\GAME.ATR",
                          "      exists, 92176 bytes; ATR header: 720 sectors of 128 bytes, "
                          "single density"});
}

TEST_F(StandInTest, UnknownNameAndBadDriveMapAreReportedNotFatal) {
    // Outside drive C: and under a name that belongs to no tool, so the report can give neither a
    // tool nor a DOS path and falls back to the host path.
    const fs::path tool = root() / "OTHER.EXE";
    fs::copy_file(KOLVE_STAND_IN, tool);
    // C:relative lacks the equals sign, so no drive is mapped and even drive C:'s own directory
    // lies on none. The tail is set but empty, which must read as 0 characters and not as a
    // variable that is not set.
    const ProgramRun run = runProgram(tool.string(), {tool.string()}, driveC().string(),
                                      {{"KOLVE_DRIVES", "C:relative"}, {"KOLVE_COMMAND_TAIL", ""}});
    EXPECT_EQ(run.status, 0);
    expectLines(run.out, {"Standing in for no known tool, started as " + tool.string(),
                          "Working directory: on no mapped drive (host " + driveC().string() + ")",
                          "Drive map (KOLVE_DRIVES): C:relative",
                          "Command tail (0 characters): \"\"", "Arguments (0):", "  (none)"});
    // Only the label is checked, which leaves the wording of the reason free to change.
    EXPECT_NE(run.out.find("  unusable: "), std::string::npos) << run.out;
}

}  // namespace
