/*
 * Checks how the launcher runs DOS programs through DOSBox: how it tells them from host programs,
 * finds DOSBox, writes its configuration, and mounts each drive through a temporary view folder of
 * links. DosBoxTest puts a shell script in DOSBox's place through KOLVE_DOSBOX; the script records
 * what it was given or acts as the tool inside the view. The test then compares the report, the
 * host files and the screen after execProgram or launchTool returns. RealDosBoxTest builds small
 * DOS programs with nasm and runs them in an installed DOSBox, and is skipped where either is
 * missing. Environment variables and the working directory belong to the whole process, so the
 * tests put back the ones they change.
 */
#include "platform/host/dosbox.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "core/launcher_state.h"
#include "launch/launch.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dospath/dos_path.h"
#include "tests/launch/launch_fixture.h"
#include "tests/support/folder_elsewhere.h"
#include "tests/support/kolve_test.h"

// The child in runHost gets this environment, PATH included. POSIX leaves it to the program to
// declare the variable.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The base of both groups of tests. Its helpers write the scripts and files of one test under
// root(), and the variables they set stay set until the fixture is destroyed.
class DosBoxTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        makeDirectory(onC("IMAGES"));
        makeDirectory(onC("TOOLS"));
        makeDirectory(root() / "bin");
    }
    // The run bit is needed because these scripts are started by their path, and a "#!" line alone
    // does not make a file executable. The permissions are replaced, not added to: the owner gets
    // all three and nobody else any.
    void writeRunnable(const fs::path& path, std::string_view bytes) {
        writeFile(path, bytes);
        fs::permissions(path, fs::perms::owner_all);
    }
    // A DOSBox that writes its arguments and the files it was given with
    // -conf into a report.
    fs::path writeFakeDosBox(const fs::path& path) {
        // The report's order is fixed and tests index into it: first every argument in brackets on
        // a line of its own, then the contents of each -conf file in the order given, and last the
        // physical working directory. Everything is appended, so a second run in one test would
        // add to the first run's report.
        writeRunnable(path, "#!/bin/sh\nout='" + report().string() +
                                "'\n"
                                "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out\"; done\n"
                                "while [ $# -gt 0 ]; do\n"
                                "  if [ \"$1\" = -conf ]; then shift; cat \"$1\" >> \"$out\"; fi\n"
                                "  shift\ndone\n"
                                "printf 'cwd=%s\\n' \"$(pwd -P)\" >> \"$out\"\n");
        return path;
    }
    // A DOSBox that writes the drives its configuration mounts, a line
    // "LETTER FOLDER" each, to the file "mounts", then runs `body`; it is
    // the one KOLVE_DOSBOX names while the variable lives.
    void writeMountingDosBox(const std::string& body) {
        // The sed line turns mount C "/tmp/x/C" into C /tmp/x/C and drops all other lines. Each
        // -conf file writes "mounts" anew, so the last one decides, which is the launcher's own
        // since the user's file is passed before it. The name "mounts" is relative, so the file
        // lands in the directory the tool was started in.
        writeRunnable(root() / "bin" / "dosbox",
                      "#!/bin/sh\n"
                      "while [ $# -gt 0 ]; do\n"
                      "  if [ \"$1\" = -conf ]; then shift; sed -n 's/^mount \\(.\\) "
                      "\"\\(.*\\)\"$/\\1 \\2/p' \"$1\" > mounts; fi\n"
                      "  shift\ndone\n" +
                          body);
        // A second call in one test first destroys the earlier ScopedVariable and then sets the
        // new one, so a test can change the script halfway.
        fakeDosBox_.emplace("KOLVE_DOSBOX", (root() / "bin" / "dosbox").string());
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

    // A fresh start from C:\ATARI\KOLVE\ with C:\TOOLS\XF.COM as PC
    // XFormer, browsing C:\IMAGES\, and no COMSPEC.
    void startedForXformer() {
        // Held in a member because a local would end with this helper, before the test has
        // launched anything.
        noComspec_.emplace("COMSPEC", std::nullopt);
        makeDirectory(onC("ATARI/KOLVE"));
        setFreshStart();
        state.toolPath[ToolXformer] = "C:\\TOOLS\\XF.COM";
        state.homeDirectory = "C:\\ATARI\\KOLVE\\";
        state.homeDrive = "C:";
        state.browseDirectory = "C:\\IMAGES\\";
        state.browseDrive = "C:";
    }

  private:
    // Optional, so that a test which calls neither helper leaves both variables as they were.
    std::optional<ScopedVariable> fakeDosBox_, noComspec_;
};

// The contents come before the name: an MZ signature makes a DOS program of a file with any name,
// while an ELF header or a "#!" line makes a host program even of one named .COM, .BAT or .EXE.
// The run bit decides nothing, since FAT media show it on every file.
TEST_F(DosBoxTest, DosProgramsAreToldFromHostPrograms) {
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        bool runBit;
        bool dos;
    };
    // Bytes with a zero among them are given with their length, as a plain literal would end at
    // the first zero. The ELF literal is split after \x7F because the E that follows is a
    // hexadecimal digit and would be taken into the escape.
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
        // Every case needs a file name of its own: a file left with owner_read alone could not be
        // opened for writing again by an ordinary user.
        fs::permissions(path, c.runBit ? fs::perms::owner_all : fs::perms::owner_read);
        EXPECT_EQ(isDosProgram(path.string()), c.dos);
    }
    // A folder with a program's name and a path that does not exist both count as no DOS program.
    makeDirectory(onC("TOOLS/DIR.COM"));
    EXPECT_FALSE(isDosProgram(onC("TOOLS/DIR.COM").string()));
    EXPECT_FALSE(isDosProgram(onC("TOOLS/NONE.COM").string()));
}

