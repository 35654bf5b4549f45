#include "platform/dosbox.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "launch/launch.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "tests/launch/launch_fixture.h"
#include "tests/support/kolve_test.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedVariable() { set(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

class DosBoxTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        makeDirectory(onC("IMAGES"));
        makeDirectory(onC("TOOLS"));
        makeDirectory(root() / "bin");
    }
    void writeRunnable(const fs::path& path, std::string_view bytes) {
        writeFile(path, bytes);
        fs::permissions(path, fs::perms::owner_all);
    }
    // A DOSBox that writes its arguments and the files it was given with
    // -conf into a report.
    fs::path writeFakeDosBox(const fs::path& path) {
        writeRunnable(path, "#!/bin/sh\nout='" + report().string() +
                                "'\n"
                                "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out\"; done\n"
                                "while [ $# -gt 0 ]; do\n"
                                "  if [ \"$1\" = -conf ]; then shift; cat \"$1\" >> \"$out\"; fi\n"
                                "  shift\ndone\n"
                                "printf 'cwd=%s\\n' \"$(pwd -P)\" >> \"$out\"\n");
        return path;
    }
    fs::path report() const { return root() / "report.txt"; }
    std::vector<std::string> reportLines() {
        std::vector<std::string> lines;
        std::istringstream in(readFile(report()));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(DosBoxTest, DosProgramsAreToldFromHostPrograms) {
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        bool runBit;
        bool dos;
    };
    const Case cases[] = {
        {"the MZ signature", "ATARI.EXE", std::string("MZ\x90\0\x03\0", 6), false, true},
        {"the MZ signature under any name", "xformer", std::string("MZ\x90\0", 4), true, true},
        {"a .COM program without a run bit", "XF.COM", "\xB4\x09\xBA\x0C\x01\xCD\x21", false, true},
        {"a .COM program with one, as on FAT media", "SIO2PC.COM", "\xB8\x00\x4C\xCD\x21", true,
         true},
        {"a .bat in lower case", "run.bat", "@echo off\r\nxf.exe\r\n", true, true},
        {"an ELF program named .COM", "TOOL.COM",
         std::string("\x7F"
                     "ELF\x02\x01",
                     6),
         true, false},
        {"a script named .BAT", "TOOL.BAT", "#!/bin/sh\nexit 0\n", true, false},
        {"a script named .EXE", "TOOL.EXE", "#!/bin/sh\nexit 0\n", true, false},
        {"text named .TXT", "NOTE.TXT", "MX", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path path = onC("TOOLS") / c.file;
        writeFile(path, c.bytes);
        fs::permissions(path, c.runBit ? fs::perms::owner_all : fs::perms::owner_read);
        EXPECT_EQ(isDosProgram(path.string()), c.dos);
    }
    makeDirectory(onC("TOOLS/DIR.COM"));
    EXPECT_FALSE(isDosProgram(onC("TOOLS/DIR.COM").string()));
    EXPECT_FALSE(isDosProgram(onC("TOOLS/NONE.COM").string()));
}

TEST_F(DosBoxTest, TheConfigurationMountsEnterAndRun) {
    struct Case {
        const char* name;
        const char* map;
        const char* directory;
        const char* program;
        const char* tail;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"every drive, the directory, the tail",
         "C=/home/me/atari;D=/media/cd rom",
         "D:\\GAMES",
         "C:\\TOOLS\\XF.EXE",
         "-b -s D:\\GAMES\\PITFALL.ATR !! ",
         {"[autoexec]", "mount C \"/home/me/atari\"", "mount D \"/media/cd rom\"",
          "D:", "CD \\GAMES", "C:\\TOOLS\\XF.EXE -b -s D:\\GAMES\\PITFALL.ATR !! ", "exit"}},
        {"a root, no tail",
         "C=/",
         "C:\\",
         "C:\\XLIT\\ATARI.EXE",
         "",
         {"[autoexec]", "mount C \"/\"", "C:", "CD \\", "C:\\XLIT\\ATARI.EXE", "exit"}},
        {"a batch file is called",
         "C=/a",
         "C:\\",
         "C:\\RUN.BAT",
         "x",
         {"[autoexec]", "mount C \"/a\"", "C:", "CD \\", "CALL C:\\RUN.BAT x", "exit"}},
        {"a percent sign stays a character",
         "C=/a",
         "C:\\",
         "C:\\XF.EXE",
         "100%.ATR",
         {"[autoexec]", "mount C \"/a\"", "C:", "CD \\", "C:\\XF.EXE 100%%.ATR", "exit"}},
        {"a folder with a quote is left out",
         "C=/a;E=/say \"hi\"",
         "C:\\",
         "C:\\XF.EXE",
         "",
         {"[autoexec]", "mount C \"/a\"", "C:", "CD \\", "C:\\XF.EXE", "exit"}},
        {"a line end cannot add a command",
         "C=/a",
         "C:\\",
         "C:\\XF.EXE",
         "x\r\ndel *.*",
         {"[autoexec]", "mount C \"/a\"", "C:", "CD \\", "C:\\XF.EXE x", "exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines =
            linesOf(dosboxConfiguration(c.map, c.directory, c.program, c.tail));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().front(), '#') << "a comment line first";
        lines.erase(lines.begin());
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(DosBoxTest, DosBoxIsFoundByItsVariableOrOnPath) {
    fs::path bin = root() / "bin";
    writeRunnable(bin / "dosbox", "#!/bin/sh\n");
    writeRunnable(bin / "dosbox-x", "#!/bin/sh\n");
    writeFile(bin / "dosbox-plain", "#!/bin/sh\n");
    struct Case {
        const char* name;
        std::optional<std::string> variable;
        std::string path;
        std::string found;
    };
    const Case cases[] = {
        {"on PATH", std::nullopt, "/nowhere:" + bin.string(), (bin / "dosbox").string()},
        {"named by the variable", (bin / "dosbox-x").string(), "/nowhere",
         (bin / "dosbox-x").string()},
        {"a name in the variable is looked up on PATH", "dosbox-x", bin.string(),
         (bin / "dosbox-x").string()},
        {"a file without a run bit", (bin / "dosbox-plain").string(), bin.string(), ""},
        {"an empty PATH entry is not the working directory", std::nullopt, "::", ""},
        {"nowhere", std::nullopt, "/nowhere", ""},
    };
    fs::path kept = fs::current_path();
    fs::current_path(bin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVariable variable("KOLVE_DOSBOX", c.variable);
        ScopedVariable path("PATH", c.path);
        EXPECT_EQ(findDosBox(), c.found);
    }
    fs::current_path(kept);
}

TEST_F(DosBoxTest, ADosToolRunsInDosBoxWithAPrivateConfiguration) {
    writeFile(onC("TOOLS/XF.COM"), "\xB4\x4C\xCD\x21");
    fs::path dosbox = writeFakeDosBox(root() / "bin" / "dosbox");
    writeFile(root() / "mine.conf", "[serial]\nserial1=directserial realport:ttyS0\n");
    ScopedVariable variable("KOLVE_DOSBOX", dosbox.string());
    ScopedVariable own("KOLVE_DOSBOX_CONF", (root() / "mine.conf").string());
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);

    execProgram("C:\\TOOLS\\XF.COM", "-x C:\\IMAGES\\GAME.ATR");

    std::vector<std::string> lines = reportLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "[-conf]");
    EXPECT_EQ(lines[1], "[" + (root() / "mine.conf").string() + "]") << "the user's first";
    EXPECT_EQ(lines[2], "[-conf]");
    std::string ours = lines[3].substr(1, lines[3].size() - 2);
    EXPECT_FALSE(fs::exists(ours)) << "the configuration is removed after the run";
    EXPECT_FALSE(fs::exists(fs::path(ours).parent_path())) << "and its private folder";

    std::vector<std::string> expected = {"[serial]", "serial1=directserial realport:ttyS0"};
    for (const std::string& line : linesOf(dosboxConfiguration(
             driveMapText(), "C:\\IMAGES", "C:\\TOOLS\\XF.COM", "-x C:\\IMAGES\\GAME.ATR")))
        expected.push_back(line);
    expected.push_back("cwd=" + fs::canonical(onC("IMAGES")).string());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), expected);

    EXPECT_EQ(currentDirectory(), "C:\\IMAGES");
    EXPECT_EQ(console().leaves, 1);
    EXPECT_EQ(console().resumes, 1);
}

