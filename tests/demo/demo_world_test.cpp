#include "demo/demo_world.h"

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "demo/disk_images.h"
#include "platform/dospath/dos_path.h"
#include "tests/support/kolve_test.h"

namespace {

namespace fs = std::filesystem;

const std::string StandInV1 = "#!/bin/sh\n# === KOLVE stand-in tool === v1\n";
const std::string StandInV2 = "#!/bin/sh\n# === KOLVE stand-in tool === v2\n";

class DemoWorldTest : public KolveTest {
  protected:
    // The depth below root() matters: the relative link to the adapter climbs four levels from
    // C/ATARI/XF to reach root().
    fs::path world() const { return root() / "world" / "C"; }
    fs::path standIn() const { return root() / "stand-in"; }

    fs::path adapter() const { return root() / "bin" / "kolve-atari800"; }

    std::vector<std::string> layOut(const std::string& standInBytes,
                                    const demo::Atari800Adapter& adapter = {}) {
        writeFile(standIn(), standInBytes);
        std::vector<std::string> log;
        std::string error;
        EXPECT_TRUE(demo::layOutDemoWorld(world(), standIn(), log, error, adapter)) << error;
        return log;
    }
};

// stat follows links, so a link is judged by its target and a dangling one counts as not
// executable. Only the owner's execute bit is tested.
bool isExecutable(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
}

// Reads 16 bits, low byte first: 80h 02h gives 0280h, or 640. The casts keep bytes from 80h up
// from turning negative where char is signed. The caller must make sure that at + 1 lies within
// the string.
long word(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

TEST_F(DemoWorldTest, EveryImageHeaderAgreesWithItsSize) {
    layOut(StandInV1);
    int images = 0;
    for (const auto& entry : fs::recursive_directory_iterator(world() / "ATARI" / "IMAGES")) {
        std::string ending = entry.path().extension().string();
        // At least one sample has a lower-case ending, Pitfall II (1984).atr. Without folding it
        // would be skipped and the count at the end would fall short.
        for (char& c : ending) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ending != ".ATR" && ending != ".XFD" && ending != ".PRO") continue;
        SCOPED_TRACE(entry.path().string());
        ++images;
        const std::string bytes = readFile(entry.path());
        const long size = static_cast<long>(bytes.size());
        if (ending == ".ATR") {
            // Header fields are read below, so a shorter file has to end the test here.
            ASSERT_GE(size, 16);
            EXPECT_EQ(bytes.substr(0, 2), "\x96\x02");
            // The header counts the data in 16-byte paragraphs and leaves itself out: 720 sectors
            // of 128 bytes are 92,160 bytes, or 5,760 paragraphs, and 5,760 * 16 + 16 is 92,176.
            EXPECT_EQ((word(bytes, 2) + (word(bytes, 6) << 16)) * 16 + 16, size);
            const long sectorSize = word(bytes, 4);
            const long data = size - 16;
            // With longer sectors the first three still have 128 bytes: 384 + 183,552 = 183,936
            // bytes of data.
            if (sectorSize == 128)
                EXPECT_TRUE(data == 720 * 128 || data == 1040 * 128) << data;
            else
                EXPECT_EQ(data, 3 * 128 + 717 * 256) << "sector size " << sectorSize;
        } else if (ending == ".XFD") {
            EXPECT_EQ(size, 92'160);
        } else {
            EXPECT_EQ(bytes.substr(2, 2), "P2");
            // A 16-byte header comes first, then records of 140 bytes. The record count in the
            // first two bytes is stored high byte first, unlike the words of an ATR: 720 is 02h
            // D0h.
            EXPECT_EQ((size - 16) % 140, 0);
            EXPECT_EQ(
                (static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1])),
                (size - 16) / 140)
                << "the header counts the records";
        }
    }
    // Files with other endings are skipped silently, so without this count an empty folder would
    // pass.
    EXPECT_EQ(images, static_cast<int>(demo::sampleImages().size()));
}