TEST_F(DosBoxTest, TheConfigurationMountsEnterAndRun) {
    // The end of the echo line that stands in for a mount line. The drive letter goes before it,
    // and the run goes on with the other drives.
    const std::string NotMounted = "is not mounted: its folder's name cannot be written here.";
    struct Case {
        const char* name;
        const char* map;
        const char* directory;
        const char* program;
        const char* tail;
        std::vector<std::string> lines;
    };
    // The map is a list of LETTER=FOLDER separated by semicolons. The directory becomes two
    // commands, as CD does not change the current drive: D:\GAMES gives "D:" and then "CD \GAMES".
    // A percent sign is doubled because [autoexec] runs as a batch file, so 100%.ATR is written
    // 100%%.ATR. A batch program needs CALL, or control would not come back to the "exit" after
    // it. The tail ends at its first line end.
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
        {"a folder with a quote is left out, with a notice",
         "C=/a;E=/say \"hi\"",
         "C:\\",
         "C:\\XF.EXE",
         "",
         {"[autoexec]", "mount C \"/a\"", "echo Drive E: " + NotMounted, "C:", "CD \\",
          "C:\\XF.EXE", "exit"}},
        {"a percent sign in a folder stays a character",
         "C=/a;E=/with space %PATH%;F=/100%",
         "C:\\",
         "C:\\XF.EXE",
         "",
         {"[autoexec]", "mount C \"/a\"", "mount E \"/with space %%PATH%%\"", "mount F \"/100%%\"",
          "C:", "CD \\", "C:\\XF.EXE", "exit"}},
        {"a folder with a control character is left out, with a notice",
         "C=/a;D=/tab\there;E=/bell\x07;F=/del\x7F",
         "C:\\",
         "C:\\XF.EXE",
         "",
         {"[autoexec]", "mount C \"/a\"", "echo Drive D: " + NotMounted,
          "echo Drive E: " + NotMounted, "echo Drive F: " + NotMounted, "C:", "CD \\", "C:\\XF.EXE",
          "exit"}},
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
        // Taken off before the comparison, so the wording of the comment line is free to change.
        lines.erase(lines.begin());
        EXPECT_EQ(lines, c.lines);
    }
}

// The variable goes before PATH, and there is no falling back: when it names a file that cannot be
// run, the result is empty even though PATH holds a good dosbox.
TEST_F(DosBoxTest, DosBoxIsFoundByItsVariableOrOnPath) {
    fs::path bin = root() / "bin";
    writeRunnable(bin / "dosbox", "#!/bin/sh\n");
    writeRunnable(bin / "dosbox-x", "#!/bin/sh\n");
    // Written without the run bit, unlike its two neighbours, for the case that expects nothing to
    // be found.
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
    // With bin as the working directory, a search that took an empty PATH entry for the current
    // directory, as POSIX shells do, would find dosbox there and fail the "::" case.
    fs::current_path(bin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a value the variable is unset, so a KOLVE_DOSBOX from the tester's own
        // environment cannot change the result.
        ScopedVariable variable("KOLVE_DOSBOX", c.variable);
        ScopedVariable path("PATH", c.path);
        EXPECT_EQ(findDosBox(), c.found);
    }
    // The working directory is shared by the whole process, and later tests in the same run would
    // otherwise start in this test's folder.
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
    // The script wrote the argument in brackets, so one character goes from each end.
    std::string ours = lines[3].substr(1, lines[3].size() - 2);
    EXPECT_FALSE(fs::exists(ours)) << "the configuration is removed after the run";
    EXPECT_FALSE(fs::exists(fs::path(ours).parent_path())) << "and its private folder";

    // C: is mounted at its private view, gone after the run as well.
    ASSERT_GE(lines.size(), 9u);
    const std::string mountLine = lines[8];
    const std::string viewPrefix =
        "mount C \"" + fs::temp_directory_path().string() + "/kolve-view-";
    ASSERT_EQ(mountLine.compare(0, viewPrefix.size(), viewPrefix), 0) << mountLine;
    // The text mount C " is 9 characters long and the closing quote is one more, so 10 in all are
    // cut. What remains is the folder given as C:, and its parent is the private folder that has
    // to be gone.
    std::string view = mountLine.substr(9, mountLine.size() - 10);
    EXPECT_FALSE(fs::exists(fs::path(view).parent_path()));
    std::vector<std::string> expected = {"[serial]", "serial1=directserial realport:ttyS0"};
    // The view's name differs from run to run, so the name just read is put into
    // dosboxConfiguration and the whole file is compared with what that returns.
    for (const std::string& line : linesOf(dosboxConfiguration(
             "C=" + view, "C:\\IMAGES", "C:\\TOOLS\\XF.COM", "-x C:\\IMAGES\\GAME.ATR")))
        expected.push_back(line);
    // The tool runs in the real host folder of C:\IMAGES and not in the view. The script prints
    // the path with its links resolved, hence canonical().
    expected.push_back("cwd=" + fs::canonical(onC("IMAGES")).string());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), expected);

    EXPECT_EQ(currentDirectory(), "C:\\IMAGES");
    // The terminal is given to DOSBox once and taken back once.
    EXPECT_EQ(console().leaves, 1);
    EXPECT_EQ(console().resumes, 1);
}

// When DOSBox cannot be found, the launch ends before the console is left: the line already on the
// screen stays, and the DOS directory does not change.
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