TEST_F(DosBoxTest, AMissingDosBoxStartsNothing) {
    writeFile(onC("TOOLS/XF.EXE"), std::string("MZ\0\0", 4));
    ScopedVariable variable("KOLVE_DOSBOX", (root() / "bin" / "none").string());
    clearScreen();
    put(1, 2, "Spawning: C:\\TOOLS\\XF.EXE", White);
    execProgram("C:\\TOOLS\\XF.EXE", "-x");
    EXPECT_CELLS(1, 2, "Spawning: C:\\TOOLS\\XF.EXE", White, Black);
    EXPECT_EQ(console().leaves, 0);
    EXPECT_EQ(currentDirectory(), "C:\\");
}

// ---- With the real DOSBox ------------------------------------------------------

// Runs a host program of the test's own and tells whether it succeeded.
bool runHost(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A launcher at home in C:\ATARI\KOLVE whose tools are a small DOS program
// of ours that writes what it sees to C:\OUT.TXT; DOSBox runs without a
// display or sound and gives up after a minute.
class RealDosBoxTest : public DosBoxTest {
  protected:
    void SetUp() override {
        DosBoxTest::SetUp();
        {
            ScopedVariable plain("KOLVE_DOSBOX", std::nullopt);
            dosbox_ = findDosBox();
        }
        if (dosbox_.empty()) GTEST_SKIP() << "DOSBox is not installed";
        const std::string source = KOLVE_SOURCE_DIR "/tests/platform/dos/probe.asm";
        makeDirectory(onC("ATARI/KOLVE"));
        makeDirectory(onC("ATARI/XLIT"));
        if (!runHost({"nasm", "-f", "bin", "-o", onC("TOOLS/PROBE.COM").string(), source}) ||
            !runHost(
                {"nasm", "-f", "bin", "-DEXE", "-o", onC("ATARI/XLIT/ATARI.EXE").string(), source}))
            GTEST_SKIP() << "nasm is not installed";

        writeFile(root() / "quiet.conf", "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n");
        writeRunnable(root() / "bin" / "dosbox-headless",
                      "#!/bin/sh\nexport SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME='" +
                          root().string() + "'\nexec timeout 60 '" + dosbox_ + "' \"$@\" > '" +
                          (root() / "dosbox.log").string() + "' 2>&1\n");
        headless_.emplace("KOLVE_DOSBOX", (root() / "bin" / "dosbox-headless").string());
        quiet_.emplace("KOLVE_DOSBOX_CONF", (root() / "quiet.conf").string());
        comspec_.emplace("COMSPEC", std::nullopt);

        writeFile(onC("IMAGES/GAME.ATR"), std::string("\x96\x02\x80\x16\x80\x00", 6) + "game");
        setFreshStart();
        state.toolPath[ToolXformer] = "C:\\TOOLS\\PROBE.COM";
        state.toolPath[ToolXlit] = "C:\\ATARI\\XLIT\\XLIT.EXE";
        state.homeDirectory = "C:\\ATARI\\KOLVE\\";
        state.homeDrive = "C:";
        state.browseDirectory = "C:\\IMAGES\\";
        state.browseDrive = "C:";
        fillSlots({"GAME.ATR"}, "C:\\IMAGES\\");
    }
    // What the DOS program wrote: tail, directory, staged copy.
    std::vector<std::string> seen() {
        std::vector<std::string> parts;
        std::string text = readFile(onC("OUT.TXT"));
        for (std::size_t bar; (bar = text.find('|')) != std::string::npos; text.erase(0, bar + 1))
            parts.push_back(text.substr(0, bar));
        parts.push_back(text);
        return parts;
    }
    // DOSBox's own shell drops the blanks at the end of the line it runs.
    static std::string withoutTrailingBlanks(std::string text) {
        return text.erase(text.find_last_not_of(' ') + 1);
    }

    std::string dosbox_;
    std::optional<ScopedVariable> headless_, quiet_, comspec_;
};

TEST_F(RealDosBoxTest, PcXFormerRunsInTheBrowseDirectoryWithItsTail) {
    launchTool(ToolXformer);
    ASSERT_TRUE(fs::exists(onC("OUT.TXT"))) << readFile(root() / "dosbox.log");
    EXPECT_EQ(seen(), (std::vector<std::string>{
                          " " + withoutTrailingBlanks(std::string(state.launchArguments.view())),
                          "C:\\IMAGES", "no "}));
    EXPECT_NE(state.launchArguments.view().find("C:\\IMAGES\\GAME.ATR"), std::string_view::npos);
    EXPECT_EQ(currentDirectory(), "C:\\ATARI\\KOLVE");
    EXPECT_EQ(console().leaves, console().resumes);
}

TEST_F(RealDosBoxTest, XlitSeesItsStagedCopyInItsOwnDirectory) {
    launchTool(ToolXlit);
    ASSERT_TRUE(fs::exists(onC("OUT.TXT"))) << readFile(root() / "dosbox.log");
    EXPECT_EQ(seen(), (std::vector<std::string>{
                          " " + withoutTrailingBlanks(std::string(state.launchArguments.view())),
                          "C:\\ATARI\\XLIT", "yes"}));
    EXPECT_FALSE(fs::exists(onC("ATARI/XLIT/kolve1.atr"))) << "deleted after the run";
    EXPECT_EQ(currentDirectory(), "C:\\ATARI\\KOLVE");
}

}  // namespace
