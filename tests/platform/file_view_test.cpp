// A file shortened by another program while the lookup has it mapped: the
// scan is abandoned and the file read instead, with what it now holds, and
// the program goes on.
#include "platform/file_view.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos.h"
#include "platform/fault_hook.h"
#include "tests/support/kolve_test.h"
#include "tests/support/line_scan.h"

// Lets GoogleTest print a LineFound when a comparison fails. Inside the unnamed namespace this
// would declare a different function with internal linkage.
std::ostream& operator<<(std::ostream& out, const LineFound& f);

namespace {

// The header takes 19 + 131 + 2 = 152 bytes and a record 152 + 1, so record i starts at 152 + 153
// * i. GAME30 covers 4742 to 4893 and survives a cut at 5000, while GAME40 starts at 6272 and is
// lost.
std::string database(int count) {
    std::string bytes = "KOLVE Database File" + std::string(131, '.') + "\r\n";
    for (int i = 0; i < count; ++i) {
        std::string record = "GAME" + std::to_string(i) + ".ATR";
        record.resize(152, ' ');
        bytes += record + "\r";
    }
    return bytes;
}

// The hook is handed nothing but an int, so the test passes it the path and the new length through
// these globals.
std::string shortenedPath;
off_t shortenedTo = 0;
int viewsSeen = 0;

void shortenTheFile(int) {
    ++viewsSeen;
    if (::truncate(shortenedPath.c_str(), shortenedTo) != 0) std::abort();
}

class FileViewTest : public KolveTest {
  protected:
    void TearDown() override {
        // Clears the hook even when a test is left early, so that it can't cut a later test's
        // file.
        setFileViewHook(nullptr);
        KolveTest::TearDown();
    }
};

TEST_F(FileViewTest, AFileShortenedUnderTheScanIsReadAsItNowIs) {
    struct Case {
        const char* name;
        off_t to;
        std::string key;
        std::string line;
    } const cases[] = {
        {"to nothing", 0, "GAME1.ATR", ""},
        {"to a page", 4096, "GAME1.ATR", "GAME1.ATR" + std::string(143, ' ')},
        {"inside a page, the record behind the end lost", 5000, "GAME40.ATR", ""},
        {"inside a page, the record before the end found", 5000, "GAME30.ATR",
         "GAME30.ATR" + std::string(142, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = database(15000);
        // Written afresh for each case, since the case before cut it short.
        writeFile(onC("T.DAT"), file);
        shortenedPath = onC("T.DAT").string();
        shortenedTo = c.to;
        viewsSeen = 0;
        setFileViewHook(shortenTheFile);
        const LineFound found = foundByScan("C:\\T.DAT", c.key, 152);
        setFileViewHook(nullptr);
        // Without this count a lookup that never mapped the file would leave it whole.
        EXPECT_EQ(viewsSeen, 1) << "the file was not looked at through a view";
        EXPECT_EQ(found.line, c.line);
        EXPECT_EQ(found, foundLineByLine("C:\\T.DAT", c.key, 152));
    }
}

TEST_F(FileViewTest, AReadFaultEndsTheLookupOfAMappedFile) {
    writeFile(onC("T.DAT"), database(15000));
    setFaultHook([](FaultPoint point) { return point == FaultPoint::Read ? EIO : 0; });
    std::string report;
    try {
        // The last of the 15000 records, so the lookup has to go through the whole file.
        foundByScan("C:\\T.DAT", "GAME14999.A", 152);
    } catch (const ProgramEnded& end) {
        report = end.report;
    }
    setFaultHook(nullptr);
    // rfind from position 0 is a test for a prefix. An empty report, from a lookup that didn't
    // fail, doesn't pass it.
    EXPECT_EQ(report.rfind("Runtime error 101 at ", 0), 0u) << report;
}

}  // namespace
