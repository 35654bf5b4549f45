// KOLVE on a real terminal with kolve-atari800 at PC XFormer's and XLiT!'s
// tool paths and a real atari800 behind it, headless: what the running
// emulator holds (the file in each drive, the machine, BASIC, the SIO patch,
// sound, the R: device) is read from the emulator itself, then it is ended
// and KOLVE comes back.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/dospath/dos_path.h"
#include "tests/support/atari800.h"
#include "tests/support/atari_disk.h"
#include "tests/support/tmux_pane.h"

namespace {

namespace fs = std::filesystem;

// The fixture's write() is handed file contents as a string, while testdisk builds images as byte
// containers; the iterator pair copies zero bytes too, where a C string would stop at the first.
std::string bytes(const testdisk::Bytes& image) {
    return std::string(image.begin(), image.end());
}

// Linux ends each argument in cmdline with a zero byte, so reading up to '\0' keeps blanks and
// quotes inside an argument and yields no extra word at the end. If the process is gone the file
// does not open and the list is empty, which the size checks of the callers report.
std::vector<std::string> commandLineOf(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> words;
    for (std::string word; std::getline(in, word, '\0');) words.push_back(word);
    return words;
}

// What each of the process's descriptors is open on.
std::vector<std::string> openFilesOf(int pid) {
    std::vector<std::string> files;
    std::error_code failure;
    // With the error code given, a process that has gone or may not be looked into yields an empty
    // range instead of an exception. A descriptor closed between the listing and read_symlink adds
    // an empty string, which matches no file asked for.
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", failure))
        files.push_back(fs::read_symlink(entry.path(), failure).string());
    return files;
}

// Whole names are compared, so the caller must give the path just as the kernel reports it, with a
// suffix such as " (deleted)" where there is one.
bool holds(const std::vector<std::string>& files, const std::string& file) {
    return std::find(files.begin(), files.end(), file) != files.end();
}

// Puts a real atari800 behind the launcher: a link in the test's own bin folder goes in front of
// PATH, and TearDown puts PATH back because the environment belongs to the whole test process. A
// test links the adapter in, mounts images, starts the emulator with a function key, reads its
// state by pid and ends it with SIGTERM.
class Atari800EmulatorTest : public TerminalTest {
  protected:
    void SetUp() override {
        TerminalTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this test the code
        // below would go on with a fixture that is not set up.
        if (IsSkipped()) return;
        std::string why;
        emulator = atari800Binary(&why);
        if (emulator.empty()) GTEST_SKIP() << why;
        write("KOLVE.CFG", defaultConfiguration());
        fs::create_directories(work / "bin");
        // On PATH as "atari800", as a user's own installation is.
        fs::create_symlink(emulator, work / "bin/atari800");
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The folder goes in front, so the link is found before any other atari800 on the user's
        // PATH.
        setenv("PATH", ((work / "bin").string() + ":" + savedPath).c_str(), 1);
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped SetUp as well. savedPath is then still empty,
        // and PATH must stay as it is instead of being set to nothing.
        if (!savedPath.empty()) setenv("PATH", savedPath.c_str(), 1);
        TerminalTest::TearDown();
    }

    // The one step of the README: the adapter linked in at a tool path.
    void installAdapterAt(const std::string& relative) {
        // create_symlink does not make folders, so the tool's folder has to exist first.
        fs::create_directories((work / relative).parent_path());
        fs::create_symlink(KOLVE_ATARI800_TOOL, work / relative);
    }
    // A blank single-density disk of 720 sectors of 128 bytes, 92160 bytes of data, behind an ATR
    // header.
    std::string disk() { return bytes(testdisk::atrImage(testdisk::blankDisk(128, 720))); }
    // Works out the short name the file list shows for a host file, by mapping the work folder as
    // C: and keeping what follows the last backslash. Without a backslash rfind gives npos, and
    // npos + 1 wraps to 0, so the whole string comes back.
    std::string dosNameOf(const fs::path& host) {
        dospath::DriveMap map;
        std::string error;
        dospath::parseDriveMap("C=" + work.string(), map, error);
        const std::string dos = dospath::hostToDos(map, host.string());
        return dos.substr(dos.rfind('\\') + 1);
    }

