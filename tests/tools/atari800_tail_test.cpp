// kolve-atari800's reading of PC XFormer's and XLiT!'s tails: every panel
// option to atari800's option or a note, the drives in their own slots, and
// host names of every kind, in a DOS world built in a temporary folder.
#include "tools/atari800_tail.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/atari_disk.h"
#include "tests/support/kolve_test.h"
#include "tools/atari800_disks.h"

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// As a string the image can be changed with replace() before it is written, which the cases with
// altered first bytes rely on.
std::string bytes(const testdisk::Bytes& image) {
    return std::string(image.begin(), image.end());
}

// Reads tails in this process, without a terminal or an emulator. SetUp maps a temporary folder as
// C:, tests then change `context` or add files, and read() turns a tail into options, notes,
// refusals and images. GoogleTest builds a new fixture for each test, so changes to `context` do
// not carry over.
class Atari800TailTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        std::string error;
        ASSERT_TRUE(dospath::parseDriveMap("C=" + driveC().string(), context.drives, error));
        // Names without a path, such as XLiT!'s kolve1.atr, are looked for here. This folder holds
        // no such copies, so an XLiT! tail read with it has four empty drives.
        context.workingDirectory = onC("ATARI/IMAGES").string();
        makeDirectory(onC("ATARI/IMAGES"));
    }

    // A valid single-density ATR under a host name; its DOS path, as KOLVE
    // puts it in the tail.
    std::string image(const std::string& hostName) {
        writeFile(onC("ATARI/IMAGES/" + hostName),
                  bytes(testdisk::atrImage(testdisk::blankDisk(128, 720))));
        return dosPathOf(onC("ATARI/IMAGES/" + hostName));
    }
    // Goes through the same drive map that the reader uses, so a short name made here leads back
    // to the same host file.
    std::string dosPathOf(const fs::path& host) {
        return dospath::hostToDos(context.drives, host.string());
    }

    atari800::Launch read(const Words& words) { return atari800::readCommandTail(words, context); }

    atari800::TailContext context;
};

// Builds a complete tail: "-A", the options, then exactly eight drives, with "!!" for an empty
// one. One image given becomes that image and seven "!!"; anything beyond eight would be cut off
// by resize.
Words xformerTail(const Words& options, Words drives) {
    Words words = {"-A"};
    words.insert(words.end(), options.begin(), options.end());
    drives.resize(8, "!!");
    words.insert(words.end(), drives.begin(), drives.end());
    return words;
}

// XLiT!'s tail names its four copies whether or not they exist; a drive is empty when its file is
// missing, not by a mark such as "!!".
Words xlitTail(const Words& options) {
    Words words = {"kolve1.atr", "kolve2.atr", "kolve3.atr", "kolve4.atr"};
    words.insert(words.end(), options.begin(), options.end());
    return words;
}

// A piece of a line is enough, so the tests do not depend on the full wording of a note.
bool mentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// One tail and what it should become. The options are compared whole and in order, the notes by a
// piece of each.
struct OptionCase {
    const char* name;
    Words tail;
    Words options;                   // atari800's, in order
    std::vector<std::string> notes;  // a piece of each note expected
};

void expectOptions(const OptionCase& c, const atari800::Launch& launch) {
    SCOPED_TRACE(c.name);
    // The message after << is evaluated only on failure, when the list has a first entry; on
    // success front() is not called on the empty list.
    EXPECT_TRUE(launch.refusals.empty()) << launch.refusals.front();
    EXPECT_EQ(launch.options, c.options);
    // The count is compared as well, so a note that no case expects fails the test even when the
    // expected ones are all there.
    EXPECT_EQ(launch.notes.size(), c.notes.size());
    for (const std::string& note : c.notes) EXPECT_TRUE(mentions(launch.notes, note)) << note;
}

