// The kolve program's command line, run as a user runs it: --help and
// --version answer and touch nothing; anything else is refused with status 2.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/kolve_test.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// KOLVE_BINARY_DIR is a string literal from the build; wrapping it in std::string is what lets the
// path be joined with +.
const std::string Kolve = std::string(KOLVE_BINARY_DIR) + "/kolve";
const std::string Usage = "Usage: kolve [--help | --version]\n";

class ArgumentsTest : public KolveTest {
  protected:
    // Runs kolve in an empty home folder on C:, with standard input at end
    // of file and no terminal.
    ProgramRun kolve(const std::vector<std::string>& arguments, const std::string& drives = {}) {
        // argv[0] is the program's own path, so the arguments under test start at argv[1], where
        // kolve would find a user's.
        std::vector<std::string> argv = {Kolve};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        // An empty `drives` stands for the default map, C: on the fixture's folder, so a test
        // cannot pass an empty KOLVE_DRIVES through here.
        return runProgram(Kolve, argv, home().string(),
                          {{"KOLVE_DRIVES", drives.empty() ? "C=" + driveC().string() : drives},
                           {"PATH", home().string() + ":/usr/bin:/bin"}});
    }
    // Creating a folder that already exists is no error, so kolve() and filesAtHome() can both
    // call this in either order, and the listing finds a folder even before the first run.
    fs::path home() {
        fs::path folder = onC("ATARI/KOLVE");
        fs::create_directories(folder);
        return folder;
    }
    // Names come in whatever order the directory gives them. That is enough for comparing with an
    // empty list; a test expecting several names would have to sort them first.
    std::vector<std::string> filesAtHome() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(home()))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(ArgumentsTest, VersionAndHelpAnswerAndTouchNothing) {
    ProgramRun version = kolve({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "KOLVE 1.06\n");
    EXPECT_EQ(version.err, "");

    ProgramRun help = kolve({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // rfind with position 0 matches only at the very start, so the usage line must open the help
    // text.
    EXPECT_EQ(help.out.rfind(Usage, 0), 0u) << help.out;
    // The space after KOLVE_DOSBOX matters: without it, KOLVE_DOSBOX_CONF alone would satisfy the
    // search.
    for (const char* name : {"KOLVE_DRIVES", "KOLVE_DOSBOX ", "KOLVE_DOSBOX_CONF", "PATH",
                             "COMSPEC", "TERM", "ESCDELAY", "LANG", "KOLVE.CFG", "KOLVE.DAT"})
        EXPECT_NE(help.out.find(name), std::string::npos) << "--help does not name " << name;

    // Both runs above shared this home folder, so one look covers --version and --help.
    EXPECT_EQ(filesAtHome(), std::vector<std::string>{});
}

TEST_F(ArgumentsTest, AnswersComeBeforeTheDriveMapIsRead) {
    ProgramRun version = kolve({"--version"}, "not a drive map");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "KOLVE 1.06\n");

    // Status 2 and the usage text show that a wrong argument, too, is reported ahead of the bad
    // map.
    ProgramRun wrong = kolve({"--verbose"}, "not a drive map");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "kolve: unexpected argument '--verbose'\n" + Usage);
}

TEST_F(ArgumentsTest, AnyOtherArgumentIsAUsageError) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string named;  // the argument the message names, as shown
    };
    const Case cases[] = {
        {"unknown option", {"-x"}, "-x"},
        {"short help", {"-h"}, "-h"},
        {"a word", {"help"}, "help"},
        {"a near miss", {"--helpme"}, "--helpme"},
        {"an empty argument", {""}, ""},
        {"a lone double dash", {"--"}, "--"},
        {"an image to open", {"GAME.ATR"}, "GAME.ATR"},
        {"help with company", {"--help", "now"}, "now"},
        {"both answers", {"--version", "--help"}, "--help"},
        {"control bytes are shown, not sent", {"\x1b]0;owned\x07\r"}, "?]0;owned??"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run = kolve(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "kolve: unexpected argument '" + c.named + "'\n" + Usage);
        EXPECT_EQ(filesAtHome(), std::vector<std::string>{});
    }
}

TEST_F(ArgumentsTest, AnAnswerThatCannotBeWrittenIsAFailure) {
    const std::string errors = (root() / "errors.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // On Linux /dev/full opens normally but fails each write with ENOSPC, so the error appears
    // only once kolve's output is really written out.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT, 0600);
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        // posix_spawn wants an array of non-const char pointers ended by a null, hence the casts.
        char* argv[] = {const_cast<char*>(Kolve.c_str()), const_cast<char*>(option), nullptr};
        pid_t child = -1;
        ASSERT_EQ(posix_spawn(&child, Kolve.c_str(), &actions, nullptr, argv, environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // WEXITSTATUS means something only after a normal exit, so a child ended by a signal stops
        // the test here.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(readFile(errors).find("kolve: cannot write to standard output"),
                  std::string::npos);
    }
    posix_spawn_file_actions_destroy(&actions);
}

}  // namespace