    // Highlights the next entry of the file list and mounts it in the drive.
    void mountNext(Pane& pane, const std::string& dosName, int drive) {
        // The highlight moves one entry down per call, so calls have to follow the order of the
        // list. The drive must be empty beforehand: the mount is recognised by its "Empty!" text
        // going away, which would otherwise be true at once. A failed ASSERT leaves this helper
        // but not the test that called it.
        pane.keys("Down");
        ASSERT_TRUE(pane.waitFor("Filename: " + dosName)) << pane.screen();
        pane.literal(std::to_string(drive));
        ASSERT_TRUE(pane.waitForGone("D" + std::to_string(drive) + ": Empty!")) << pane.screen();
    }

    // The emulator started below the pane, once it holds its last image.
    int waitForEmulator(Pane& pane, int lastDrive, Atari800State& state, std::string& why) {
        // tmux's pane_pid is the first process of the pane; the emulator is looked for among its
        // descendants, so an atari800 running elsewhere on the machine is not taken for this one.
        const int ancestor = std::stoi(pane.value("#{pane_pid}"));
        // 200 rounds of 50 ms give the emulator about ten seconds. lastDrive counts from 1 and
        // driveStatus from 0, so for D3: the entry looked at is driveStatus[2].
        for (int i = 0; i < 200; ++i) {
            const int pid = atari800Below(ancestor, emulator);
            // Read once it runs frames: until then it is still starting, and
            // some of what it was given (sound) is not yet in place.
            if (pid != 0 && readAtari800State(pid, state, why) &&
                state.driveStatus[lastDrive - 1] != DriveOff && state.framesRun > 0)
                return pid;
            // The first two seconds or so are allowed for a process that is still starting; after
            // that a reason in `why` is taken as lasting. The pid is returned with `why` filled,
            // so callers can still check the command line and then skip the rest.
            if (pid != 0 && !why.empty() && i > 40) return pid;  // its memory cannot be read
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Time is up: whatever runs now is returned, or 0 if nothing does. The state may then be
        // incomplete, and the callers' own checks show what is lacking.
        return atari800Below(ancestor, emulator);
    }

    // The binary that SetUp found, also used by waitForEmulator to recognise the process.
    fs::path emulator;
    std::string savedPath;
};

// Mounts D1: and D3: and leaves D2: empty, so that a drive lost from the arguments would show as
// D3:'s image sliding into D2:. The same facts are checked from outside, by arguments and open
// files, and then from inside the emulator.
TEST_F(Atari800EmulatorTest, F1StartsAtari800WithTheDrivesInTheirSlotsAndTheXformerPanel) {
    installAdapterAt("ATARI/XF/XFORMER.EXE");
    const fs::path game = work / "ATARI/IMAGES/GAME.ATR";
    // Blanks, quotes, a dollar sign and an accented letter: a shell on the way would split or
    // expand this name, and DOS cannot show it as it is. It has to arrive unchanged as the last
    // argument.
    const fs::path odd = work / "ATARI/IMAGES/Odd 'name' $1 é.atr";
    write("ATARI/IMAGES/GAME.ATR", disk());
    write("ATARI/IMAGES/Odd 'name' $1 é.atr", disk());
    // The user's own configuration (atari800 skips its first line): no SIO
    // patch, saved at every exit.
    const std::string userConfiguration =
        "Atari 800 Emulator, Version 7.1.2\nENABLE_SIO_PATCH=0\nCFG_SAVE_ON_EXIT=1\n"
        "MACHINE_TYPE=Atari 5200\n";
    // The settings pull in different directions on purpose: the machine type has to lose against
    // -xe, the SIO patch has to stay off because no option speaks of it, and saving at exit would
    // rewrite this file if -no-autosave-config did not prevent it.
    write(".atari800.cfg", userConfiguration);

    // SDL's dummy drivers let the emulator run without a display or a sound card. /dev/null is a
    // character device, which is what the adapter asks of a serial port, so it can serve as COM3.
    Pane pane(work, kolve.string(),
              {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "KOLVE_COM3=/dev/null"});
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    mountNext(pane, "GAME.ATR", 1);
    mountNext(pane, dosNameOf(odd), 3);
    pane.literal("b");  // BASIC on
    pane.literal("o");  // O/S: XE
    pane.literal("j");  // joystick off
    ASSERT_TRUE(pane.waitFor("Basic: On")) << pane.screen();
    pane.keys("F1");

    Atari800State state;
    std::string why;
    const int pid = waitForEmulator(pane, 3, state, why);
    ASSERT_NE(pid, 0) << "atari800 did not start:\n" << pane.screen();
    const std::vector<std::string> command = commandLineOf(pid);
    // Eight options and then one argument for each of D1: to D3:. The check has to be an ASSERT,
    // since the indexes below reach up to 10.
    ASSERT_EQ(command.size(), 11u) << pane.screen();
    const std::vector<std::string> options(command.begin(), command.begin() + 8);
    EXPECT_EQ(options,
              (std::vector<std::string>{"atari800", "-rdevice", "/dev/null", "-xe", "-basic",
                                        "-sound", "-nojoystick", "-no-autosave-config"}));
    EXPECT_EQ(command[8], game.string());
    // D2:'s argument is a path to an open descriptor of the emulator itself. The number depends on
    // what else was open, so just the beginning is compared; rfind with position 0 means "starts
    // with".
    EXPECT_EQ(command[9].rfind("/proc/self/fd/", 0), 0u) << command[9];
    EXPECT_EQ(command[10], odd.string());
    const std::vector<std::string> files = openFilesOf(pid);
    EXPECT_TRUE(holds(files, game.string()));
    EXPECT_TRUE(holds(files, odd.string()));
    // The disk of the empty drive is a file in memory without a name on disk; Linux shows such a
    // descriptor in this form.
    EXPECT_TRUE(holds(files, "/memfd:kolve-no-disk (deleted)"));
    EXPECT_NE(pane.screen().find("kolve-atari800: D2: is empty"), std::string::npos)
        << pane.screen();

    // Where the system does not let this process read the emulator's memory, the checks above
    // still count. The emulator is ended first, because a skip leaves the test at once.
    if (!why.empty()) {
        kill(pid, SIGTERM);
        GTEST_SKIP() << "the emulator's own state cannot be read here: " << why;
    }
    EXPECT_EQ(state.driveFile[0], game.string());
    EXPECT_EQ(state.driveStatus[0], DriveReadWrite);
    EXPECT_EQ(state.driveFile[1], command[9]) << "D2: holds the disk of an empty drive";
    EXPECT_EQ(state.driveStatus[1], DriveReadOnly);
    EXPECT_EQ(state.driveFile[2], odd.string());
    // Indexes 3 to 7 are D4: to D8:, which lie after the last image and so were given no argument
    // at all.
    for (int drive = 3; drive < 8; ++drive) {
        EXPECT_EQ(state.driveStatus[drive], DriveOff) << "D" << drive + 1;
        EXPECT_EQ(state.driveFile[drive], "Off") << "D" << drive + 1;
    }
    EXPECT_EQ(state.machineType, MachineXlXe);
    EXPECT_EQ(state.ramKilobytes, 128) << "a 130XE";
    EXPECT_EQ(state.osVersion, AltirraOsXl) << "the built-in OS, without ROM files";
    EXPECT_TRUE(state.basicEnabled);
    EXPECT_TRUE(state.basicLoaded) << "the built-in BASIC";
    EXPECT_TRUE(state.soundEnabled);
    EXPECT_FALSE(state.sioPatch) << "the user's own setting is kept";
    EXPECT_TRUE(state.rDevice);
    EXPECT_EQ(state.rSerialDevice, "/dev/null");

    kill(pid, SIGTERM);
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    // Read after KOLVE is back, since the emulator would write its configuration when it exits; an
    // earlier look would prove nothing.
    EXPECT_EQ(read(".atari800.cfg"), userConfiguration)
        << "KOLVE's options are never saved over the user's configuration";
    pane.literal("q");
}

// For XLiT! the emulator gets KOLVE's copies in the tool's folder, named by drive number, instead
// of the user's images. SECOND.XFD in D3: therefore arrives as kolve3.atr, and the copies have to
// be gone once KOLVE is back.
TEST_F(Atari800EmulatorTest, F4StartsAtari800WithXlitsCopiesInTheirDrivesAndTheXlitPanel) {
    installAdapterAt("ATARI/XLIT/ATARI.EXE");
    write("ATARI/IMAGES/GAME.ATR", disk());
    // An XFD is the bare sectors without the header of an ATR, so this drive also covers an image
    // whose format differs from the name of its copy.
    write("ATARI/IMAGES/SECOND.XFD", bytes(testdisk::xfdImage(testdisk::blankDisk(128, 720))));
    const fs::path xlit = work / "ATARI/XLIT";

    // Named by path this time: atari800 then keeps its configuration beside
    // itself, here in the test's folder.
    Pane pane(work, kolve.string(),
              {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
               "KOLVE_ATARI800=" + (work / "bin/atari800").string()});
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    mountNext(pane, "GAME.ATR", 1);
    mountNext(pane, "SECOND.XFD", 3);
    pane.literal("o");  // XE
    pane.literal("o");  // 800
    pane.literal("i");  // SIO slow
    pane.literal("s");  // sound off
    ASSERT_TRUE(pane.waitFor("SIO: Slow")) << pane.screen();
    pane.keys("F4");

    Atari800State state;
    std::string why;
    const int pid = waitForEmulator(pane, 3, state, why);
    ASSERT_NE(pid, 0) << "atari800 did not start:\n" << pane.screen();
    const std::vector<std::string> command = commandLineOf(pid);
    // Six options and three drives. The first word is the full path here, as KOLVE_ATARI800 gave
    // it, where the lookup on PATH in the test above left plain "atari800".
    ASSERT_EQ(command.size(), 9u) << pane.screen();
    EXPECT_EQ(std::vector<std::string>(command.begin(), command.begin() + 6),
              (std::vector<std::string>{(work / "bin/atari800").string(), "-atari", "-nobasic",
                                        "-nosound", "-nopatch", "-no-autosave-config"}));
    EXPECT_EQ(command[6], (xlit / "kolve1.atr").string());
    EXPECT_EQ(command[8], (xlit / "kolve3.atr").string());
    const std::vector<std::string> files = openFilesOf(pid);
    EXPECT_TRUE(holds(files, (xlit / "kolve1.atr").string()));
    EXPECT_TRUE(holds(files, (xlit / "kolve3.atr").string()));

    if (!why.empty()) {
        kill(pid, SIGTERM);
        GTEST_SKIP() << "the emulator's own state cannot be read here: " << why;
    }
    EXPECT_EQ(state.driveFile[0], (xlit / "kolve1.atr").string());
    EXPECT_EQ(state.driveStatus[1], DriveReadOnly) << "D2: holds the disk of an empty drive";
    EXPECT_EQ(state.driveFile[2], (xlit / "kolve3.atr").string());
    EXPECT_NE(state.driveStatus[2], DriveOff);
    for (int drive = 3; drive < 8; ++drive)
        EXPECT_EQ(state.driveStatus[drive], DriveOff) << "D" << drive + 1;
    EXPECT_EQ(state.machineType, MachineAtari800);
    EXPECT_EQ(state.ramKilobytes, 48);
    EXPECT_EQ(state.osVersion, AltirraOs800) << "the built-in OS, without ROM files";
    EXPECT_FALSE(state.basicEnabled);
    EXPECT_FALSE(state.soundEnabled);
    EXPECT_FALSE(state.sioPatch);
    EXPECT_FALSE(state.rDevice);

    kill(pid, SIGTERM);
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    // This has to come after the wait for KOLVE's screen: while the emulator runs the copies are
    // its disks, as the open files above show.
    EXPECT_FALSE(fs::exists(xlit / "kolve1.atr")) << "KOLVE takes its copies away afterwards";
    EXPECT_FALSE(fs::exists(xlit / "kolve3.atr"));
    pane.literal("q");
}

// The adapter puts a read-only disk in the empty D1: because GAME.ATR in D2: comes after it.
// Reaching "Ready" shows that the machine does not hang on that disk.
TEST_F(Atari800EmulatorTest, WithD1EmptyTheMachineBootsPastItToBasic) {
    installAdapterAt("ATARI/XF/XFORMER.EXE");
    write("ATARI/IMAGES/GAME.ATR", disk());
    Pane pane(work, kolve.string(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    mountNext(pane, "GAME.ATR", 2);
    pane.literal("b");  // BASIC on
    ASSERT_TRUE(pane.waitFor("Basic: On")) << pane.screen();
    pane.keys("F1");

    Atari800State state;
    std::string why;
    const int pid = waitForEmulator(pane, 2, state, why);
    ASSERT_NE(pid, 0) << "atari800 did not start:\n" << pane.screen();
    if (!why.empty()) {
        kill(pid, SIGTERM);
        GTEST_SKIP() << "the emulator's own state cannot be read here: " << why;
    }
    EXPECT_EQ(state.driveStatus[0], DriveReadOnly) << "D1: holds the disk of an empty drive";
    EXPECT_EQ(state.driveFile[1], (work / "ATARI/IMAGES/GAME.ATR").string());
    // An Atari that cannot read D1: tries again for ever; one with nothing
    // to boot from goes on to BASIC.
    std::string screen;
    // Up to ten seconds for the boot. The text is built anew each round, and the newline after
    // each row keeps "Ready" from being pieced together out of two rows.
    for (int i = 0; i < 200 && screen.find("Ready") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        screen.clear();
        for (const std::string& row : readAtari800Screen(pid, why)) screen += row + "\n";
    }
    EXPECT_NE(screen.find("Ready"), std::string::npos) << screen << why;
    kill(pid, SIGTERM);
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    pane.literal("q");
}

// Apart from the fixture above so that it also runs where no atari800 is installed: the program
// named here is meant to be absent.
class KolveAtari800TerminalTest : public TerminalTest {};

TEST_F(KolveAtari800TerminalTest, WhyItCannotStartStaysOnTheTerminalUntilEnter) {
    write("KOLVE.CFG", defaultConfiguration());
    fs::create_directories(work / "ATARI/IMAGES");
    fs::create_directories(work / "ATARI/XF");
    fs::create_symlink(KOLVE_ATARI800_TOOL, work / "ATARI/XF/XFORMER.EXE");
    // The folder "no" is never made, so the path named cannot exist.
    Pane pane(work, kolve.string(), {"KOLVE_ATARI800=" + (work / "no/atari800").string()});
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    pane.keys("F1");
    ASSERT_TRUE(pane.waitFor("Press Enter to go back to KOLVE.")) << pane.screen();
    // The line as written, whatever the width of the terminal made of it.
    std::string text = pane.screen();
    std::erase(text, '\n');
    EXPECT_NE(text.find("kolve-atari800: KOLVE_ATARI800=" + (work / "no/atari800").string() +
                        ": no program there"),
              std::string::npos)
        << pane.screen();
    // The message is already up, so a launcher that did not wait would need a moment to draw over
    // it. Looking without this pause could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(pane.screen().find("Files:"), std::string::npos) << "KOLVE waits for the key";
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    pane.literal("q");
}

}  // namespace
