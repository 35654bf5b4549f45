/*
 * Runs the host tree calls on a real folder tree and then looks at the disk to see what is left.
 * The fixture builds a run folder whose links lead to an outside folder beside it, so a call that
 * follows a link shows up as a lost or an extra file. Removal must take links as links, and
 * copying must leave them out and refuse a target that exists.
 */
#include "platform/host/host_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/kolve_test.h"

namespace fs = std::filesystem;

namespace {

class HostTreeTest : public KolveTest {
  protected:
    // A folder of the kind a DOSBox run leaves: files, a folder inside,
    // and links to a folder and a file outside it.
    fs::path makeRunFolder() {
        fs::path run = root() / "run";
        writeFile(run / "KOLVE.CONF", "conf");
        writeFile(run / "C" / "IMAGES" / "NEW.TXT", "made");
        writeFile(run / "C" / "IMAGES" / "DEEP" / "MORE.TXT", "more");
        writeFile(root() / "outside" / "GAME.ATR", "game");
        fs::create_directory_symlink(root() / "outside", run / "C" / "OUTSIDE");
        fs::create_symlink(root() / "outside" / "GAME.ATR", run / "C" / "IMAGES" / "GAME.ATR");
        return run;
    }
};

TEST_F(HostTreeTest, RemovingAFolderTakesItsLinksButNeverWhatTheyPointAt) {
    fs::path run = makeRunFolder();

    removeHostTree(run.string());

    EXPECT_FALSE(fs::exists(fs::symlink_status(run)));
    EXPECT_EQ(readFile(root() / "outside" / "GAME.ATR"), "game");
}

TEST_F(HostTreeTest, RemovingALinkLeavesTheFolderItPointsAt) {
    fs::path run = makeRunFolder();

    removeHostTree((run / "C" / "OUTSIDE").string());

    // symlink_status asks about the link itself. A plain exists() would follow it to the outside
    // folder and answer true even for a link that should be gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(run / "C" / "OUTSIDE")));
    EXPECT_EQ(readFile(root() / "outside" / "GAME.ATR"), "game");
    EXPECT_TRUE(fs::exists(run / "KOLVE.CONF"));
}

TEST_F(HostTreeTest, AMissingPathIsNoError) {
    // Neither call has an expectation of its own; each has to return without throwing.
    removeHostTree((root() / "nothing").string());
    removeHostTree("");
    EXPECT_TRUE(hostFolderNames((root() / "nothing").string()).empty());
}

TEST_F(HostTreeTest, CopyingAFolderTakesItsFilesAndFoldersAndLeavesLinksOut) {
    fs::path run = makeRunFolder();

    ASSERT_TRUE(copyHostTree((run / "C").string(), (root() / "copy").string()));

    std::vector<std::string> names = hostFolderNames((root() / "copy").string());
    // Sorting keeps the comparison free of the order in which the folder is listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>{"IMAGES"});
    EXPECT_EQ(readFile(root() / "copy" / "IMAGES" / "NEW.TXT"), "made");
    EXPECT_EQ(readFile(root() / "copy" / "IMAGES" / "DEEP" / "MORE.TXT"), "more");
    EXPECT_FALSE(fs::exists(fs::symlink_status(root() / "copy" / "IMAGES" / "GAME.ATR")));
}

TEST_F(HostTreeTest, CopyingNeverReplacesWhatIsThere) {
    fs::path run = makeRunFolder();
    writeFile(root() / "copy.txt", "mine");

    EXPECT_FALSE(copyHostTree((run / "KOLVE.CONF").string(), (root() / "copy.txt").string()));
    // A folder copied onto a file's name must fail too, and leave the file's bytes alone.
    EXPECT_FALSE(copyHostTree((run / "C").string(), (root() / "copy.txt").string()));
    EXPECT_EQ(readFile(root() / "copy.txt"), "mine");
}

}  // namespace
