// The cache of listings between the path lookups: what it keeps, and what
// it never lets go.
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/dos/fault_hook.h"
#include "platform/dospath/dos_path.h"
#include "tests/support/kolve_test.h"

namespace {

// Every entry any directory listing reads, through the fault seam.
int entriesListed = 0;
int countListedEntries(FaultPoint point) {
    if (point == FaultPoint::ListEntry) ++entriesListed;
    return 0;
}

class ListingCacheTest : public KolveTest {
  protected:
    void TearDown() override {
        setFaultHook(nullptr);
        dospath::forgetListings();
        KolveTest::TearDown();
    }
    // Folders "f0" to "f<count - 1>" under C:, of one entry each, and a
    // folder "big" of 50.
    void makeFolders(int count) {
        for (int i = 0; i < count; ++i) writeFile(onC("f" + std::to_string(i) + "/a.atr"), "x");
        for (int i = 0; i < 50; ++i) writeFile(onC("big/g" + std::to_string(i) + ".atr"), "x");
        usleep(100'000);  // settled: a listing is kept
    }
    std::string folder(const std::string& name) { return onC(name).string(); }
};

// A folder held by its user (the catalogue of the folder shown) stays in
// the cache however many others are listed after it: a path through it
// never reads it again. One nobody holds goes, the least recently used
// first, as the cache's bounds ask.
TEST_F(ListingCacheTest, AListingInUseIsNeverLetGo) {
    constexpr int Others = 70;  // more folders than the cache keeps
    makeFolders(Others);
    struct Case {
        const char* name;
        bool held;
        int entriesReadAgain;  // when "big" is asked for after the others
    };
    const Case cases[] = {{"held", true, 0}, {"let go", false, 51}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dospath::forgetListings();
        std::shared_ptr<const dospath::Listing> big = dospath::listingOf(folder("big"));
        ASSERT_TRUE(big);
        ASSERT_EQ(big->size(), 50u);
        if (!c.held) big.reset();
        for (int i = 0; i < Others; ++i)
            ASSERT_TRUE(dospath::listingOf(folder("f" + std::to_string(i))));
        entriesListed = 0;
        setFaultHook(countListedEntries);
        std::shared_ptr<const dospath::Listing> again = dospath::listingOf(folder("big"));
        setFaultHook(nullptr);
        EXPECT_EQ(entriesListed, c.entriesReadAgain) << "the listing's start and each entry";
        if (c.held) {
            EXPECT_EQ(again.get(), big.get()) << "the very listing held";
        }
    }
}

}  // namespace
