// The lookup's scan over a view of the whole file: on files large enough to
// be mapped, and on memory files mapped whatever their size, it finds the
// line that reading line by line finds and leaves the reader where that
// does, wherever a run of records breaks, wherever a page ends.
#include "platform/line_pass.h"

#include <string>

#include "platform/dos.h"
#include "platform/file_calls.h"
#include "platform/file_view.h"
#include "tests/support/kolve_test.h"
#include "tests/support/line_scan.h"

std::ostream& operator<<(std::ostream& out, const LineFound& f);

namespace {

constexpr std::size_t Page = 4096;
// Enough for a file on disk to be looked at in a view (2.3 MB).
constexpr int ManyRecords = 15000;
constexpr std::size_t Header = 152;
constexpr std::size_t Record = 153;

// The header and `count` records of 152 characters and a lone CR, as the
// database keeps them; record i names GAMEi.ATR.
std::string database(int count) {
    std::string bytes = "KOLVE Database File" + std::string(131, '.') + "\r\n";
    bytes.reserve(Header + Record * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string record = "GAME" + std::to_string(i) + ".ATR";
        record.resize(152, ' ');
        bytes += record + "\r";
    }
    return bytes;
}

std::size_t recordAt(int index) {
    return Header + Record * static_cast<std::size_t>(index);
}

// database(count) with `bytes` put over it at `offset`.
std::string withBytes(int count, std::size_t offset, std::string_view bytes) {
    std::string file = database(count);
    file.replace(offset, bytes.size(), bytes);
    return file;
}

std::string name(int i) {
    return "GAME" + std::to_string(i) + ".ATR";
}

struct Case {
    const char* name;
    std::string bytes;
    std::string key;
};

// The breaks of a run of `n` records that the scan must see, at places
// that a view meets and a buffered read does not: block and page ends, the
// last bytes of the file.
std::vector<Case> cases(int n) {
    const std::size_t size = database(n).size();
    const std::size_t lastRecord = recordAt(n - 1);
    // A page end in the middle of the file, and the last one.
    const std::size_t pageEnd = (size / 2 / Page) * Page;
    const std::size_t lastPageEnd = (size / Page) * Page;
    std::string exactPages = database(n);
    exactPages.resize(lastPageEnd);
    const int middle = n / 2;
    return {
        {"the last record", database(n), name(n - 1)},
        {"no record", database(n), "NOWHERE.ATR"},
        {"the first record", database(n), name(0)},
        {"a 12-character name on the last record", database(n), name(n - 1).substr(0, 11)},
        {"1Ah on a page end ends the file", withBytes(n, pageEnd, "\x1A"), name(n - 1)},
        {"1Ah just before a page end", withBytes(n, pageEnd - 1, "\x1A"), name(n - 1)},
        {"1Ah in place of a record's CR", withBytes(n, recordAt(middle) - 1, "\x1A"), name(n - 1)},
        {"1Ah right after a record's CR", withBytes(n, recordAt(middle), "\x1A"), name(middle)},
        {"1Ah behind the found record", withBytes(n, recordAt(middle + 1) + 40, "\x1A"),
         name(middle)},
        {"1Ah cuts the found record", withBytes(n, recordAt(middle) + 20, "\x1A"), name(middle)},
        {"1Ah inside the key", withBytes(n, recordAt(middle) + 3, "\x1A"), name(middle)},
        {"1Ah as the last byte", withBytes(n, size - 1, "\x1A"), name(n - 1)},
        {"a stray CR in a record's middle", withBytes(n, recordAt(middle - 50) + 70, "\r"),
         name(n - 1)},
        {"a stray CR begins a line with the key",
         withBytes(n, recordAt(middle - 50) + 70, "\r" + name(5)), name(5)},
        {"a stray CR on a page end", withBytes(n, pageEnd, "\r"), name(n - 1)},
        {"1Ah on the last page end", withBytes(n, lastPageEnd, "\x1A"), name(n - 1)},
        {"a stray CR on the last page end", withBytes(n, lastPageEnd, "\r"), name(n - 1)},
        {"an LF after a record's CR", withBytes(n, recordAt(middle - 50), "\n"), name(n - 1)},
        {"an LF after a record's CR takes the name's first letter",
         withBytes(n, recordAt(middle - 50), "\n"), name(middle - 50)},
        {"a record without its CR", withBytes(n, recordAt(middle - 49) - 1, " "),
         name(middle - 49)},
        {"a record without its CR, the one behind it", withBytes(n, recordAt(middle - 49) - 1, " "),
         name(middle - 48)},
        {"a shorter record in the run", withBytes(n, recordAt(middle / 2), "SHORT\r" + name(9)),
         name(9)},
        {"CR LF line ends from some record on",
         [&] {
             std::string file = database(middle);
             for (int i = middle; i < n; ++i) {
                 std::string record = name(i);
                 record.resize(152, ' ');
                 file += record + "\r\n";
             }
             return file;
         }(),
         name(n - 1)},
        {"the file ends without the last CR", database(n).substr(0, size - 1), name(n - 1)},
        {"the file ends inside the key", database(n).substr(0, lastRecord + 5), name(n - 1)},
        {"the file ends on a page", exactPages, name(n - 1)},
        {"the file ends on a page, the key before the end", exactPages,
         name(static_cast<int>((exactPages.size() - Header) / Record) - 1)},
        {"the second of two records with the name is not shown",
         withBytes(n, recordAt(n - 10), name(n - 20)), name(n - 20)},
        {"a key holding a CR", database(n), "GAME1\rGAME"},
        {"a key holding a 1Ah", withBytes(n, recordAt(50) + 4, "\x1A"), "GAME\x1A"},
    };
}

int views = 0;

void countView(int) {
    ++views;
}

class LinePassTest : public KolveTest {
  protected:
    void TearDown() override {
        setFileViewHook(nullptr);
        leaveMemoryFolder();
        KolveTest::TearDown();
    }
};

TEST_F(LinePassTest, AMappedFileGivesWhatLineByLineReadingGives) {
    setFileViewHook(countView);
    for (const Case& c : cases(ManyRecords)) {
        SCOPED_TRACE(c.name);
        writeFile(onC("T.DAT"), c.bytes);
        const LineFound expected = foundLineByLine("C:\\T.DAT", c.key, 152);
        views = 0;
        EXPECT_EQ(foundByScan("C:\\T.DAT", c.key, 152), expected);
        EXPECT_EQ(views, 1) << "the file was read, not looked at in a view";
    }
}

TEST_F(LinePassTest, AMappedMemoryFileGivesWhatLineByLineReadingGives) {
    writeFile(onC("T.DAT"), "");
    useMemoryFolder(driveC().string());
    setMemoryMapping(true);
    // Small files too, and the reader's window behind the scan filled in
    // short reads, as a pipe delivers them.
    std::vector<Case> all = cases(600);
    all.push_back({"a small file", database(40), name(39)});
    all.push_back({"a small file, no record", database(40), "NOWHERE.ATR"});
    all.push_back({"only the header", database(0), "GAME1.ATR"});
    all.push_back({"an empty file", "", "GAME1.ATR"});
    all.push_back(
        {"a long line before the record", std::string(300, 'L') + "\r" + name(1), name(1)});
    for (std::size_t limit : {std::size_t{0}, std::size_t{7}}) {
        for (const Case& c : all) {
            SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(limit));
            setMemoryFile("T.DAT", c.bytes);
            setMemoryReadLimit(limit);
            const LineFound expected = foundLineByLine("C:\\T.DAT", c.key, 152);
            EXPECT_EQ(foundByScan("C:\\T.DAT", c.key, 152), expected);
        }
    }
}