TEST_F(DemoWorldTest, FirstLayoutIsANewUsersInstallation) {
    layOut(StandInV1);
    EXPECT_TRUE(fs::is_directory(world() / "ATARI/KOLVE"));
    EXPECT_FALSE(fs::exists(world() / "ATARI/KOLVE/KOLVE.CFG")) << "the first start must ask";
    EXPECT_TRUE(fs::exists(world() / "ATARI/IMAGES/Pitfall II (1984).atr"));
    EXPECT_TRUE(fs::is_directory(world() / "ATARI/IMAGES/GAMES"));
    EXPECT_TRUE(fs::is_directory(world() / "ATARI/IMAGES/UTILS"));
    for (const char* tool : {"ATARI/XF/XFORMER.EXE", "ATARI/SIO2PC/SIO2PC2.COM",
                             "ATARI/APE/APE107.EXE", "ATARI/XLIT/ATARI.EXE"}) {
        SCOPED_TRACE(tool);
        EXPECT_EQ(readFile(world() / tool), StandInV1);
        EXPECT_TRUE(isExecutable(world() / tool));
    }
}

TEST_F(DemoWorldTest, DatabaseIsWrittenInTheExactRecordLayout) {
    layOut(StandInV1);
    const std::string dat = readFile(world() / "ATARI/KOLVE/KOLVE.DAT");
    // 19 characters of title, 131 dots and CR LF make 152 bytes, one less than a record with its
    // closing CR.
    const std::string header = "KOLVE Database File" + std::string(131, '.') + "\r\n";
    // The unsigned subtraction below would wrap round on a shorter file.
    ASSERT_GE(dat.size(), 152u);
    EXPECT_EQ(dat.substr(0, 152), header);
    ASSERT_EQ((dat.size() - 152) % 153, 0u) << "records of 152 characters and a lone CR";

    // Every record names an image as the catalogue lists it.
    std::set<std::string> listed;
    // The empty name stands for IMAGES itself. Names from the three folders go into one set, so
    // the check does not tell which folder an image is in.
    for (const char* folder : {"", "GAMES", "UTILS"})
        for (const auto& name : dospath::dosNamesOf((world() / "ATARI/IMAGES" / folder).string()))
            listed.insert(name.dos);

    std::map<std::string, std::string> comments;
    // Columns of a record: the name in 0 to 11, blanks in 12 to 17, three comment rows of 44 in 18
    // to 149, two blanks, then the CR at 152.
    for (std::size_t at = 152; at < dat.size(); at += 153) {
        const std::string record = dat.substr(at, 152);
        SCOPED_TRACE(record.substr(0, 12));
        EXPECT_EQ(dat[at + 152], '\r');
        EXPECT_EQ(record.find_first_of("\r\n"), std::string::npos);
        std::string name = record.substr(0, 12);
        // Cuts the padding: in GAME.ATR the last non-blank is at 7, so erasing starts at 8.
        name.erase(name.find_last_not_of(' ') + 1);
        EXPECT_NE(name[0], ' ');
        EXPECT_EQ(listed.count(name), 1u) << "not a listed name";
        EXPECT_EQ(record.substr(12, 6), std::string(6, ' '));
        EXPECT_EQ(record.substr(150, 2), "  ");
        EXPECT_TRUE(demo::isCommentText(record.substr(18, 132)));
        comments[name] = record.substr(18, 132);
    }
    // Checked before indexing, because operator[] would add an empty comment and taking its second
    // row with substr would throw.
    ASSERT_EQ(comments.count("GAME.ATR"), 1u);
    EXPECT_EQ(comments["GAME.ATR"].substr(0, 44), "SINGLE DENSITY SAMPLE: 720 SECTORS OF 128   ");
    EXPECT_EQ(comments["GAME.ATR"].substr(44, 44), "BYTES. MOUNT IT WITH 1 AND PRESS F1 TO SEE  ");
    ASSERT_EQ(comments.count("PIT~XIWU.ATR"), 1u) << "the long name's comment under its alias";
    EXPECT_EQ(comments["PIT~XIWU.ATR"].substr(0, 16), "A LONG HOST NAME");
}