// The private view, as a DOSBox that lists what it was given to mount sees
// it: "C:IMAGES/NAME|link target" (no target for a folder of the view). It
// also writes a file of its own in C:\IMAGES.
TEST_F(DosBoxTest, TheViewNamesEveryPathByKolvesNames) {
    // These names agree for far more than eight characters, so their DOS names cannot come from
    // the first letters alone and have to be told apart in some other way.
    const std::vector<std::string> longNames = {
        "Long Name Disk (1979).atr", "Long Name Disk (1981).atr", "Long Name Disk (1983).atr",
        "Long Name Disk (1985).atr", "Long Name Disk (1989).atr"};
    for (const std::string& name : longNames) writeFile(onC("IMAGES") / name, name);
    writeFile(onC("IMAGES/GAME.ATR"), "game");
    writeFile(onC("TOOLS/XF.COM"), "\xB4\x4C\xCD\x21");
    writeFile(onC("TOOLS/Read Me First.txt"), "read me");
    makeDirectory(onC("OTHER"));
    fs::path tmp = root() / "tmp";
    makeDirectory(tmp);
    ScopedVariable tmpdir("TMPDIR", tmp.string());
    // A folder of an older launcher's form, without the record of what it
    // held, may hold a tool's files: it is left alone.
    makeDirectory(tmp / "kolve-view-1-AbCdEf/C/IMAGES");
    writeFile(tmp / "kolve-view-1-AbCdEf/C/IMAGES/SAVED.DAT", "saved");

    // find does not follow links, so a linked file shows its target after the bar and a real
    // folder shows nothing there. NEW.TXT is made after the listing, in a folder of the view and
    // not through a link, so it is on the host afterwards only if the launcher carries it back.
    writeMountingDosBox("out='" + report().string() +
                        "'\n"
                        "while read -r letter folder; do\n"
                        "  (cd \"$folder\" && find . -mindepth 1 -printf \"$letter:%P|%l\\n\") >> "
                        "\"$out\"\n"
                        "  [ \"$letter\" = C ] && echo made > \"$folder/IMAGES/NEW.TXT\"\n"
                        "done < mounts\n");
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);
    // Gives the launcher's own DOS name for a host file, or an empty string if the folder's
    // listing has no such entry. The expected names are looked up this way and not spelled out.
    auto dosName = [](const fs::path& host) {
        auto listing = dospath::listingOf(host.parent_path().string());
        const auto entry = listing->findHost(host.filename().string());
        return entry ? std::string(entry->dos) : std::string();
    };
    holdPath(1, "C:\\IMAGES\\" + dosName(onC("IMAGES") / longNames[3]));
    holdPath(2, "C:\\IMAGES\\GAME.ATR");
    // The file held for drive 2 moves to OLD.BIN and a different one takes its name. The view must
    // go by the folder as it is at the launch, so both names have to show, each with its own
    // target.
    fs::rename(onC("IMAGES/GAME.ATR"), onC("IMAGES/OLD.BIN"));
    writeFile(onC("IMAGES/GAME.ATR"), "another game");

    execProgram("C:\\TOOLS\\XF.COM", "-x");

    // Splits each report line at the bar: C:IMAGES/GAME.ATR becomes the key and the link's target
    // the value.
    std::map<std::string, std::string> seen;
    for (const std::string& line : reportLines()) {
        std::size_t bar = line.find('|');
        if (bar != std::string::npos) seen[line.substr(0, bar)] = line.substr(bar + 1);
    }
    for (const std::string& name : longNames) {
        SCOPED_TRACE(name);
        std::string alias = dosName(onC("IMAGES") / name);
        ASSERT_TRUE(seen.count("C:IMAGES/" + alias));
        // Compares the files themselves, following the link, so the target may be spelled in
        // another way.
        EXPECT_TRUE(fs::equivalent(seen["C:IMAGES/" + alias], onC("IMAGES") / name));
    }
    EXPECT_EQ(seen["C:IMAGES/GAME.ATR"], onC("IMAGES/GAME.ATR").string())
        << "replaced after it was mounted: the folder shows what is there now";
    EXPECT_EQ(seen["C:IMAGES/OLD.BIN"], onC("IMAGES/OLD.BIN").string());
    EXPECT_EQ(seen["C:IMAGES"], "") << "a folder of the view, not a link";
    EXPECT_EQ(seen["C:TOOLS"], "");
    EXPECT_EQ(seen["C:TOOLS/XF.COM"], onC("TOOLS/XF.COM").string());
    EXPECT_EQ(seen["C:TOOLS/" + dosName(onC("TOOLS/Read Me First.txt"))],
              onC("TOOLS/Read Me First.txt").string())
        << "the tool's folder shows all its files";
    EXPECT_EQ(seen["C:OTHER"], "") << "the rest of the drive is there too, by KOLVE's names";
    // Only the names inside the view are checked, since the targets are host paths and may hold
    // small letters and blanks. A small letter or a blank here would mean that a host name got
    // into the view.
    for (const auto& [path, target] : seen)
        EXPECT_EQ(path.find_first_of("abcdefghijklmnopqrstuvwxyz "), std::string::npos) << path;

    EXPECT_EQ(readFile(onC("IMAGES/NEW.TXT")), "made\n") << "what the tool made is kept";
    // This run's own view must be gone, while the older folder and the file in it stay as they
    // were.
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(tmp))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"kolve-view-1-AbCdEf"});
    EXPECT_EQ(readFile(tmp / "kolve-view-1-AbCdEf/C/IMAGES/SAVED.DAT"), "saved");
    EXPECT_EQ(readFile(onC("IMAGES/GAME.ATR")), "another game");
}

