// Paths typed with host names for some of their parts, as the path fields
// of the configuration screen store them.
#include <map>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dospath/dos_path.h"
#include "tests/support/kolve_test.h"

namespace {

// Checks dosPathOfTyped, which turns a typed path into the DOS names of the host entries it names.
// SetUp builds one tree of folders on C:, and alias() asks dosNamesOf for the names in it, so the
// expected paths follow whatever aliases the tree gets. The tests compare whole strings: a part
// with an entry becomes its DOS name, the rest is kept as typed.
class TypedPathTest : public KolveTest {
  protected:
    // Side Games and SIDE GAMES differ in case alone, so the host file system under C: must tell
    // case apart, or alias() finds no entry for one of them.
    void SetUp() override {
        KolveTest::SetUp();
        makeDirectory(onC("ATARI/Collection/Games (A-Z)"));
        makeDirectory(onC("ATARI/Collection/Jeux vid\xC3\xA9o"));
        makeDirectory(onC("ATARI/Collection/Side Games"));
        makeDirectory(onC("ATARI/Collection/SIDE GAMES"));
        makeDirectory(onC("ATARI/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0"));  // katakana
        makeDirectory(onC("ATARI/GAMES"));
        writeFile(onC("ATARI/XF/My XFormer.exe"), "tool");
    }

    // The DOS name the launcher shows for a host entry of a folder on C:.
    std::string alias(std::string_view folder, std::string_view host) {
        // The host name is compared byte for byte, so callers give the exact case and UTF-8 bytes.
        // A miss is recorded with ADD_FAILURE, since FAIL cannot return from a function with a
        // value, and the test goes on with an empty name.
        for (const dospath::DosName& name : dospath::dosNamesOf(onC(folder).string()))
            if (name.host == host) return name.dos;
        ADD_FAILURE() << "no entry " << host << " in " << folder;
        return {};
    }
};

}  // namespace

TEST_F(TypedPathTest, HostNamesBecomeTheDosNamesOfTheirEntries) {
    const std::string collection = alias("ATARI", "Collection");
    const std::string games = alias("ATARI/Collection", "Games (A-Z)");
    const std::string jeux = alias("ATARI/Collection", "Jeux vid\xC3\xA9o");
    const std::string katakana = alias("ATARI", "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0");
    const std::string xformer = alias("ATARI/XF", "My XFormer.exe");
    const std::string target = "C:\\ATARI\\" + collection + "\\" + games + "\\";
    struct Case {
        const char* name;
        std::string typed;
        std::string stored;
    };
    // For the code page cases, byte 82h is é and 90h is É in page 437; both must find the entry
    // whose host name holds é as the UTF-8 bytes C3 A9.
    const Case cases[] = {
        {"host names for the parts", "C:\\ATARI\\Collection\\Games (A-Z)\\", target},
        {"upper-cased as the field types them", "C:\\ATARI\\COLLECTION\\GAMES (A-Z)\\", target},
        {"any case", "c:\\atari\\cOLLECTION\\games (a-z)\\", target},
        {"an alias typed for one part", "C:\\ATARI\\" + collection + "\\Games (A-Z)\\", target},
        {"no final backslash", "C:\\ATARI\\Collection\\Games (A-Z)", target.substr(0, target.size() - 1)},
        {"a DOS name stays as it is", "C:\\ATARI\\GAMES\\", "C:\\ATARI\\GAMES\\"},
        {"a file's host name", "C:\\ATARI\\XF\\MY XFORMER.EXE", "C:\\ATARI\\XF\\" + xformer},
        {"a part that is not there stays as typed, and all after it",
         "C:\\ATARI\\NOTHING HERE\\COLLECTION\\", "C:\\ATARI\\NOTHING HERE\\COLLECTION\\"},
        {"a part that is not there yet at the end", "C:\\ATARI\\COLLECTION\\NEW GAMES\\",
         "C:\\ATARI\\" + collection + "\\NEW GAMES\\"},
        {"a letter of code page 437 typed as its byte", "C:\\ATARI\\COLLECTION\\JEUX VID\x82O\\",
         "C:\\ATARI\\" + collection + "\\" + jeux + "\\"},
        {"its capital alike", "C:\\ATARI\\COLLECTION\\JEUX VID\x90O",
         "C:\\ATARI\\" + collection + "\\" + jeux},
        // A name of characters the field cannot hold is reached by its alias.
        {"the alias of a name the field cannot hold", "C:\\ATARI\\" + katakana + "\\",
         "C:\\ATARI\\" + katakana + "\\"},
        {"no typed character stands for one the page lacks", "C:\\ATARI\\???\\",
         "C:\\ATARI\\???\\"},
        {"an exact name wins over one in another case", "C:\\ATARI\\COLLECTION\\SIDE GAMES",
         "C:\\ATARI\\" + collection + "\\" + alias("ATARI/Collection", "SIDE GAMES")},
        {".. and . are kept", "C:\\ATARI\\Collection\\..\\.\\Collection\\",
         "C:\\ATARI\\" + collection + "\\..\\.\\" + collection + "\\"},
        {"a drive with no folder mapped", "Q:\\Collection\\", "Q:\\Collection\\"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dosPathOfTyped(c.typed), c.stored);
    }
    // Without two different aliases, the exact-name case above would pass whichever of the two
    // folders was picked.
    EXPECT_NE(alias("ATARI/Collection", "SIDE GAMES"), alias("ATARI/Collection", "Side Games"));
}

// A path without its drive, or without its root, is looked up from the
// current directory, and stays relative.
TEST_F(TypedPathTest, ARelativePathStaysRelative) {
    const std::string collection = alias("ATARI", "Collection");
    const std::string games = alias("ATARI/Collection", "Games (A-Z)");
    // The lookups below start from C:\ATARI, so a failure here ends the test.
    ASSERT_EQ(changeDirectory("C:\\ATARI"), 0);
    EXPECT_EQ(dosPathOfTyped("COLLECTION\\GAMES (A-Z)\\"), collection + "\\" + games + "\\");
    // A drive without a root: COLLECTION is found in C:'s current directory, and no backslash is
    // put after the colon.
    EXPECT_EQ(dosPathOfTyped("C:COLLECTION"), "C:" + collection);
    EXPECT_EQ(dosPathOfTyped("\\ATARI\\COLLECTION"), "\\ATARI\\" + collection);
    // The .. climbs from C:\ATARI to the root and is kept in the result, while the lookup goes on
    // below it.
    EXPECT_EQ(dosPathOfTyped("..\\ATARI\\COLLECTION"), "..\\ATARI\\" + collection);
}
