// Searches inside a SearchBatch: one status read per entry while the
// directory stays as it was, and nothing of it kept past the batch or
// carried over to a changed or another directory.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// A caller that keeps many entries keeps each one's place: the place leads
// back to the entry's own host name for as long as the search lives, long
// names and 8.3 names alike, and the search says how many it may find.
TEST_F(DirSearchTest, AFoundEntrysPlaceLeadsBackToItsHostName) {
    writeFile(onC("A/Pitfall II (1984)(Activision).atr"), "1");
    writeFile(onC("A/river raid.xfd"), "1");
    SearchRec rec;
    ASSERT_EQ(findFirst("C:\\A\\*.*", AttrDirectory, rec), 0);
    EXPECT_EQ(searchSize(rec), 5u) << "\".\", \"..\" and three entries";
    std::vector<std::pair<std::string, std::uint32_t>> found;
    std::vector<std::string> viaPlace;
    do {
        found.push_back({std::string(rec.hostName), rec.place});
        if (rec.place != 0) viaPlace.push_back(std::string(foundHostName(*rec.state, rec.place)));
    } while (findNext(rec) == 0);
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0], std::make_pair(std::string("."), 0u));
    EXPECT_EQ(found[1], std::make_pair(std::string(".."), 0u));
    std::vector<std::string> hosts;
    for (std::size_t i = 2; i < found.size(); ++i) hosts.push_back(found[i].first);
    EXPECT_EQ(viaPlace, hosts);
    std::sort(hosts.begin(), hosts.end());
    EXPECT_EQ(hosts, (std::vector<std::string>{"GAME.ATR", "Pitfall II (1984)(Activision).atr",
                                               "river raid.xfd"}));

    SearchRec root;
    ASSERT_EQ(findFirst("C:\\*.*", AttrDirectory, root), 0);
    EXPECT_EQ(searchSize(root), 2u) << "a root has no \".\" and \"..\"";
}

}  // namespace