// With the views on another file system than the drives (a tmpfs TMPDIR),
// what the tool made cannot be renamed into place: it is copied, folder and
// all, and the view still goes.
TEST_F(DosBoxTest, WhatAToolMakesIsCopiedBackFromAnotherFileSystem) {
    const FolderElsewhere elsewhere(root());
    if (elsewhere.path().empty()) GTEST_SKIP() << "no second file system at /dev/shm";
    const fs::path& tmp = elsewhere.path();
    ScopedVariable tmpdir("TMPDIR", tmp.string());
    writeFile(onC("TOOLS/XF.COM"), "\xB4\x4C\xCD\x21");
    writeFile(onC("IMAGES/OLD.TXT"), "old");
    // Three kinds of writing in one run: a new folder with a file in it, a new file, and an
    // existing file. The last is a link in the view, so the shell's redirection changes the host
    // file at once and nothing is left to copy.
    writeMountingDosBox(
        "c=$(sed -n 's/^C //p' mounts)\n"
        "mkdir \"$c/IMAGES/SAVES\" && echo one > \"$c/IMAGES/SAVES/ONE.SAV\"\n"
        "echo new > \"$c/IMAGES/NEW.TXT\"\n"
        "echo changed > \"$c/IMAGES/OLD.TXT\"\n");
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);

    execProgram("C:\\TOOLS\\XF.COM", "");

    EXPECT_EQ(readFile(onC("IMAGES/NEW.TXT")), "new\n");
    EXPECT_EQ(readFile(onC("IMAGES/SAVES/ONE.SAV")), "one\n");
    EXPECT_EQ(readFile(onC("IMAGES/OLD.TXT")), "changed\n") << "written through the view's link";
    EXPECT_TRUE(fs::is_empty(tmp)) << "the view is gone";
}

// A TMPDIR whose name no DOSBox line can hold (a quote, a line end): the
// private folders go in /tmp instead, C: is mounted and what the tool makes
// reaches the host.
TEST_F(DosBoxTest, ATmpdirNoMountLineCanHoldGivesWayToTmp) {
    writeFile(onC("TOOLS/XF.COM"), "\xB4\x4C\xCD\x21");
    // The script keeps a copy of its "mounts" file in root(), so the test can read afterwards
    // which folder was given as C:.
    writeMountingDosBox(
        "c=$(sed -n 's/^C //p' mounts)\n"
        "cp mounts '" +
        (root() / "seen").string() +
        "'\n"
        "echo made > \"$c/IMAGES/NEW.TXT\"\n");
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);
    // The quote would end the quoted folder in a mount line too early, and the line end would
    // split the line in two.
    for (const char* name : {"say \"hi\"", "two\nlines"}) {
        SCOPED_TRACE(name);
        const fs::path tmp = root() / name;
        makeDirectory(tmp);
        // Without this the second round could pass on the file left by the first. On the first
        // round there is nothing to remove, which is no error.
        fs::remove(onC("IMAGES/NEW.TXT"));
        ScopedVariable tmpdir("TMPDIR", tmp.string());

        EXPECT_EQ(execProgram("C:\\TOOLS\\XF.COM", ""), ProgramStart::Dos);

        std::string seen = readFile(root() / "seen");
        EXPECT_EQ(seen.rfind("C /tmp/kolve-view-", 0), 0u) << seen;
        EXPECT_EQ(readFile(onC("IMAGES/NEW.TXT")), "made\n");
        EXPECT_TRUE(fs::is_empty(tmp));
        // The line reads C /tmp/kolve-view-.../C. The first two characters and everything from the
        // line end on are cut, which leaves the folder mounted as C:.
        std::string view = seen.substr(2, seen.find('\n') - 2);
        EXPECT_FALSE(fs::exists(fs::path(view).parent_path())) << "the view in /tmp is gone";
    }
}

