// Drives, current directories, path expansion and splitting.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "platform/dos/dos.h"
#include "tests/support/kolve_test.h"

namespace {

class DosWorldTest : public KolveTest {};

// The working directory lies under both C: and K:, and K: wins because its folder is the longer
// match; the rest of the path, kolve, becomes its current directory. Drives are numbered from A =
// 1, so K is 11, C is 3 and G is 7. The drives not chosen start at their roots, C: too, although
// it also holds the working directory.
TEST_F(DosWorldTest, StartsOnTheDriveHoldingTheWorkingDirectoryTheLongestMatch) {
    makeDirectory(onC("atari/kolve"));
    makeDirectory(onC("games"));
    std::string error;
    std::string map =
        "C=" + driveC().string() + ";G=" + onC("games").string() + ";K=" + onC("atari").string();
    ASSERT_TRUE(initDosWorld(map, onC("atari/kolve").string(), error)) << error;
    EXPECT_EQ(currentDrive(), 11);
    EXPECT_EQ(currentDirectory(), "K:\\KOLVE");
    EXPECT_EQ(currentDirectory(3), "C:\\");
    EXPECT_EQ(currentDirectory(7), "G:\\");
}

// "Atari Stuff" is no 8.3 name, so the directory is reported through its short alias. The literal
// pins that alias: a change in how aliases are made shows up here.
TEST_F(DosWorldTest, StartsInTheWorkingDirectoryThroughItsDosNames) {
    makeDirectory(onC("Atari Stuff/kolve"));
    std::string error;
    ASSERT_TRUE(initDosWorld("C=" + driveC().string(), onC("Atari Stuff/kolve").string(), error));
    EXPECT_EQ(currentDirectory(), "C:\\ATA~BCNN\\KOLVE");
}

TEST_F(DosWorldTest, StartsAtTheLowestDriveRootWhenTheWorkingDirectoryIsOnNone) {
    makeDirectory(root() / "E");
    makeDirectory(root() / "D");
    std::string error;
    // E is listed before D, so neither the start drive nor the text of the map may follow the
    // order of the entries: the lowest letter, D = 4, is chosen and the text comes out sorted by
    // letter.
    std::string map = "E=" + (root() / "E").string() + ";D=" + (root() / "D").string();
    ASSERT_TRUE(initDosWorld(map, "/somewhere/else", error)) << error;
    EXPECT_EQ(currentDrive(), 4);
    EXPECT_EQ(currentDirectory(), "D:\\");
    EXPECT_EQ(driveMapText(), "D=" + (root() / "D").string() + ";E=" + (root() / "E").string());
}

// The message quotes the entry at fault, not the whole map, so the user can find it. A letter
// counts as the same in either case, which makes C and c a duplicate. An escape character must
// come out as the text \x1B, since printed raw it would act on the terminal that shows the
// message.
TEST_F(DosWorldTest, AMalformedDriveMapIsRefusedNamingTheEntry) {
    struct Case {
        const char* name;
        const char* map;
        const char* named;  // what the message must quote
    } const cases[] = {
        {"no equals sign", "C=/tmp;D/media", "\"D/media\""},
        {"relative path", "C=tmp", "\"C=tmp\""},
        {"no letter", "=/tmp", "\"=/tmp\""},
        {"digit for a letter", "1=/tmp", "\"1=/tmp\""},
        {"two letters", "CD=/tmp", "\"CD=/tmp\""},
        {"empty path", "C=", "\"C=\""},
        {"a letter twice", "C=/tmp;c=/var", "drive C:"},
        {"escape shown escaped", "C=/tmp;\x1b[2J", "\\x1B[2J"},
        {"no drive at all", "", "maps no drive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(initDosWorld(c.map, "/", error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_EQ(error.find('\x1b'), std::string::npos);
    }
}

// Runs the built program itself, because the exit code and the message on standard error are what
// a user gets. The entry D:/media has a colon where the equals sign belongs; the program has to
// end with 2 and quote it.
TEST_F(DosWorldTest, TheProgramRefusesAMalformedMapBeforeTheScreenStarts) {
    std::string program = std::string(KOLVE_BINARY_DIR) + "/kolve";
    std::string errors = (root() / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT, 0644);
    char* argv[] = {program.data(), nullptr};
    std::string map = "KOLVE_DRIVES=C=/;D:/media";
    // The child gets this environment and nothing of the test's own, so the map is the one
    // variable it sees.
    char* envp[] = {map.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself instead of setting errno, so 0 is the success to
    // check for.
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(readFile(errors).find("\"D:/media\""), std::string::npos) << readFile(errors);
}

// The slash after cdrom is dropped, but the lone slash of C: has to stay, as it is the whole path.
// The empty entry between the two semicolons is skipped, not refused.
TEST_F(DosWorldTest, TheMapTakesEitherCaseTrailingSlashesAndEmptyEntries) {
    std::string error;
    ASSERT_TRUE(initDosWorld("d=/media/cdrom/;;C=/", "/", error)) << error;
    EXPECT_EQ(driveMapText(), "C=/;D=/media/cdrom");
}

// Expansion works on the text: the names need not exist, and no folder is made for D: here. From
// C:\ATARI\KOLVE, "..\images\game.atr" loses KOLVE and gives C:\ATARI\IMAGES\GAME.ATR. A backslash
// at the end is kept, and a path with another drive's letter starts from that drive's own
// directory.
TEST_F(DosWorldTest, ExpandPathAddsDriveAndDirectoryAndResolvesDots) {
    makeDirectory(onC("atari/kolve"));
    mapDrives("D=" + (root() / "D").string());
    ASSERT_EQ(changeDirectory("C:\\ATARI\\KOLVE"), 0);
    struct Case {
        const char* name;
        const char* path;
        const char* full;
    } const cases[] = {
        {"bare name", "kolve.exe", "C:\\ATARI\\KOLVE\\KOLVE.EXE"},
        {"empty is the directory with a backslash", "", "C:\\ATARI\\KOLVE\\"},
        {"absolute", "\\tools\\x.com", "C:\\TOOLS\\X.COM"},
        {"parent", "..\\images\\game.atr", "C:\\ATARI\\IMAGES\\GAME.ATR"},
        {"dot", ".\\a.b", "C:\\ATARI\\KOLVE\\A.B"},
        {"parent above the root stays there", "\\..\\..\\x", "C:\\X"},
        {"other drive, its own directory", "d:game.atr", "D:\\GAME.ATR"},
        {"other drive absolute", "D:\\games\\", "D:\\GAMES\\"},
        {"drive alone", "D:", "D:\\"},
        {"root", "C:\\", "C:\\"},
        {"forward slashes", "C:/atari/images", "C:\\ATARI\\IMAGES"},
        {"doubled backslashes", "C:\\\\atari\\\\x", "C:\\ATARI\\X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expandPath(c.path), c.full);
    }
}

// The directory keeps its closing backslash or colon and the extension its dot, so the three parts
// joined give the path again unless something was cut. The name is held to 8 characters and the
// extension to 4 with its dot: LONGFILENAME.TEXT gives LONGFILE and .TEX.
TEST_F(DosWorldTest, SplitPathCutsDirectoryNameAndExtension) {
    struct Case {
        const char* name;
        const char* path;
        const char* dir;
        const char* base;
        const char* ext;
    } const cases[] = {
        {"full path", "C:\\ATARI\\KOLVE\\KOLVE.EXE", "C:\\ATARI\\KOLVE\\", "KOLVE", ".EXE"},
        {"drive and name", "C:KOLVE.EXE", "C:", "KOLVE", ".EXE"},
        {"bare name", "KOLVE.EXE", "", "KOLVE", ".EXE"},
        {"no extension", "C:\\ATARI\\README", "C:\\ATARI\\", "README", ""},
        {"directory only", "C:\\ATARI\\", "C:\\ATARI\\", "", ""},
        {"long name and extension cut", "C:\\LONGFILENAME.TEXT", "C:\\", "LONGFILE", ".TEX"},
        {"the last dot starts the extension", "A.B.C", "", "A.B", ".C"},
        {"empty", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parts start as "x" so that one splitPath forgets to set cannot pass for an empty
        // one.
        std::string dir = "x", base = "x", ext = "x";
        splitPath(c.path, dir, base, ext);
        EXPECT_EQ(dir, c.dir);
        EXPECT_EQ(base, c.base);
        EXPECT_EQ(ext, c.ext);
    }
}

// The cases form one walk and depend on their order: each starts where the one before it ended, so
// "images" is found only because "\atari" came first. A failed change must leave both the drive
// and its directory as they were. A path with a drive letter changes the current drive as well,
// and each drive remembers its own directory.
TEST_F(DosWorldTest, ChangeDirectoryFailsAsDosDoes) {
    makeDirectory(onC("atari/images"));
    writeFile(onC("atari/kolve.cfg"), "x");
    mapDrives("D=" + (root() / "D").string() + ";E=" + (root() / "nowhere").string());
    makeDirectory(root() / "D/games");
    struct Case {
        const char* name;
        const char* path;
        int status;
        int drive;              // current afterwards
        const char* directory;  // of that drive afterwards
    } const cases[] = {
        {"a directory", "\\ATARI\\IMAGES", 0, 3, "C:\\ATARI\\IMAGES"},
        {"any case", "\\atari", 0, 3, "C:\\ATARI"},
        {"relative", "images", 0, 3, "C:\\ATARI\\IMAGES"},
        {"parent", "..", 0, 3, "C:\\ATARI"},
        {"parent at the root stays there", "..\\..\\..", 0, 3, "C:\\"},
        {"missing", "C:\\NOPE", ErrPathNotFound, 3, "C:\\"},
        {"a file is no directory", "\\ATARI\\KOLVE.CFG", ErrPathNotFound, 3, "C:\\"},
        {"drive alone changes the drive only", "D:", 0, 4, "D:\\"},
        {"drive and directory", "D:\\GAMES", 0, 4, "D:\\GAMES"},
        {"back to C keeps D's directory", "C:", 0, 3, "C:\\"},
        {"unmapped drive", "Q:", ErrInvalidDrive, 3, "C:\\"},
        {"unmapped drive with a path", "Q:\\X", ErrInvalidDrive, 3, "C:\\"},
        {"drive whose folder is missing exists", "E:", 0, 5, "E:\\"},
        {"but has no directories", "E:\\X", ErrPathNotFound, 5, "E:\\"},
        {"no letter", "1:", ErrInvalidDrive, 5, "E:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(changeDirectory(c.path), c.status);
        EXPECT_EQ(currentDrive(), c.drive);
        EXPECT_EQ(currentDirectory(), c.directory);
    }
    // D: still has the directory it was given before the walk moved on to C: and E:.
    EXPECT_EQ(currentDirectory(4), "D:\\GAMES");
}

// The failing form ends the program with the DOS number as a runtime error, 3 for a missing path
// and 15 for an invalid drive. Only the start of the report is compared, which leaves the address
// open.
TEST_F(DosWorldTest, ChangeDirectoryOrFailEndsWithTheNumber) {
    struct Case {
        const char* name;
        const char* path;
        const char* report;
    } const cases[] = {
        {"missing directory", "C:\\NOPE", "Runtime error 003 at "},
        {"invalid drive", "Q:", "Runtime error 015 at "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            changeDirectoryOrFail(c.path);
            ADD_FAILURE() << "no runtime error";
        } catch (const ProgramEnded& end) {
            EXPECT_EQ(end.report.rfind(c.report, 0), 0u) << end.report;
        }
    }
}

// Parts that exist take the host's spelling, so ATARI becomes Atari, while missing ones keep the
// case they were written in. A parent step at the root stays there: in C:\a/../../etc the first
// one removes a, the second does nothing, and etc ends up directly under the drive's folder.
TEST_F(DosWorldTest, HostPathsStayInsideTheDrive) {
    writeFile(onC("Atari/Kolve.Cfg"), "x");
    struct Case {
        const char* name;
        // A string_view with its length given can carry the NUL case: 8 characters, the NUL and
        // "/x" make 11. Built from a plain literal it would stop at the NUL and test nothing.
        std::string_view path;
        std::filesystem::path host;
    } const cases[] = {
        {"existing parts through their DOS names", "C:\\ATARI\\KOLVE.CFG", onC("Atari/Kolve.Cfg")},
        {"a new name as written", "C:\\ATARI\\kolve1.atr", onC("Atari/kolve1.atr")},
        {"missing parts as written", "C:\\New\\Dir\\x", onC("New/Dir/x")},
        {"dot dot cannot climb out", "C:\\..\\..\\etc\\passwd", onC("etc/passwd")},
        {"a slash is a separator too", "C:\\a/../../etc", onC("etc")},
        {"a NUL ends the path", std::string_view("C:\\ATARI\0/x", 11), onC("Atari")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hostPathOf(c.path), c.host.string());
    }
    // An unmapped drive has no host path, and the empty string says so.
    EXPECT_EQ(hostPathOf("Q:\\X"), "");
    EXPECT_EQ(hostPathOf("C:\\"), driveC().string());
}

TEST_F(DosWorldTest, DiskFiguresComeFromTheDrivesFileSystem) {
    mapDrives("E=" + (root() / "nowhere").string());
    // Real disks differ, so only bounds are checked; free space may also change between two calls,
    // while the total can be compared for equality.
    EXPECT_GT(diskSize(3), 0);
    EXPECT_GE(diskFree(3), 0);
    EXPECT_LE(diskFree(3), diskSize(3));
    EXPECT_EQ(diskSize(0), diskSize(3));  // 0 is the current drive
    EXPECT_EQ(diskSize(5), -1);           // its folder is missing
    EXPECT_EQ(diskFree(5), -1);
    // 17 is Q, a letter without a folder, and 27 is one past Z; both give -1 like a missing
    // folder.
    EXPECT_EQ(diskSize(17), -1);  // not mapped
    EXPECT_EQ(diskSize(27), -1);
}

}  // namespace
