// The statuses a listing's read took: each entry's as it was set, while the
// memory of those a caller has passed goes back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <utility>

#include "platform/dospath/dos_path.h"

namespace {

using dospath::ListedStatuses;

std::uint8_t kindAt(std::size_t i) {
    return static_cast<std::uint8_t>(i % 4 | (i % 3 == 0 ? ListedStatuses::NoWriteBit : 0));
}
std::uint32_t sizeAt(std::size_t i) {
    return static_cast<std::uint32_t>(i * 2654435761u);
}

// Every entry still ahead of the caller keeps its status however much of
// what lies behind has gone back, across moves of the whole.
TEST(ListedStatuses, EntriesAheadKeepTheirStatusAsThosePassedGoBack) {
    constexpr std::size_t Count = 300000;  // many pieces of memory given back
    ListedStatuses statuses;
    statuses.make(Count);
    ASSERT_FALSE(statuses.empty());
    for (std::size_t i = 0; i < Count; ++i) statuses.set(i, kindAt(i), sizeAt(i));
    for (std::size_t i = 0; i < Count; ++i) {
        statuses.passedTo(i);
        ASSERT_EQ(statuses.kind(i), kindAt(i)) << i;
        ASSERT_EQ(statuses.bytes(i), sizeAt(i)) << i;
        if (i == Count / 2) {
            ListedStatuses moved = std::move(statuses);
            EXPECT_TRUE(statuses.empty());
            statuses = std::move(moved);
        }
    }
    statuses.passedTo(Count);
    statuses.clear();
    EXPECT_TRUE(statuses.empty());
    statuses.make(0);
    EXPECT_TRUE(statuses.empty()) << "an empty folder has no statuses";
}

TEST(ListedStatuses, KindsOfModes) {
    struct Case {
        const char* name;
        unsigned mode;
        std::uint8_t kind;
    } const cases[] = {
        {"directory", S_IFDIR | 0555, ListedStatuses::Directory},
        {"file", S_IFREG | 0644, ListedStatuses::File},
        {"file only its group may write", S_IFREG | 0464, ListedStatuses::File},
        {"read-only file", S_IFREG | 0444, ListedStatuses::File | ListedStatuses::NoWriteBit},
        {"pipe", S_IFIFO | 0666, ListedStatuses::Other},
        {"read-only device", S_IFCHR | 0444, ListedStatuses::Other | ListedStatuses::NoWriteBit},
    };
    for (const Case& c : cases) EXPECT_EQ(ListedStatuses::kindOf(c.mode), c.kind) << c.name;
}

}  // namespace