// A TMPDIR that cannot take the tool's private folder: the notice says so
// instead of blaming the system.
TEST_F(DosBoxTest, ATmpdirWithoutRoomIsTheReasonGiven) {
    writeFile(onC("TOOLS/XF.COM"), "\xB4\x4C\xCD\x21");
    writeMountingDosBox("exit 0\n");
    // reportStart is given only the outcome, so the program it names has to be in the state
    // beforehand.
    state.launchProgram = "C:\\TOOLS\\XF.COM";
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);
    struct Case {
        const char* name;
        fs::path tmpdir;
        ProgramStart outcome;
        const char* reason;
    };
    writeFile(root() / "a-file", "");
    std::vector<Case> cases = {
        {"a file", root() / "a-file", ProgramStart::NoPrivateFolder,
         "the tool's private folder cannot be made in TMPDIR"},
        {"missing", root() / "missing", ProgramStart::NoPrivateFolder,
         "the tool's private folder cannot be made in TMPDIR"},
    };
    const fs::path small = root() / "small";
    makeDirectory(small);
    // Mounting needs rights that most users lack. When it fails, the full case is left out and the
    // other two still run.
    bool mounted = ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") == 0;
    if (mounted) {
        // Writes blocks of 4096 bytes until one no longer fits. The flush after each block makes
        // the stream notice the full file system, and the failed stream then ends the loop.
        std::ofstream filler(small / "FILLER", std::ios::binary);
        std::string block(4096, 'F');
        while (filler.write(block.data(), block.size())) filler.flush();
        cases.push_back({"full", small, ProgramStart::NoRoomForView,
                         "no room for the tool's private folder in TMPDIR"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVariable tmpdir("TMPDIR", c.tmpdir.string());
        clearScreen();
        gotoXY(1, 2);
        ProgramStart outcome = execProgram("C:\\TOOLS\\XF.COM", "");
        EXPECT_EQ(outcome, c.outcome);
        // The key is queued after execProgram has returned, so it is reportStart that takes it.
        // The empty queue checked at the end shows that the notice waited for it.
        type("k");
        reportStart(outcome);
        // Too long for one row, it goes on at the last blank before column 80.
        const std::string notice =
            std::string("Cannot start C:\\TOOLS\\XF.COM: ") + c.reason + ".  Press any key.";
        // Index 79 is column 80. With "cannot be made in TMPDIR" the R of TMPDIR falls on index
        // 79, so the cut is the blank at 73: row 2 gets 73 characters and 7 blanks of padding, and
        // row 3 starts with "TMPDIR.". With "no room" the cut is at 79 itself, the second blank
        // after the full stop.
        const std::size_t cut = notice.rfind(' ', 79);
        EXPECT_EQ(screenText(1, 2, 80), notice.substr(0, cut).append(80 - cut, ' '));
        // Skips every blank at the cut, so the two after a full stop do not indent the next row.
        const std::string rest = notice.substr(notice.find_first_not_of(' ', cut));
        EXPECT_EQ(screenText(1, 3, 80), rest + std::string(80 - rest.size(), ' '));
        EXPECT_TRUE(console().keys.empty());
    }
    if (mounted) {
        // Looked at before the unmount, because the files of a tmpfs go with it.
        for (const fs::directory_entry& entry : fs::directory_iterator(small))
            EXPECT_EQ(entry.path().filename(), "FILLER") << "nothing left half made";
        ::umount2(small.c_str(), MNT_DETACH);
    } else {
        // Printed and not reported through GTEST_SKIP, which would mark the whole test as skipped
        // although two of its cases have run.
        std::printf("[ SKIPPED  ] the full TMPDIR: no small file system can be mounted here\n");
    }
}

// What the tool saved while the host put another file in its place is kept
// beside it, and the notice says where before the main screen comes back.
TEST_F(DosBoxTest, AKeptFileIsNamedBeforeTheMainScreen) {
    writeFile(onC("TOOLS/XF.COM"), "\xB4\x4C\xCD\x21");
    writeFile(onC("IMAGES/GAME.ATR"), "game");
    const std::string host = onC("IMAGES/GAME.ATR").string();
    // First the host side swaps in a new file with mv, then the tool deletes its link in the view
    // and writes a plain file under the same name. Both sides have changed by the end of the run,
    // so neither may overwrite the other: the host's file keeps the name and the tool's becomes
    // GAME-DOS.ATR.
    writeMountingDosBox(
        "c=$(sed -n 's/^C //p' mounts)\n"
        "echo host > '" +
        host + ".new' && mv '" + host + ".new' '" + host +
        "'\n"
        "rm \"$c/IMAGES/GAME.ATR\" && echo tool > \"$c/IMAGES/GAME.ATR\"\n");
    startedForXformer();
    fillSlots({"GAME.ATR"}, "C:\\IMAGES\\");
    holdPath(1, "C:\\IMAGES\\GAME.ATR");
    // Queued before the launch, because launchTool shows the notice and waits for a key before it
    // returns.
    type("k");

    launchTool(ToolXformer);

    EXPECT_EQ(readFile(onC("IMAGES/GAME.ATR")), "host\n");
    EXPECT_EQ(readFile(onC("IMAGES/GAME-DOS.ATR")), "tool\n");
    // The text up to "kept as" is 76 characters long, the blank is at index 76 and the path starts
    // at 77. The path's 22 characters would run past column 80, so the whole path moves to row 5,
    // and columns 77 to 80 of row 4 stay blank.
    const std::string line =
        "C:\\IMAGES\\GAME.ATR changed on the host meanwhile; the tool's file is kept as "
        "C:\\IMAGES\\GAME-DOS.ATR";
    // "Spawning: " and the tail take rows 2 to 3; the notice goes on at the
    // last blank before column 80, never inside the path.
    EXPECT_CELLS(1, 4, line.substr(0, 76), Yellow, Black);
    EXPECT_EQ(screenText(77, 4, 4), "    ");
    EXPECT_CELLS(1, 5, line.substr(77), Yellow, Black);
    EXPECT_EQ(line.substr(77), "C:\\IMAGES\\GAME-DOS.ATR");
    EXPECT_CELLS(1, 6, "Press any key to return to KOLVE", White, Black);
    EXPECT_TRUE(console().keys.empty()) << "the notice waited for the key";
}

// A program the tool started that outlives DOSBox holds the view: it is
// left to a later launch, which carries it back once that program is done.
TEST_F(DosBoxTest, AViewStillInUseAfterTheToolIsCarriedBackLater) {
    writeFile(onC("TOOLS/XF.COM"), "\xB4\x4C\xCD\x21");
    const fs::path tmp = root() / "tmp";
    makeDirectory(tmp);
    ScopedVariable tmpdir("TMPDIR", tmp.string());
    const fs::path go = root() / "go";
    // The loop in brackets runs on in the background after the script has ended, until the file
    // "go" appears. Until then it stands for a program that outlives DOSBox.
    writeMountingDosBox(
        "c=$(sed -n 's/^C //p' mounts)\n"
        "echo later > \"$c/IMAGES/LATER.TXT\"\n"
        "(while [ ! -e '" +
        go.string() + "' ]; do sleep 0.05; done) &\n");
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);

    ASSERT_EQ(execProgram("C:\\TOOLS\\XF.COM", ""), ProgramStart::Dos);
    // One message is expected, naming the folder where the writing stays. The same call after the
    // second launch must return nothing.
    std::vector<std::string> told = takeKeptToolWrites();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("A program the tool started still runs: what it wrote stays in " +
                                tmp.string() + "/kolve-view-",
                            0),
              0u)
        << told[0];
    EXPECT_FALSE(fs::exists(onC("IMAGES/LATER.TXT")));

    // Ends the background loop, at the latest after its next sleep of 0.05 seconds.
    writeFile(go, "");
    // The program is no child of the test's: its end shows as the view's
    // lock coming free.
    for (int tries = 0; tries < 500; ++tries) {
        // Each view folder has a file "use" that is locked while the view is needed. The lock is
        // tried without waiting, and a folder where "use" cannot be opened counts as free. With
        // 500 tries 10 ms apart this waits about 5 seconds at most.
        bool free = true;
        for (const fs::directory_entry& entry : fs::directory_iterator(tmp)) {
            int fd = ::open((entry.path() / "use").c_str(), O_RDWR);
            if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) free = false;
            // Closing also gives up the lock if the try got it. If it stayed open, the next launch
            // would find the view still in use because of the test itself.
            if (fd >= 0) ::close(fd);
        }
        if (free) break;
        ::usleep(10000);
    }
    // This DOSBox writes nothing, so LATER.TXT can reach the host only from the view the first
    // launch left behind.
    writeMountingDosBox("exit 0\n");
    ASSERT_EQ(execProgram("C:\\TOOLS\\XF.COM", ""), ProgramStart::Dos);
    EXPECT_EQ(readFile(onC("IMAGES/LATER.TXT")), "later\n");
    EXPECT_TRUE(takeKeptToolWrites().empty());
    EXPECT_TRUE(fs::is_empty(tmp));
}