TEST_F(Atari800TailTest, EveryXformerPanelOptionBecomesAnOptionOrANote) {
    // Most switches work by being there or not: -N gives -nobasic and its absence -basic, -8 gives
    // -atari and its absence -xe. -J adds nothing, while its absence adds -nojoystick. A COM port
    // without a host device gives a note and no option. No drive is mounted, so no note speaks of
    // an empty one.
    const OptionCase cases[] = {
        {"the start values: BASIC off, O/S 800, sound and joystick on, cable on",
         xformerTail({"-N", "-8", "-S", "-J", "-C3", "-X"}, {}),
         {"-atari", "-nobasic", "-sound", "-no-autosave-config"},
         {"-C3: no host serial device is named for COM3 (KOLVE_COM3)",
          "-X: atari800 has no SIO cable"}},
        {"the other way round: BASIC on, O/S XE, sound and joystick off, no cable",
         xformerTail({"-C2"}, {}),
         {"-xe", "-basic", "-nosound", "-nojoystick", "-no-autosave-config"},
         {"COM2"}},
        {"a cable value",
         xformerTail({"-J", "-C1", "-X:5"}, {}),
         {"-xe", "-basic", "-nosound", "-no-autosave-config"},
         {"COM1", "-X:5: atari800 has no SIO cable"}},
        {"switches in lower case, as DOS reads them",
         xformerTail({"-n", "-s", "-j", "-c4"}, {}),
         {"-xe", "-nobasic", "-sound", "-no-autosave-config"},
         {"COM4"}},
    };
    for (const OptionCase& c : cases) expectOptions(c, read(c.tail));
}

// Three outcomes for a modem port: a character device becomes -rdevice, a port without a device
// gives a note as in the test above, and a device that is named but is no serial port refuses the
// start.
TEST_F(Atari800TailTest, AModemPortWithASerialDeviceIsTheRDevice) {
    context.comPorts[12] = "/dev/null";  // a character device, as a serial port is
    const atari800::Launch launch = read(xformerTail({"-C12"}, {}));
    EXPECT_TRUE(launch.refusals.empty());
    ASSERT_GE(launch.options.size(), 3u);
    // First: atari800 takes the device only when more arguments follow it.
    EXPECT_EQ(launch.options[0], "-rdevice");
    EXPECT_EQ(launch.options[1], "/dev/null");
    EXPECT_FALSE(mentions(launch.notes, "COM12"));

    // An ordinary file exists but is no character device, so existence alone must not be enough.
    writeFile(root() / "not-a-port", "x");
    context.comPorts[3] = (root() / "not-a-port").string();
    const atari800::Launch refused = read(xformerTail({"-C3"}, {}));
    ASSERT_EQ(refused.refusals.size(), 1u);
    EXPECT_NE(refused.refusals[0].find("KOLVE_COM3=" + (root() / "not-a-port").string() +
                                       ": not a serial device"),
              std::string::npos)
        << refused.refusals[0];
}

TEST_F(Atari800TailTest, EveryXlitPanelOptionBecomesAnOptionOrANote) {
    // XLiT!'s flags take away from full equipment: an empty list means XE with BASIC and sound,
    // -noxe makes it an XL and -oldmode an 800. The four copies are missing here, yet no drive is
    // noted, because there is no image after them.
    const OptionCase cases[] = {
        {"the start values: BASIC off, XL",
         xlitTail({"-nobasic", "-noxe"}),
         {"-xl", "-nobasic", "-sound", "-no-autosave-config"},
         {}},
        {"XE, fast SIO, sound, VGA, joystick 1, English: no flags",
         xlitTail({}),
         {"-xe", "-basic", "-sound", "-no-autosave-config"},
         {}},
        {"every flag",
         xlitTail({"-oldmode", "-nopatch", "-nosound", "-modex", "-joyswap", "-german"}),
         {"-atari", "-basic", "-nosound", "-nopatch", "-no-autosave-config"},
         {"-modex: atari800 draws in a window of its own", "-joyswap: atari800 has no option",
          "-german: atari800 has no German"}},
        {"in capitals",
         xlitTail({"-NOBASIC", "-OLDMODE"}),
         {"-atari", "-nobasic", "-sound", "-no-autosave-config"},
         {}},
    };
    for (const OptionCase& c : cases) expectOptions(c, read(c.tail));
}

