// What a search hands a caller that keeps many of its entries.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/support/kolve_test.h"

namespace {

class DirSearchTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        makeDirectory(onC("A"));
        makeDirectory(onC("B"));
        writeFile(onC("A/GAME.ATR"), "1234");
    }
};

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