// Eight drives on a DOS tool's line: the whole words that fit reach DOSBox,
// and the drives left off are named, the user's key read, before it runs.
TEST_F(DosBoxTest, DrivesLeftOffTheDosLineAreNamedBeforeTheRun) {
    writeFile(onC("TOOLS/XF.COM"), "\xB4\x4C\xCD\x21");
    ScopedVariable variable("KOLVE_DOSBOX", writeFakeDosBox(root() / "bin" / "dosbox").string());
    startedForXformer();
    // Drives 3 and 7 are physical and go on the line as D3: and D7:, not as a path. Drive 6 is
    // empty and so is not among those named as left off.
    fillSlots({"GAMEDSK1.ATR", "GAMEDSK2.ATR", "Physical!", "GAMEDSK4.ATR", "GAMEDSK5.ATR", "",
               "Physical!", "GAMEDSK8.ATR"},
              "C:\\IMAGES\\ARCADE\\");
    type("k");

    launchTool(ToolXformer);

    const std::string kept =
        "-A -N -8 -S -J -C3 -X C:\\IMAGES\\ARCADE\\GAMEDSK1.ATR "
        "C:\\IMAGES\\ARCADE\\GAMEDSK2.ATR D3: C:\\IMAGES\\ARCADE\\GAMEDSK4.ATR ";
    ASSERT_EQ(kept.size(), 116u);
    // The fifth path has 29 characters and 116 + 29 = 145 is over the limit of 126. The line stops
    // at the first word that does not fit: D7: would have fitted at 119, but is left off too, so
    // the order of the drives holds.
    ASSERT_GT(kept.size() + std::string("C:\\IMAGES\\ARCADE\\GAMEDSK5.ATR").size(), 126u);
    EXPECT_EQ(dosCommandTail(state.launchArguments), kept);
    std::vector<std::string> lines = reportLines();
    // Looks for the whole command line in the configuration the script copied into its report,
    // with the blank at its end.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "C:\\TOOLS\\XF.COM " + kept), lines.end())
        << readFile(report());
    // "Spawning: " and the whole tail take rows 2 to 4.
    EXPECT_CELLS(1, 5, "Not on the DOS command line (126 characters): D5: D7: D8:  Press any key.",
                 Yellow, Black);
    EXPECT_TRUE(console().keys.empty()) << "the notice waited for the key";
    // One key answers the notice, and no second one is asked for after the run.
    EXPECT_EQ(console().reads, 1);
    EXPECT_EQ(currentDirectory(), "C:\\ATARI\\KOLVE");
}

// ---- With the real DOSBox ------------------------------------------------------

