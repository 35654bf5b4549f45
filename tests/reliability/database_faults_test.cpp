// KOLVE.DAT changed under a running launcher: deleted, emptied or cut short
// by another program between two keys. The next store and lookup must end
// with the numbered report or leave a file whose every record is found.
#include <filesystem>
#include <optional>
#include <string>

#include "database/database.h"
#include "tests/database/database_fixture.h"

namespace {

std::string cut(const std::string& bytes, std::size_t length) {
    return bytes.substr(0, length);
}

}  // namespace

class DatabaseFaultTest : public DatabaseTest {};

TEST_F(DatabaseFaultTest, AFileChangedWhileRunningIsStoredIntoSoundly) {
    struct Case {
        const char* name;
        std::optional<std::string> before;  // none: deleted
        const char* image;
        int exitCode;  // 0: the store returns
        const char* report;
        std::optional<std::string> after;  // none: still no file
    };
    const std::string other = record("OTHER.ATR", "ANOTHER COMMENT");
    const Case cases[] = {
        {"deleted", std::nullopt, "GAMES.ATR", 2, "Runtime error 002 at 0001:0000.\n",
         std::nullopt},
        // Without a header every record is still found.
        {"emptied", "", "GAMES.ATR", 0, "", record("GAMES.ATR", "NEW")},
        {"cut inside the record stored", header() + cut(record("GAMES.ATR", "OLD"), 80),
         "GAMES.ATR", 0, "", header() + record("GAMES.ATR", "NEW")},
        // The cut line is ended first, so that the new record is a line of
        // its own; the cut line stays as it is.
        {"cut inside another record", header() + cut(other, 80), "GAMES.ATR", 0, "",
         header() + cut(other, 80) + "\r" + record("GAMES.ATR", "NEW")},
        {"cut inside the header", cut(header(), 60), "GAMES.ATR", 0, "",
         cut(header(), 60) + "\r" + record("GAMES.ATR", "NEW")},
        {"cut after a whole record", header() + other, "GAMES.ATR", 0, "",
         header() + other + record("GAMES.ATR", "NEW")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(databaseFile());
        if (c.before) writeDatabase(*c.before);
        state.selectedName = c.image;
        state.selectedComment = NoComment;
        type("NEW\x1B");
        try {
            editComment();
            EXPECT_EQ(c.exitCode, 0) << "the store returned";
        } catch (const ProgramEnded& ended) {
            EXPECT_EQ(ended.exitCode, c.exitCode);
            EXPECT_EQ(ended.report, c.report);
        }
        console().keys.clear();
        ASSERT_EQ(std::filesystem::exists(databaseFile()), c.after.has_value());
        if (!c.after) continue;
        EXPECT_EQ(readDatabase(), *c.after);
        lookupComment();
        EXPECT_EQ(state.selectedComment.view(), comment132("NEW")) << "the stored record is found";
    }
}

TEST_F(DatabaseFaultTest, ALookupOfADeletedFileEndsWithFileNotFound) {
    state.selectedName = "GAMES.ATR";
    try {
        lookupComment();
        FAIL() << "the lookup returned";
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 2);
        EXPECT_EQ(ended.report, "Runtime error 002 at 0001:0000.\n");
    }
    EXPECT_FALSE(std::filesystem::exists(databaseFile())) << "nothing is created";
}