TEST_F(LinePassTest, ReadingGoesOnBehindALineFoundInTheView) {
    writeFile(onC("T.DAT"), database(ManyRecords));
    TextFile f;
    textOpenRead(f, "C:\\T.DAT");
    EXPECT_EQ(textFindLine(f, name(1500), 152), name(1500) + std::string(140, ' '));
    EXPECT_EQ(textPosition(f), static_cast<std::int32_t>(recordAt(1500) + 152));
    textSkipLine(f);
    EXPECT_EQ(textRead(f, 152), name(1501) + std::string(140, ' '));
    textSkipLine(f);
    EXPECT_EQ(textFindLine(f, name(ManyRecords - 1), 152).substr(0, 13), name(ManyRecords - 1));
    textSkipLine(f);
    EXPECT_TRUE(textEof(f));
    textClose(f);
}

TEST(LinePass, PassesOverRecordsAndStopsWhereTheReaderMustJudge) {
    const std::string file = database(100);
    const LineKey none("NOWHERE.ATR", 152);
    // The key views its text, which must outlive it.
    const std::string lastName = name(99), fiftiethName = name(50);
    const LineKey last(lastName, 152);
    const LineKey fifty(fiftiethName, 152);
    // The last record's CR is the last byte: whether an LF follows it is
    // for the reader to find out.
    EXPECT_EQ(passWholeLines(file.data(), file.size(), 0, none), recordAt(99));
    EXPECT_EQ(passWholeLines(file.data(), file.size(), 0, last), recordAt(99));
    EXPECT_EQ(passWholeLines(file.data(), file.size(), 0, fifty), recordAt(50));
    EXPECT_EQ(passWholeLines(file.data(), file.size(), recordAt(51), fifty), recordAt(99));
    EXPECT_EQ(passWholeLines(file.data(), file.size() - 1, 0, none), recordAt(99));
    const std::string cut = withBytes(100, recordAt(60) + 100, "\x1A");
    EXPECT_EQ(passWholeLines(cut.data(), cut.size(), 0, none), recordAt(60));
}

}  // namespace
