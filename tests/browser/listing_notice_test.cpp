// A folder that takes long to list says so while it is read: one notice
// line counting the entries, a few times a second, gone once the list is
// drawn. The listing is slowed, or made to fail, through the fault seam.
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos/fault_hook.h"
#include "shell/shell.h"
#include "tests/browser/browser_fixture.h"

namespace {

// How the seam treats each entry a listing reads.
long pauseNanoseconds = 0;
int failAtEntry = 0;  // 0: none fails; else this entry and every later one
int entriesSeen = 0;

int slowDisk(FaultPoint point) {
    if (point != FaultPoint::ListEntry) return 0;
    if (failAtEntry != 0 && ++entriesSeen >= failAtEntry) return EIO;
    const timespec pause{0, pauseNanoseconds};
    nanosleep(&pause, nullptr);
    return 0;
}

// The count a listing notice shows on the screen, or -1 when it shows none.
long noticeCount(const ScreenModel& screen) {
    std::string row;
    for (int c = 1; c <= ScreenColumns; ++c) row.push_back(static_cast<char>(screen.at(c, 13).ch));
    const std::string before = "Listing C:\\SLOW\\: ", after = " entries read so far...";
    const std::size_t at = row.find(before);
    if (at == std::string::npos) return -1;
    const std::size_t end = row.find(after, at);
    if (end == std::string::npos) return -1;
    std::string digits;
    for (char ch : row.substr(at + before.size(), end - at - before.size()))
        if (ch != ',') digits.push_back(ch);
    return std::strtol(digits.c_str(), nullptr, 10);
}

constexpr int Entries = 300;

class ListingNoticeTest : public BrowserTest {
  protected:
    void SetUp() override {
        BrowserTest::SetUp();
        for (int i = 0; i < Entries; ++i)
            writeFile(onC("SLOW/G" + std::to_string(1000 + i) + ".ATR"), "");
        setDrives({'C'});
        // Folders settled long enough to be kept: the root is listed once.
        const timespec settle{0, 100'000'000};
        nanosleep(&settle, nullptr);
        state.browseDirectory = "C:\\";
        buildCatalogue();  // the root; SLOW is its first row, KOLVE.DAT no image
        fullRedraw();
        console().presented.clear();
    }
    void TearDown() override {
        setFaultHook(nullptr);
        pauseNanoseconds = 0;
        failAtEntry = 0;
        entriesSeen = 0;
        BrowserTest::TearDown();
    }
};

TEST_F(ListingNoticeTest, ASlowListingCountsItsEntriesUntilTheListIsDrawn) {
    ASSERT_EQ(highlightedEntry().name, "SLOW");
    pauseNanoseconds = 3'000'000;  // 300 entries: the listing takes 0.9 s at the least
    setFaultHook(slowDisk);
    const auto begin = std::chrono::steady_clock::now();
    enterDirectory();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    setFaultHook(nullptr);

    const std::vector<ScreenModel>& shown = console().presented;
    ASSERT_FALSE(shown.empty()) << "a listing of " << seconds << " s says it is working";
    long last = 0;
    for (const ScreenModel& screen : shown) {
        const long count = noticeCount(screen);
        ASSERT_GT(count, 0) << "every screen shown while listing holds the notice";
        EXPECT_GE(count, last + 64) << "updated now and then, never for each entry";
        EXPECT_LE(count, Entries);
        last = count;
    }
    // Half a second passes before the first notice, and then a quarter
    // second at the least between two.
    EXPECT_GE(noticeCount(shown.front()), 500 / 3 / 64 * 64);
    EXPECT_LE(static_cast<double>(shown.size()), (seconds - 0.5) / 0.25 + 1);

    EXPECT_EQ(noticeCount(screenModel()), -1) << "gone once the list is drawn";
    EXPECT_EQ(state.browseDirectory, "C:\\SLOW\\");
    EXPECT_EQ(state.entryCount, Entries + 2);  // "..", the images, C:
}

TEST_F(ListingNoticeTest, AQuickListingShowsNothingBeforeTheList) {
    setFaultHook(slowDisk);  // no pause
    enterDirectory();
    setFaultHook(nullptr);
    EXPECT_TRUE(console().presented.empty());
    EXPECT_EQ(state.entryCount, Entries + 2);
}

// An entry read that fails part way gives no listing, never a list that
// looks whole with entries missing.
TEST_F(ListingNoticeTest, AListingThatFailsPartWayListsNoEntryOfTheFolder) {
    failAtEntry = 10;
    setFaultHook(slowDisk);
    state.browseDirectory = "C:\\SLOW\\";
    buildCatalogue();
    setFaultHook(nullptr);
    ASSERT_EQ(state.entryCount, 1);
    EXPECT_EQ(state.catalogue[1].name, "C:");
}

}  // namespace