// Runs a host program of the test's own and tells whether it succeeded.
bool runHost(std::vector<std::string> arguments) {
    // The arguments are taken by value because posix_spawnp wants pointers to writable text, and
    // these copies live until the function returns. The list must hold at least the program's
    // name, which is looked up on PATH.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // A signal can interrupt the wait. It is then taken up again, so the child is not left behind
    // uncollected.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    // A child ended by a signal counts as failed, and so does one that returns anything but zero.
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
            // The variable is taken away for this one search, so that PATH decides and a
            // KOLVE_DOSBOX set by the tester does not stand in for the installed DOSBox. It is
            // back at the end of the block.
            ScopedVariable plain("KOLVE_DOSBOX", std::nullopt);
            dosbox_ = findDosBox();
        }
        // The skip returns from SetUp at once, and googletest then does not run the test's body.
        if (dosbox_.empty()) GTEST_SKIP() << "DOSBox is not installed";
        const std::string source = KOLVE_SOURCE_DIR "/tests/platform/dos/probe.asm";
        makeDirectory(onC("ATARI/KOLVE"));
        makeDirectory(onC("ATARI/XLIT"));
        // One source gives both tools, the second built with EXE defined. A failed build for any
        // reason, not just a missing nasm, also ends in the skip.
        if (!runHost({"nasm", "-f", "bin", "-o", onC("TOOLS/PROBE.COM").string(), source}) ||
            !runHost(
                {"nasm", "-f", "bin", "-DEXE", "-o", onC("ATARI/XLIT/ATARI.EXE").string(), source}))
            GTEST_SKIP() << "nasm is not installed";

        writeFile(root() / "quiet.conf", "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n");
        // HOME points into the test's folder, so DOSBox does not pick up settings from the user's
        // own. The exec lets the timeout take the script's place, and the output goes to
        // dosbox.log, which the tests print when no result was written.
        writeRunnable(root() / "bin" / "dosbox-headless",
                      "#!/bin/sh\nexport SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME='" +
                          root().string() + "'\nexec timeout 60 '" + dosbox_ + "' \"$@\" > '" +
                          (root() / "dosbox.log").string() + "' 2>&1\n");
        headless_.emplace("KOLVE_DOSBOX", (root() / "bin" / "dosbox-headless").string());
        // Passed the way a user's own configuration is, so it is read before the launcher's, and
        // these runs cover that path too.
        quiet_.emplace("KOLVE_DOSBOX_CONF", (root() / "quiet.conf").string());
        comspec_.emplace("COMSPEC", std::nullopt);

        // The length is given because the last of the six bytes is zero, and a plain literal would
        // lose it.
        writeFile(onC("IMAGES/GAME.ATR"), std::string("\x96\x02\x80\x16\x80\x00", 6) + "game");
        setFreshStart();
        state.toolPath[ToolXformer] = "C:\\TOOLS\\PROBE.COM";
        // No XLIT.EXE is ever made here: ATARI.EXE in the same folder is the program that writes
        // OUT.TXT, so the Xlit test depends on the launch starting that one.
        state.toolPath[ToolXlit] = "C:\\ATARI\\XLIT\\XLIT.EXE";
        state.homeDirectory = "C:\\ATARI\\KOLVE\\";
        state.homeDrive = "C:";
        state.browseDirectory = "C:\\IMAGES\\";
        state.browseDrive = "C:";
        fillSlots({"GAME.ATR"}, "C:\\IMAGES\\");
    }
    // What the DOS program wrote: tail, directory, staged copy.
    std::vector<std::string> seen() {
        // The parts are separated by bars, and what follows the last bar is a part as well: "
        // -X|C:\IMAGES|no " gives " -X", "C:\IMAGES" and "no ". The result thus has at least one
        // part, even for an empty file.
        std::vector<std::string> parts;
        std::string text = readFile(onC("OUT.TXT"));
        for (std::size_t bar; (bar = text.find('|')) != std::string::npos; text.erase(0, bar + 1))
            parts.push_back(text.substr(0, bar));
        parts.push_back(text);
        return parts;
    }
    // DOSBox's own shell drops the blanks at the end of the line it runs.
    static std::string withoutTrailingBlanks(std::string text) {
        // For text of nothing but blanks the search returns npos, and npos + 1 wraps to 0, so all
        // of it is erased and the result is empty.
        return text.erase(text.find_last_not_of(' ') + 1);
    }

    std::string dosbox_;
    std::optional<ScopedVariable> headless_, quiet_, comspec_;
};

// The tail starts with the blank that follows the program's name on a DOS command line, so one is
// put before the arguments. The "no " says that the staged copy, which belongs to the other tool,
// is not in this directory.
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

// Eight drives: the DOS program itself sees the whole words that fit.
TEST_F(RealDosBoxTest, EightDrivesReachADosToolInWholeWords) {
    fillSlots({"GAMEDSK1.ATR", "GAMEDSK2.ATR", "GAMEDSK3.ATR", "GAMEDSK4.ATR", "GAMEDSK5.ATR",
               "GAMEDSK6.ATR", "GAMEDSK7.ATR", "GAMEDSK8.ATR"},
              "C:\\IMAGES\\");
    // Answers the notice about the drives left off. Without a key in the queue the launch would
    // have nothing to go on with.
    type(" ");
    launchTool(ToolXformer);
    ASSERT_TRUE(fs::exists(onC("OUT.TXT"))) << readFile(root() / "dosbox.log");
    std::vector<std::string> parts = seen();
    ASSERT_FALSE(parts.empty());
    // The options take 22 characters and each image 23 with its blank, so four images make 114.
    // The fifth path needs 22 more, which would be 136 and over the 126 that fit.
    EXPECT_EQ(parts[0],
              " -A -N -8 -S -J -C3 -X C:\\IMAGES\\GAMEDSK1.ATR C:\\IMAGES\\GAMEDSK2.ATR "
              "C:\\IMAGES\\GAMEDSK3.ATR C:\\IMAGES\\GAMEDSK4.ATR");
    // "Spawning: " and the whole tail take rows 2 to 4.
    EXPECT_EQ(screenText(1, 5, 61),
              "Not on the DOS command line (126 characters): D5: D6: D7: D8:");
    EXPECT_TRUE(console().keys.empty());
}

// Unlike PC XFormer, this tool runs in its own folder and not in the one being browsed, and the
// image is put there for it as kolve1.atr. The "yes" shows that the copy was there during the run,
// and the check below that it is gone afterwards.
TEST_F(RealDosBoxTest, XlitSeesItsStagedCopyInItsOwnDirectory) {
    launchTool(ToolXlit);
    ASSERT_TRUE(fs::exists(onC("OUT.TXT"))) << readFile(root() / "dosbox.log");
    EXPECT_EQ(seen(), (std::vector<std::string>{
                          " " + withoutTrailingBlanks(std::string(state.launchArguments.view())),
                          "C:\\ATARI\\XLIT", "yes"}));
    EXPECT_FALSE(fs::exists(onC("ATARI/XLIT/kolve1.atr"))) << "deleted after the run";
    EXPECT_EQ(currentDirectory(), "C:\\ATARI\\KOLVE");
}

