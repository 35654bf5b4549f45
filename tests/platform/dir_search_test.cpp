// Searches inside a SearchBatch: one status read per entry while the
// directory stays as it was, and nothing of it kept past the batch or
// carried over to a changed or another directory.
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/dos.h"
#include "tests/support/kolve_test.h"

namespace {

class DirSearchTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        makeDirectory(onC("A"));
        makeDirectory(onC("B"));
        writeFile(onC("A/GAME.ATR"), "1234");
        writeFile(onC("B/GAME.ATR"), "12345678");
        // A directory changed within the last moments is read afresh on every
        // search; these must be old enough to have their listings kept.
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
    }

    // The size the search gives for the one name the pattern finds, -1 if none.
    std::int32_t sizeFound(std::string_view pattern) {
        SearchRec rec;
        return findFirst(pattern, AttrArchive, rec) == 0 ? rec.size : -1;
    }
};

TEST_F(DirSearchTest, ABatchReadsAnEntryOnceAndForgetsItAtItsEnd) {
    {
        SearchBatch batch;
        EXPECT_EQ(sizeFound("C:\\A\\*.*"), 4);
        writeFile(onC("A/GAME.ATR"), "1234567890");  // the folder itself is unchanged
        EXPECT_EQ(sizeFound("C:\\A\\*.ATR"), 4);
    }
    EXPECT_EQ(sizeFound("C:\\A\\*.ATR"), 10);
}

TEST_F(DirSearchTest, AChangedDirectoryIsReadAfreshWithinABatch) {
    SearchBatch batch;
    EXPECT_EQ(sizeFound("C:\\A\\*.*"), 4);
    writeFile(onC("A/GAME.ATR"), "1234567890");
    writeFile(onC("A/NEW.XFD"), "12");
    EXPECT_EQ(sizeFound("C:\\A\\*.XFD"), 2);
    EXPECT_EQ(sizeFound("C:\\A\\*.ATR"), 10);
}

TEST_F(DirSearchTest, EachDirectoryOfABatchHasItsOwnEntries) {
    SearchBatch batch;
    EXPECT_EQ(sizeFound("C:\\A\\*.ATR"), 4);
    EXPECT_EQ(sizeFound("C:\\B\\*.ATR"), 8);
    EXPECT_EQ(sizeFound("C:\\A\\*.ATR"), 4);
    EXPECT_EQ(sizeFound("C:\\B\\*.ATR"), 8);
}

}  // namespace