TEST_F(DemoWorldTest, LayingOutAgainKeepsWhatTheUserChanged) {
    layOut(StandInV1);
    const fs::path dat = world() / "ATARI/KOLVE/KOLVE.DAT";
    // The edit adds one more record's length, 152 characters and a CR, so a database written
    // afresh would differ from it.
    const std::string edited = readFile(dat) + std::string(152, 'X') + "\r";
    writeFile(dat, edited);
    writeFile(world() / "ATARI/KOLVE/KOLVE.CFG", "KOLVE Version 1.06\r\n");
    writeFile(world() / "ATARI/IMAGES/GAME.ATR", "mine");
    writeFile(world() / "ATARI/APE/APE107.EXE", "#!/bin/sh\nexec my-emulator \"$@\"\n");
    fs::remove(world() / "ATARI/IMAGES/DOS.XFD");

    const std::vector<std::string> log = layOut(StandInV2);

    EXPECT_EQ(readFile(dat), edited);
    EXPECT_EQ(readFile(world() / "ATARI/KOLVE/KOLVE.CFG"), "KOLVE Version 1.06\r\n");
    EXPECT_EQ(readFile(world() / "ATARI/IMAGES/GAME.ATR"), "mine");
    EXPECT_EQ(readFile(world() / "ATARI/APE/APE107.EXE"), "#!/bin/sh\nexec my-emulator \"$@\"\n")
        << "a tool of the user's own is never replaced";
    EXPECT_EQ(readFile(world() / "ATARI/XF/XFORMER.EXE"), StandInV2) << "stand-ins are refreshed";
    EXPECT_EQ(fs::file_size(world() / "ATARI/IMAGES/DOS.XFD"), 92'160u)
        << "a missing image returns";
    // The comparison covers the order too: the image comes before the tools. Kept files leave no
    // entry, which is why APE107.EXE is absent.
    const std::vector<std::string> expected = {
        "created " + (world() / "ATARI/IMAGES/DOS.XFD").string(),
        "refreshed " + (world() / "ATARI/XF/XFORMER.EXE").string(),
        "refreshed " + (world() / "ATARI/SIO2PC/SIO2PC2.COM").string(),
        "refreshed " + (world() / "ATARI/XLIT/ATARI.EXE").string(),
    };
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(layOut(StandInV2).empty()) << "nothing left to do";
}

TEST_F(DemoWorldTest, WithAtari800InstalledF1AndF4LinkToTheAdapterAndLeaveTheUsersOwnTools) {
    // Both values name the same adapter path and differ only in the flag, so switching between
    // them plays atari800 being installed and removed.
    const demo::Atari800Adapter installed{adapter(), true}, gone{adapter(), false};
    layOut(StandInV1, gone);
    writeFile(world() / "ATARI/XLIT/ATARI.EXE", "#!/bin/sh\nexec my-xlit \"$@\"\n");
    writeFile(adapter(), "the adapter");

    const std::vector<std::string> log = layOut(StandInV1, installed);
    const fs::path xformer = world() / "ATARI/XF/XFORMER.EXE";
    // From world/C/ATARI/XF, four steps up lead past ATARI, C and world to root(), and from there
    // the link goes down into bin.
    EXPECT_EQ(fs::read_symlink(xformer), fs::path("../../../../bin/kolve-atari800"))
        << "the stand-in at PC XFormer's path gives way to the layout's own link to the adapter";
    // Reading follows the link, so this also shows that the relative path resolves.
    EXPECT_EQ(readFile(xformer), "the adapter");
    EXPECT_EQ(readFile(world() / "ATARI/XLIT/ATARI.EXE"), "#!/bin/sh\nexec my-xlit \"$@\"\n")
        << "a tool of the user's own is never replaced";
    EXPECT_EQ(readFile(world() / "ATARI/SIO2PC/SIO2PC2.COM"), StandInV1)
        << "atari800 stands in for no serial-link tool";
    EXPECT_EQ(readFile(world() / "ATARI/APE/APE107.EXE"), StandInV1);
    // The log gives the adapter's full path although the link stores a relative one.
    EXPECT_EQ(log, (std::vector<std::string>{"linked " + xformer.string() + " to " +
                                             adapter().string()}));
    EXPECT_TRUE(layOut(StandInV1, installed).empty()) << "nothing left to do";

    // atari800 gone again: the stand-in comes back in the layout's own link's place.
    const std::vector<std::string> without = layOut(StandInV1, gone);
    EXPECT_FALSE(fs::is_symlink(xformer));
    EXPECT_EQ(readFile(xformer), StandInV1);
    EXPECT_EQ(without, (std::vector<std::string>{"refreshed " + xformer.string()}));
}

// A link of the user's own at a tool path stays, whatever it points at and
// whether atari800 is installed or not: to an installed kolve-atari800 (the
// README's step), to this very build's adapter by its absolute path, to a
// stand-in, or to nothing at all.
TEST_F(DemoWorldTest, ALinkOfTheUsersOwnIsNeverReplaced) {
    const demo::Atari800Adapter installed{adapter(), true}, gone{adapter(), false};
    writeFile(adapter(), "the adapter");
    const fs::path usrAdapter = root() / "usr/bin/kolve-atari800";
    writeFile(usrAdapter, "an installed kolve-atari800");
    writeFile(root() / "my-stand-in", StandInV1);
    // An ordinary layout comes first, so that the tool folders exist to hold the links.
    layOut(StandInV1, gone);
    struct Link {
        const char* tool;
        fs::path target;
    } const links[] = {
        {"ATARI/XF/XFORMER.EXE", usrAdapter},
        {"ATARI/XLIT/ATARI.EXE", adapter()},
        {"ATARI/SIO2PC/SIO2PC2.COM", root() / "my-stand-in"},
        {"ATARI/APE/APE107.EXE", root() / "nothing-there"},
    };
    for (const Link& link : links) {
        fs::remove(world() / link.tool);
        fs::create_symlink(link.target, world() / link.tool);
    }
    for (const auto& [name, adapterState] :
         {std::pair{"atari800 missing", gone}, std::pair{"atari800 installed", installed},
          std::pair{"no adapter given", demo::Atari800Adapter{}}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(layOut(StandInV2, adapterState), std::vector<std::string>{});
        for (const Link& link : links) {
            SCOPED_TRACE(link.tool);
            // is_symlink does not follow the link, so the dangling one passes too. read_symlink
            // fails on a path that is no link, hence the assertion before it.
            ASSERT_TRUE(fs::is_symlink(world() / link.tool));
            EXPECT_EQ(fs::read_symlink(world() / link.tool), link.target);
        }
    }
    EXPECT_EQ(readFile(root() / "my-stand-in"), StandInV1) << "what a link points at is kept too";
}

TEST_F(DemoWorldTest, AFailedLayoutSaysWhy) {
    // A plain file in the place of world()'s parent makes creating the folder fail. The layout is
    // called directly because the fixture's helper expects success.
    writeFile(root() / "world", "a file where the folder should be");
    std::vector<std::string> log;
    std::string error;
    writeFile(standIn(), StandInV1);
    EXPECT_FALSE(demo::layOutDemoWorld(world(), standIn(), log, error));
    EXPECT_NE(error.find("cannot create " + (root() / "world").string()), std::string::npos)
        << error;
    EXPECT_FALSE(demo::layOutDemoWorld(root() / "C", root() / "no-stand-in", log, error));
    EXPECT_NE(error.find("no-stand-in"), std::string::npos) << error;
}

TEST(DemoComments, EveryRowFitsAndUsesOnlyCommentCharacters) {
    for (const demo::SampleImage& image : demo::sampleImages()) {
        SCOPED_TRACE(image.hostName);
        for (const char* row : image.comment) {
            // A null row is unused. It must be skipped before string_view measures it, and the
            // rows after it are still checked.
            if (row == nullptr) continue;
            EXPECT_LE(std::string_view(row).size(), demo::CommentRowLength) << row;
            EXPECT_TRUE(demo::isCommentText(row)) << row;
        }
    }
}

TEST(DemoComments, RecordPlacesNameAndRowsInTheirColumns) {
    // Rows start at 18, 62 and 106, which are 44 apart. The third ends at 149, so from 112 on
    // there are 38 blanks of padding, the two closing blanks and the CR.
    const std::string record = demo::databaseRecord("GAME.ATR", {"ROW ONE", "ROW TWO", "ROW 3"});
    ASSERT_EQ(record.size(), 153u);
    EXPECT_EQ(record.substr(0, 18), "GAME.ATR          ");
    EXPECT_EQ(record.substr(18, 8), "ROW ONE ");
    EXPECT_EQ(record.substr(62, 8), "ROW TWO ");
    EXPECT_EQ(record.substr(106, 6), "ROW 3 ");
    EXPECT_EQ(record.substr(112), std::string(40, ' ') + "\r");
    EXPECT_EQ(demo::databaseHeader().size(), 152u);
}

TEST(DemoTools, StandInNamesTheToolOfItsFileName) {
    struct Case {
        const char* fileName;
        const char* tool;
    };
    // The lower-case atari.exe shows that case does not matter, and XFORMER shows that the
    // extension is needed. A name that matches no tool gives an empty string.
    const Case cases[] = {{"XFORMER.EXE", "PC XFormer"}, {"SIO2PC2.COM", "SIO2PC"},
                          {"APE107.EXE", "A.P.E"},       {"atari.exe", "XLiT!"},
                          {"kolve-stand-in", ""},        {"XFORMER", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(demo::toolNameFor(c.fileName), c.tool);
    }
}

}  // namespace
