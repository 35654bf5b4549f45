// kolve-path both ways, under a drive map of two drives.
#include <filesystem>

#include "tests/support/kolve_test.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

class KolvePathTest : public KolveTest {
  protected:
    // Overriding hides the base's SetUp, so it is called by hand, before onC and root are used.
    void SetUp() override {
        KolveTest::SetUp();
        // One byte is enough, because these tests compare names and never the contents of an
        // image.
        writeFile(onC("ATARI/IMAGES/GAME.ATR"), "x");
        writeFile(onC("ATARI/IMAGES/Pitfall II (1984).atr"), "x");
        writeFile(onC("ATARI/XLIT/kolve1.atr"), "x");
        makeDirectory(root() / "D" / "GAMES");
        // A sibling of D under root, so it exists but neither entry of the map covers it.
        makeDirectory(root() / "outside");
    }

    // The second letter is given in lower case while the tests expect D:, so the map must be read
    // without regard to case.
    std::string driveMap() const {
        return "C=" + driveC().string() + ";d=" + (root() / "D").string();
    }

    // The directory becomes the working directory, against which relative names and names without
    // a drive letter are resolved. argv[0] is the tool itself, so args holds just what a user
    // would type.
    ProgramRun kolvePath(const std::vector<std::string>& args, const fs::path& directory) {
        std::vector<std::string> argv = {KOLVE_PATH_TOOL};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProgram(KOLVE_PATH_TOOL, argv, directory.string(),
                          {{"KOLVE_DRIVES", driveMap()}});
    }
};

TEST_F(KolvePathTest, DosPathsBecomeHostPaths) {
    struct Case {
        const char* name;
        std::string dosPath;
        fs::path directory;
        std::string host;
    };
    // Existing names come back in their spelling on disk, whatever case was typed. New.atr does
    // not exist, so its last part is kept as given. In the last case the leading backslash drops
    // ATARI/XLIT but keeps its drive: \ATARI\IMAGES\GAME.ATR from there is the file on C:.
    const Case cases[] = {
        {"an image, any case", "c:\\atari\\images\\game.atr", driveC(),
         onC("ATARI/IMAGES/GAME.ATR").string()},
        {"an 8.3 alias", "C:\\ATARI\\IMAGES\\PIT~XIWU.ATR", driveC(),
         onC("ATARI/IMAGES/Pitfall II (1984).atr").string()},
        {"a name not there yet keeps its spelling", "C:\\ATARI\\IMAGES\\New.atr", driveC(),
         onC("ATARI/IMAGES/New.atr").string()},
        {"another drive", "D:\\GAMES", driveC(), (root() / "D" / "GAMES").string()},
        {"relative to the working directory", "kolve1.atr", onC("ATARI/XLIT"),
         onC("ATARI/XLIT/kolve1.atr").string()},
        {"rooted on the working directory's drive", "\\ATARI\\IMAGES\\GAME.ATR", onC("ATARI/XLIT"),
         onC("ATARI/IMAGES/GAME.ATR").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = kolvePath({c.dosPath}, c.directory);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.host + "\n");
    }
}

TEST_F(KolvePathTest, HostPathsBecomeDosPaths) {
    struct Case {
        const char* name;
        std::string hostPath;
        fs::path directory;
        std::string dos;
    };
    const Case cases[] = {
        {"a long name as its alias", onC("ATARI/IMAGES/Pitfall II (1984).atr").string(), driveC(),
         "C:\\ATARI\\IMAGES\\PIT~XIWU.ATR"},
        {"a relative path", "IMAGES/GAME.ATR", onC("ATARI"), "C:\\ATARI\\IMAGES\\GAME.ATR"},
        {"a drive's root", (root() / "D").string() + "/", driveC(), "D:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // -d reverses the direction: the argument is then a host path.
        const ProgramRun run = kolvePath({"-d", c.hostPath}, c.directory);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.dos + "\n");
    }
}

// Status 1 means a well-formed request that has no translation, 2 a wrong command line, which gets
// the usage text.
TEST_F(KolvePathTest, WhatCannotBeTranslatedFailsWithAMessage) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        fs::path directory;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"a drive that is not mapped", {"Q:\\GAME.ATR"}, driveC(), 1, "its drive is not mapped"},
        {"a host path on no drive",
         {"-d", (root() / "outside").string()},
         driveC(),
         1,
         "lies on no mapped drive"},
        {"a relative name outside every drive",
         {"GAME.ATR"},
         root() / "outside",
         1,
         "the current directory lies on no mapped drive"},
        {"no argument", {}, driveC(), 2, "usage: kolve-path"},
        {"an unknown option", {"-x", "C:\\"}, driveC(), 2, "usage: kolve-path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = kolvePath(c.args, c.directory);
        EXPECT_EQ(run.status, c.status);
        // A failure must leave standard output empty, so a caller that captures it cannot take a
        // message for a path.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(KolvePathTest, MalformedDriveMapIsReported) {
    const ProgramRun run = runProgram(KOLVE_PATH_TOOL, {KOLVE_PATH_TOOL, "C:\\"}, driveC().string(),
                                      {{"KOLVE_DRIVES", "C=relative/path"}});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("kolve-path: KOLVE_DRIVES: "), std::string::npos) << run.err;
}

}  // namespace