// Five long names that share a prefix get five DOS names from DOSBox too,
// but not necessarily KOLVE's: the tool must open the image KOLVE mounted.
TEST_F(RealDosBoxTest, ADosToolOpensTheLongNamedImageKolveMounted) {
    if (!runHost({"nasm", "-f", "bin", "-o", onC("TOOLS/READER.COM").string(),
                  KOLVE_SOURCE_DIR "/tests/platform/dos/reader.asm"}))
        GTEST_SKIP() << "nasm is not installed";
    // Not in sorted order, so names given in the order the files were made differ from names given
    // in alphabetical order.
    const char* years[] = {"1989", "1979", "1985", "1981", "1983"};
    for (const char* year : years)
        writeFile(onC("IMAGES") / ("Long Name Disk (" + std::string(year) + ").atr"),
                  std::string("\x96\x02\x80\x16\x80\x00", 6) + "disk of " + year);
    state.toolPath[ToolXformer] = "C:\\TOOLS\\READER.COM";
    for (const char* year : years) {
        SCOPED_TRACE(year);
        // Otherwise a run that wrote nothing would pass on the result of the year before.
        fs::remove(onC("OUT.TXT"));
        std::string host = "Long Name Disk (" + std::string(year) + ").atr";
        auto listing = dospath::listingOf(onC("IMAGES").string());
        ASSERT_TRUE(listing && listing->findHost(host));
        std::string name(listing->findHost(host)->dos);
        buildCatalogue();
        for (int row = 1; row <= state.entryCount; ++row)
            if (state.catalogue[row].name == name) {
                // The selected row is listTop + listCursor, with rows counted from 1: for row 4
                // the list starts after row 3 and the cursor is on its first line. If no row has
                // the name, the check of the slot's label after mountSlot stops the test.
                state.listTop = static_cast<std::int16_t>(row - 1);
                state.listCursor = 1;
            }
        mountSlot(1);
        ASSERT_EQ(state.slots[1].label.view(), name);

        launchTool(ToolXformer);
        ASSERT_TRUE(fs::exists(onC("OUT.TXT"))) << readFile(root() / "dosbox.log");
        // Each image ends in its own year, so the bytes the tool copied out tell which of the five
        // it really opened.
        EXPECT_EQ(readFile(onC("OUT.TXT")),
                  std::string("\x96\x02\x80\x16\x80\x00", 6) + "disk of " + year);
    }
}

// The DOS name of a host entry of a folder on C:.
std::string aliasOf(const fs::path& host) {
    // Returns an empty string when the folder cannot be listed or has no such entry.
    auto listing = dospath::listingOf(host.parent_path().string());
    const auto entry = listing ? listing->findHost(host.filename().string()) : std::nullopt;
    return entry ? std::string(entry->dos) : std::string();
}

// A tool that saves by deleting its file (AH=41h) and creating it anew
// (AH=3Ch), in a folder that holds a mounted image: the host file gets the
// new bytes, and a long host name stays the name.
TEST_F(RealDosBoxTest, ASaveByDeleteAndCreateReachesTheHostFile) {
    if (!runHost({"nasm", "-f", "bin", "-o", onC("TOOLS/RESAVE.COM").string(),
                  KOLVE_SOURCE_DIR "/tests/platform/dos/resave.asm"}))
        GTEST_SKIP() << "nasm is not installed";
    writeFile(onC("IMAGES/Files Disk (1984).atr"), "old files");
    const std::string alias = aliasOf(onC("IMAGES/Files Disk (1984).atr"));
    // The alias is passed as the tool's argument, where a blank would split it in two.
    ASSERT_EQ(alias.find(' '), std::string::npos) << alias;
    holdPath(1, "C:\\IMAGES\\GAME.ATR");
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);

    // The same save once under a name that is equal on both sides, and once under an alias whose
    // host name differs.
    for (const std::string& name : {std::string("GAME.ATR"), alias}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(execProgram("C:\\TOOLS\\RESAVE.COM", name), ProgramStart::Dos);
    }

    EXPECT_EQ(readFile(onC("IMAGES/GAME.ATR")), "SAVED BY DELETE")
        << readFile(root() / "dosbox.log");
    EXPECT_EQ(readFile(onC("IMAGES/Files Disk (1984).atr")), "SAVED BY DELETE");
    // A file under the alias would mean that the new bytes were carried back as a second file next
    // to the long-named one.
    EXPECT_FALSE(fs::exists(onC("IMAGES") / alias)) << "the host name is kept";
    EXPECT_TRUE(takeKeptToolWrites().empty());
}

// REN in a folder that holds a mounted image renames the host file, as in
// a folder DOSBox mounts itself.
TEST_F(RealDosBoxTest, RenRenamesTheHostFile) {
    if (!runHost({"nasm", "-f", "bin", "-o", onC("TOOLS/RENAME.COM").string(),
                  KOLVE_SOURCE_DIR "/tests/platform/dos/rename.asm"}))
        GTEST_SKIP() << "nasm is not installed";
    // Read before the run, because the file is gone under this name afterwards and its contents
    // must turn up unchanged in PLAY.ATR.
    const std::string game = readFile(onC("IMAGES/GAME.ATR"));
    writeFile(onC("IMAGES/DOC.TXT"), "doc");
    holdPath(1, "C:\\IMAGES\\GAME.ATR");
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);

    ASSERT_EQ(execProgram("C:\\TOOLS\\RENAME.COM", "GAME.ATR PLAY.ATR"), ProgramStart::Dos);
    // The tool runs in C:\IMAGES, so "..\DOC.TXT" is C:\DOC.TXT: here the rename crosses from one
    // folder of the view to another.
    ASSERT_EQ(execProgram("C:\\TOOLS\\RENAME.COM", "DOC.TXT ..\\DOC.TXT"), ProgramStart::Dos);

    EXPECT_FALSE(fs::exists(onC("IMAGES/GAME.ATR"))) << readFile(root() / "dosbox.log");
    EXPECT_EQ(readFile(onC("IMAGES/PLAY.ATR")), game);
    EXPECT_FALSE(fs::exists(onC("IMAGES/DOC.TXT")));
    EXPECT_EQ(readFile(onC("DOC.TXT")), "doc") << "moved to the drive's root";
}

}  // namespace
