// PATH and COMSPEC as DOS sees them, and the file search along a list.
#include <stdlib.h>

#include <string>

#include "platform/dos/dos.h"
#include "tests/support/kolve_test.h"

namespace {

// Checks how getEnv turns host variables into DOS values and how fileSearch walks a semicolon
// list. The tests build folders below the test's own C: and D: roots, then run a table of cases,
// each setting its variable or current directory before the call whose result it compares.
class EnvironmentTest : public KolveTest {};

TEST_F(EnvironmentTest, PathIsTranslatedIntoDosDirectories) {
    makeDirectory(onC("Tools"));
    // The lower-case host names matter: the expected DOS entries are upper case, so atari/kolve
    // must come back as C:\ATARI\KOLVE.
    makeDirectory(onC("atari/kolve"));
    makeDirectory(root() / "D/bin");
    mapDrives("D=" + (root() / "D").string());
    std::string c = driveC().string();
    std::string d = (root() / "D").string();
    struct Case {
        const char* name;
        std::string value;
        const char* dos;
    } const cases[] = {
        {"a DOS list stays as it is", "C:\\TOOLS\\;D:", "C:\\TOOLS\\;D:"},
        {"host entries on drives", c + "/Tools:" + d + "/bin", "C:\\TOOLS;D:\\BIN"},
        {"entries off the drives dropped", "/usr/bin:" + c + "/atari/kolve:/bin",
         "C:\\ATARI\\KOLVE"},
        {"a drive root", c, "C:\\"},
        {"empty and relative entries dropped", "::bin:" + c + "/Tools/", "C:\\TOOLS"},
        {"nothing on a drive", "/usr/bin:/bin", ""},
        {"empty", "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Scoped to one pass, so no case sees the PATH of the one before.
        ScopedVariable path("PATH", k.value.c_str());
        EXPECT_EQ(getEnv("PATH"), k.dos);
    }
    ScopedVariable path("PATH", nullptr);
    EXPECT_EQ(getEnv("PATH"), "");
}

TEST_F(EnvironmentTest, ComspecUnsetIsTheDosDefaultAndSetIsTakenAsItStands) {
    struct Case {
        const char* name;
        const char* value;
        const char* comspec;
    } const cases[] = {
        {"unset", nullptr, "C:\\COMMAND.COM"},
        {"set but empty", "", ""},
        {"any other value", "D:\\4DOS\\4DOS.COM", "D:\\4DOS\\4DOS.COM"},
    };
    // Only an unset COMSPEC yields the default; one that is set but empty stays empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVariable comspec("COMSPEC", c.value);
        EXPECT_EQ(getEnv("COMSPEC"), c.comspec);
    }
    ScopedVariable other("KOLVE_TEST_VARIABLE", nullptr);
    EXPECT_EQ(getEnv("KOLVE_TEST_VARIABLE"), "");
}

TEST_F(EnvironmentTest, FileSearchTriesTheNameThenEachDirectory) {
    writeFile(onC("TOOLS/KOLVE.EXE"), "x");
    // Lower case on the host, yet found when KOLVE.EXE is asked for, and reported with the name as
    // asked.
    writeFile(onC("BIN/kolve.exe"), "x");
    // A folder bearing the wanted name: with C:\DIRS current, the search must pass over it and go
    // on to the list.
    makeDirectory(onC("DIRS/KOLVE.EXE"));
    // A decoy for C:\HERE\..\DIRS: if the ".." were not resolved, this file would be found first
    // and the result would be plain KOLVE.EXE instead of C:\TOOLS\KOLVE.EXE.
    writeFile(onC("HERE/KOLVE.EXE"), "x");
    writeFile(onC("KOLVE.EXE"), "x");
    // Reached through the entry "D:", to which the name is joined without a backslash, giving
    // D:KOLVE.EXE.
    writeFile(root() / "D/KOLVE.EXE", "x");
    mapDrives("D=" + (root() / "D").string());
    struct Case {
        const char* name;
        const char* current;
        const char* list;
        const char* found;
    } const cases[] = {
        {"the current directory first", "C:\\", "C:\\TOOLS", "KOLVE.EXE"},
        {"then the list in order", "C:\\HERE\\..\\DIRS", "C:\\NOPE;C:\\TOOLS;C:\\BIN",
         "C:\\TOOLS\\KOLVE.EXE"},
        {"a directory does not count", "C:\\DIRS", "C:\\DIRS;C:\\BIN", "C:\\BIN\\KOLVE.EXE"},
        {"a backslash at the end", "C:\\DIRS", "C:\\TOOLS\\", "C:\\TOOLS\\KOLVE.EXE"},
        {"a colon at the end", "C:\\DIRS", "D:", "D:KOLVE.EXE"},
        {"empty entries skipped", "C:\\DIRS", ";;C:\\BIN;", "C:\\BIN\\KOLVE.EXE"},
        {"not found", "C:\\DIRS", "C:\\NOPE;Q:\\", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the test on failure, since the search starts in the current directory and its
        // result would mean nothing from another one.
        ASSERT_EQ(changeDirectory(c.current), 0);
        EXPECT_EQ(fileSearch("KOLVE.EXE", c.list), c.found);
    }
}

}  // namespace