// Each tail has one thing wrong and must give exactly one refusal, so a mistake is neither passed
// over nor reported twice.
TEST_F(Atari800TailTest, WhatAtari800CannotBeGivenIsRefusedInOneLineEach) {
    // The name looks like an image, so the refusal has to come from looking at what is there, not
    // from the extension.
    makeDirectory(onC("ATARI/IMAGES/FOLDER.ATR"));
    // Bytes 4 and 5 of an ATR header hold the sector size, low byte first: 00 02 is 0x0200, or
    // 512. The length 2 is passed because the literal begins with a zero byte and would otherwise
    // count as empty.
    writeFile(
        onC("ATARI/IMAGES/BIGSECT.ATR"),
        bytes(testdisk::atrImage(testdisk::blankDisk(128, 720))).replace(4, 2, "\x00\x02", 2));
    struct Case {
        const char* name;
        Words tail;
        std::string refusal;
    };
    const Case cases[] = {
        {"an option PC XFormer's tail never has", xformerTail({"-N", "-Q"}, {}),
         "PC XFormer's tail has an option kolve-atari800 does not know: -Q"},
        {"an option XLiT!'s tail never has", xlitTail({"-fast"}),
         "XLiT!'s tail has an option kolve-atari800 does not know: -fast"},
        {"a modem port that is no number", xformerTail({"-Cx"}, {}), "modem port -CX is no number"},
        {"a real drive on the cable", xformerTail({"-X"}, {"!!", "D2:"}),
         "D2: is the real drive on the XFormer cable, which atari800 cannot reach"},
        {"an image that is not there", xformerTail({}, {"C:\\ATARI\\IMAGES\\GONE.ATR"}),
         "D1: C:\\ATARI\\IMAGES\\GONE.ATR (host " + onC("ATARI/IMAGES/GONE.ATR").string() +
             "): not found"},
        {"a folder", xformerTail({}, {"!!", "!!", "C:\\ATARI\\IMAGES\\FOLDER.ATR"}),
         "D3: C:\\ATARI\\IMAGES\\FOLDER.ATR (host " + onC("ATARI/IMAGES/FOLDER.ATR").string() +
             "): a folder"},
        {"an ATR of sectors atari800 cannot read",
         xformerTail({}, {"C:\\ATARI\\IMAGES\\BIGSECT.ATR"}), "an ATR of 512-byte sectors"},
        {"a drive that is not mapped", xformerTail({}, {"E:\\GAME.ATR"}),
         "D1: E:\\GAME.ATR: its drive is not in KOLVE_DRIVES"},
        {"nine drives",
         [] {
             // xformerTail cuts its list to eight drives, so the ninth has to be added afterwards.
             Words w = xformerTail({}, {});
             w.push_back("!!");
             return w;
         }(),
         "names 9 drives"},
        {"SIO2PC's tail",
         {"2", "-l1C:\\ATARI\\IMAGES\\GAME.ATR/P"},
         "neither PC XFormer's tail nor XLiT!'s (it begins with 2)"},
        {"no tail at all", {}, "no command tail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const atari800::Launch launch = read(c.tail);
        // An ASSERT, since the next line reads the first refusal.
        ASSERT_EQ(launch.refusals.size(), 1u);
        EXPECT_NE(launch.refusals[0].find(c.refusal), std::string::npos) << launch.refusals[0];
    }
}

TEST_F(Atari800TailTest, OddHostNamesReachTheirDrivesAsTheyAre) {
    const std::vector<std::string> names = {"Pitfall II (1984).atr", "it's \"quoted\".atr",
                                            "$HOME costs $5.atr",    "Ölkännchen é.atr",
                                            "two  blanks .ATR",      "GAME.ATR"};
    // Slot 0 is D1:, so the six names fill D1: to D6: in this order and xformerTail pads D7: and
    // D8: with "!!".
    Words drives;
    for (const std::string& name : names) drives.push_back(image(name));
    const atari800::Launch launch = read(xformerTail({"-C3"}, drives));
    ASSERT_TRUE(launch.refusals.empty()) << launch.refusals.front();
    for (std::size_t slot = 0; slot < names.size(); ++slot) {
        SCOPED_TRACE(names[slot]);
        // The two sides must differ. For slots 0 to 4 the tail has a '~', so the left side is
        // false and the right true; for slot 5, GAME.ATR, there is no '~', so the left is true and
        // the right false.
        EXPECT_NE(drives[slot].find('~') == std::string::npos, slot != names.size() - 1)
            << "only GAME.ATR keeps its host name in the tail: " << drives[slot];
        // The short name has to lead back to the host name letter for letter, double blanks,
        // quotes and accents included.
        EXPECT_EQ(launch.images[slot], onC("ATARI/IMAGES/" + names[slot]).string());
    }
    EXPECT_EQ(launch.images[6], "");
    EXPECT_EQ(launch.images[7], "");
}

// The emulator takes its disks by position, so each gap before the last image needs an argument of
// its own. Here D8: is mounted, which makes all eight slots appear. The same image in D1: and D3:
// is allowed and must not be merged.
TEST_F(Atari800TailTest, AnEmptyDriveBeforeAMountedOneKeepsTheLaterDrivesInTheirPlaces) {
    const std::string game = image("GAME.ATR");
    const std::string last = image("LAST.ATR");
    const atari800::Launch launch =
        read(xformerTail({"-N"}, {game, "!!", game, "!!", "!!", "!!", "!!", last}));
    ASSERT_TRUE(launch.refusals.empty());
    const Words arguments = atari800::emulatorArguments(launch, "/proc/self/fd/9");
    const std::string hostGame = onC("ATARI/IMAGES/GAME.ATR").string();
    const std::string hostLast = onC("ATARI/IMAGES/LAST.ATR").string();
    // The images come after the options, one per slot, so the last eight words are D1: to D8:.
    const Words images(arguments.end() - 8, arguments.end());
    EXPECT_EQ(images, (Words{hostGame, "/proc/self/fd/9", hostGame, "/proc/self/fd/9",
                             "/proc/self/fd/9", "/proc/self/fd/9", "/proc/self/fd/9", hostLast}));
    EXPECT_TRUE(atari800::needsNoDisk(launch));
    for (const char* drive : {"D2:", "D4:", "D5:", "D6:", "D7:"})
        EXPECT_TRUE(mentions(launch.notes, std::string(drive) + " is empty")) << drive;
    EXPECT_FALSE(mentions(launch.notes, "D1: is empty"));
}

// The counterpart of the test above: seven empty drives follow D1:, and none of them gets an
// argument, so the command is the options and one image.
TEST_F(Atari800TailTest, EmptyDrivesAfterTheLastImageAreNotNamed) {
    const std::string game = image("GAME.ATR");
    const atari800::Launch launch = read(xformerTail({"-N"}, {game}));
    const Words arguments = atari800::emulatorArguments(launch, "/proc/self/fd/9");
    EXPECT_EQ(arguments.back(), onC("ATARI/IMAGES/GAME.ATR").string());
    EXPECT_EQ(arguments.size(), launch.options.size() + 1);
    EXPECT_FALSE(atari800::needsNoDisk(launch));

    // With no image at all there is no last one to fill up to, and the arguments are just the
    // options.
    const atari800::Launch none = read(xformerTail({}, {}));
    EXPECT_EQ(atari800::emulatorArguments(none, "/proc/self/fd/9"), none.options);
}

TEST_F(Atari800TailTest, XlitsCopiesInItsFolderAreItsDrivesAndAMissingCopyAnEmptyDrive) {
    makeDirectory(onC("ATARI/XLIT"));
    const std::string disk = bytes(testdisk::atrImage(testdisk::blankDisk(128, 720)));
    writeFile(onC("ATARI/XLIT/kolve1.atr"), disk);
    // The path expected below keeps the capitals of the file on disk, not the spelling in the
    // tail, because a host file system may tell the two apart.
    writeFile(onC("ATARI/XLIT/KOLVE3.ATR"), disk);  // any case answers to the name
    context.workingDirectory = onC("ATARI/XLIT").string();
    const atari800::Launch launch = read(xlitTail({"-nobasic"}));
    ASSERT_TRUE(launch.refusals.empty()) << launch.refusals.front();
    EXPECT_EQ(launch.images[0], onC("ATARI/XLIT/kolve1.atr").string());
    EXPECT_EQ(launch.images[1], "");
    EXPECT_EQ(launch.images[2], onC("ATARI/XLIT/KOLVE3.ATR").string());
    EXPECT_EQ(launch.images[3], "");
    // D2: is noted because D3: is mounted after it. D4: is just as empty but comes after the last
    // image, so it is passed over in silence.
    EXPECT_TRUE(mentions(launch.notes, "D2: is empty"));
    EXPECT_FALSE(mentions(launch.notes, "D4:"));
}

// A run of blanks separates like a single one, and blanks at either end make no empty word; a tail
// of nothing but blanks gives an empty list.
TEST_F(Atari800TailTest, TheTailIsSplitAtBlanksAsAHostProgramGetsIt) {
    EXPECT_EQ(atari800::splitTail("-A -N  C:\\GAME.ATR !! "),
              (Words{"-A", "-N", "C:\\GAME.ATR", "!!"}));
    EXPECT_EQ(atari800::splitTail("   "), Words{});
}

TEST_F(Atari800TailTest, OnlyFilesAtari800MountsAsDisksAreDisks) {
    using testdisk::atrImage;
    using testdisk::blankDisk;
    struct Case {
        const char* name;
        std::string bytes;
        std::string why;  // empty: a disk
    };
    const std::string xfd = bytes(testdisk::xfdImage(blankDisk(128, 720)));
    // Both altered images keep the XFD's length of 92160 bytes, a whole number of sectors, so
    // their first bytes are the sole ground for refusal. The explicit length is needed because the
    // literal contains a zero byte.
    std::string program = xfd;
    program.replace(0, 4, "\xFF\xFF\x00\x20", 4);
    std::string listing = xfd;
    listing.replace(0, 3, "10 ", 3);
    // The disk made for empty drives has to pass the same check as the user's images. Of the
    // sizes, 16384 is 128 sectors of 128 bytes and is refused for matching a cartridge, while 1000
    // is seven sectors and 104 bytes over.
    const Case cases[] = {
        {"a single-density ATR", bytes(atrImage(blankDisk(128, 720))), ""},
        {"a double-density ATR", bytes(atrImage(blankDisk(256, 720))), ""},
        {"an XFD", xfd, ""},
        {"the empty drive's disk", atari800::noDiskImage(), ""},
        {"a DCM", std::string("\xFA\x01\x02\x03", 4) + std::string(100, '\0'), ""},
        {"an ATR of 512-byte sectors",
         bytes(atrImage(blankDisk(128, 720))).replace(4, 2, "\x00\x02", 2),
         "an ATR of 512-byte sectors"},
        {"an XFD whose first bytes make it a program", program, "an Atari program"},
        {"an XFD whose first bytes make it a BASIC listing", listing, "a BASIC listing"},
        {"whole sectors of a cartridge's size", std::string(16384, '\0'), "a cartridge's size"},
        {"no whole number of sectors", std::string(1000, '\0'), "no whole number of sectors"},
        {"too short", "AB", "too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One file without an extension is overwritten for each case, so the answer can come from
        // the contents alone.
        writeFile(root() / "disk", c.bytes);
        const std::string why = atari800::whyNoDisk((root() / "disk").string());
        if (c.why.empty())
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

}  // namespace
