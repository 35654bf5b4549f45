// The private view against the host folder it stands for: the same DOS
// operations, done once straight on a copy of the host folder and once
// through the view the way DOSBox does them on a Linux host (it opens,
// creates, unlinks and renames the view's own entries, following a link only
// to open a file), must leave the same host folder once the view is carried
// back.

#include "platform/host/dosbox_view.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dospath/dos_path.h"
#include "tests/support/folder_elsewhere.h"
#include "tests/support/killed_launcher.h"
#include "tests/support/kolve_test.h"

namespace fs = std::filesystem;

namespace {

// One DOS call, on a path below the current folder ("SUB\X.TXT").
struct DosCall {
    enum Kind { Create, Write, Delete, Rename, MakeFolder, RemoveFolder } kind;
    std::string path;
    std::string other;  // the bytes written, or the new name
};

std::string hostForm(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// As DOSBox's local drive does it: "wb+" for a create, "rb+" for a write in
// place, unlink, rename, mkdir with 0700, rmdir. True when the call worked.
bool perform(const fs::path& folder, const DosCall& call) {
    const std::string path = (folder / hostForm(call.path)).string();
    switch (call.kind) {
        case DosCall::Create:
        case DosCall::Write: {
            int flags = call.kind == DosCall::Create ? O_RDWR | O_CREAT | O_TRUNC : O_RDWR;
            int fd = ::open(path.c_str(), flags, 0644);
            if (fd < 0) return false;
            bool written = ::write(fd, call.other.data(), call.other.size()) ==
                           static_cast<ssize_t>(call.other.size());
            return ::close(fd) == 0 && written;
        }
        case DosCall::Delete:
            return ::unlink(path.c_str()) == 0;
        case DosCall::Rename:
            return ::rename(path.c_str(), (folder / hostForm(call.other)).c_str()) == 0;
        case DosCall::MakeFolder:
            return ::mkdir(path.c_str(), 0700) == 0;
        case DosCall::RemoveFolder:
            return ::rmdir(path.c_str()) == 0;
    }
    return false;
}

// Every entry below a folder: "F bytes" for a file, "D" for a folder.
std::map<std::string, std::string> treeOf(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink()) {
            tree[name] = "L " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            tree[name] = "D";
        } else {
            std::string bytes;
            FILE* file = std::fopen(entry.path().c_str(), "rb");
            for (int c; file && (c = std::fgetc(file)) != EOF;)
                bytes.push_back(static_cast<char>(c));
            if (file) std::fclose(file);
            tree[name] = "F " + bytes;
        }
    }
    return tree;
}

class DosBoxViewTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        makeDirectory(onC("TOOLS"));
        writeFile(onC("TOOLS/XF.COM"), "\xB4\x4C\xCD\x21");
        // KolveTest points TMPDIR here.
        tmp_ = root() / "tmp";
    }

    // The folder every script starts from.
    void lay(const fs::path& folder) {
        makeDirectory(folder);
        writeFile(folder / "FILES.ATR", "files");
        writeFile(folder / "GAME.ATR", "game");
        writeFile(folder / "DOC.TXT", "doc");
        makeDirectory(folder / "EMPTY");
        makeDirectory(folder / "SUB/DEEP");
        writeFile(folder / "SUB/INNER.TXT", "inner");
        writeFile(folder / "SUB/DEEP/LAST.TXT", "last");
    }

    // The host folder of C: in a view's drive map.
    static fs::path viewOfC(const std::string& driveMap) {
        dospath::DriveMap map;
        std::string error;
        if (!dospath::parseDriveMap(driveMap, map, error)) return {};
        return map.root[3];
    }

    bool nothingLeftIn(const fs::path& folder) { return fs::is_empty(folder); }

    fs::path tmp_;
};

TEST_F(DosBoxViewTest, DosCallsThroughTheViewLeaveTheHostAsStraightOnes) {
    using C = DosCall;
    struct Script {
        const char* name;
        std::vector<DosCall> calls;
    };
    const Script scripts[] = {
        {"a new file", {{C::Create, "NEW.TXT", "new"}}},
        {"a write in place", {{C::Write, "GAME.ATR", "GAME"}}},
        {"a file created over an existing one", {{C::Create, "GAME.ATR", "over"}}},
        {"DEL", {{C::Delete, "DOC.TXT", ""}}},
        {"REN", {{C::Rename, "GAME.ATR", "PLAY.ATR"}}},
        {"a save by write new, delete old, rename new to old",
         {{C::Create, "FILES.TMP", "new files"},
          {C::Delete, "FILES.ATR", ""},
          {C::Rename, "FILES.TMP", "FILES.ATR"}}},
        {"a save by delete, then create",
         {{C::Delete, "GAME.ATR", ""}, {C::Create, "GAME.ATR", "new game"}}},
        {"a save by rename old away, write new",
         {{C::Rename, "GAME.ATR", "GAME.BAK"}, {C::Create, "GAME.ATR", "new game"}}},
        {"MKDIR, then a file in it",
         {{C::MakeFolder, "SAVES", ""}, {C::Create, "SAVES\\ONE.SAV", "one"}}},
        {"a file in a new folder of a folder",
         {{C::MakeFolder, "SUB\\NEW", ""}, {C::Create, "SUB\\NEW\\X.TXT", "x"}}},
        {"RMDIR of an empty folder", {{C::RemoveFolder, "EMPTY", ""}}},
        {"RMDIR of a folder once its file is deleted",
         {{C::Delete, "SUB\\DEEP\\LAST.TXT", ""}, {C::RemoveFolder, "SUB\\DEEP", ""}}},
        {"RMDIR of a folder with files fails", {{C::RemoveFolder, "SUB", ""}}},
        {"a write and a DEL in a folder below",
         {{C::Write, "SUB\\INNER.TXT", "INNER"}, {C::Delete, "SUB\\DEEP\\LAST.TXT", ""}}},
        {"REN into another folder", {{C::Rename, "DOC.TXT", "SUB\\DOC.TXT"}}},
        {"REN of a folder", {{C::Rename, "SUB", "PARTS"}}},
        {"a swap by three renames",
         {{C::Rename, "FILES.ATR", "T.TMP"},
          {C::Rename, "GAME.ATR", "FILES.ATR"},
          {C::Rename, "T.TMP", "GAME.ATR"}}},
        {"a file made and deleted", {{C::Create, "TEMP.$$$", "t"}, {C::Delete, "TEMP.$$$", ""}}},
        {"a folder made and removed", {{C::MakeFolder, "WORK", ""}, {C::RemoveFolder, "WORK", ""}}},
        {"a file moved out of a folder that then goes",
         {{C::Rename, "SUB\\DEEP\\LAST.TXT", "LAST.TXT"}, {C::RemoveFolder, "SUB\\DEEP", ""}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        const fs::path straight = root() / "straight";
        const fs::path host = onC("IMAGES");
        fs::remove_all(straight);
        fs::remove_all(host);
        lay(straight);
        lay(host);
        ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);

        std::vector<bool> straightResults, viewResults;
        for (const DosCall& call : script.calls) straightResults.push_back(perform(straight, call));
        {
            DosBoxView view("C:\\TOOLS\\XF.COM", "C:\\IMAGES");
            const fs::path drive = viewOfC(view.driveMap());
            ASSERT_FALSE(drive.empty()) << view.driveMap();
            for (const DosCall& call : script.calls)
                viewResults.push_back(perform(drive / "IMAGES", call));
        }
        EXPECT_EQ(viewResults, straightResults) << "each call works, or fails, as on the host";
        EXPECT_EQ(treeOf(host), treeOf(straight));
        EXPECT_TRUE(nothingLeftIn(tmp_)) << "the view is gone";
        ASSERT_EQ(changeDirectory("C:\\"), 0);
    }
}

// What the view shows at a path of C:.
std::string viewEntry(const fs::path& drive, const std::string& path) {
    fs::path at = drive / hostForm(path);
    if (fs::is_symlink(at)) return "L " + fs::read_symlink(at).string();
    return fs::exists(at) ? "real" : "none";
}

// A mounted image that the host replaced (mv, then cp) before the launch:
// the folder shows what is there now, and what the tool writes to it, in
// place or by a save by delete, reaches it.
TEST_F(DosBoxViewTest, AnImageReplacedWhileMountedIsWhatTheViewShowsAndGets) {
    lay(onC("IMAGES"));
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);
    holdPath(1, "C:\\IMAGES\\GAME.ATR");
    holdPath(2, "C:\\IMAGES\\FILES.ATR");
    fs::rename(onC("IMAGES/GAME.ATR"), onC("IMAGES/GAME.OLD"));
    writeFile(onC("IMAGES/GAME.ATR"), "restored");
    fs::rename(onC("IMAGES/FILES.ATR"), onC("IMAGES/FILES.OLD"));
    writeFile(onC("IMAGES/FILES.ATR"), "restored files");
    {
        DosBoxView view("C:\\TOOLS\\XF.COM", "C:\\IMAGES");
        const fs::path drive = viewOfC(view.driveMap());
        EXPECT_EQ(viewEntry(drive, "IMAGES\\GAME.ATR"), "L " + onC("IMAGES/GAME.ATR").string());
        EXPECT_EQ(viewEntry(drive, "IMAGES\\GAME.OLD"), "L " + onC("IMAGES/GAME.OLD").string());
        EXPECT_TRUE(perform(drive / "IMAGES", {DosCall::Write, "GAME.ATR", "TOOL"}));
        EXPECT_TRUE(perform(drive / "IMAGES", {DosCall::Delete, "FILES.ATR", ""}));
        EXPECT_TRUE(perform(drive / "IMAGES", {DosCall::Create, "FILES.ATR", "saved"}));
        EXPECT_TRUE(view.finish().empty());
    }
    EXPECT_EQ(readFile(onC("IMAGES/GAME.ATR")), "TOOLored");
    EXPECT_EQ(readFile(onC("IMAGES/GAME.OLD")), "game") << "the old file is left as it is";
    EXPECT_EQ(readFile(onC("IMAGES/FILES.ATR")), "saved");
    EXPECT_EQ(readFile(onC("IMAGES/FILES.OLD")), "files");
}

// While the tool runs the host puts other files in place: the tool's own
// save of the same name is kept beside the host's, never over it, and so is
// a file both made.
TEST_F(DosBoxViewTest, AFileTheHostChangedMeanwhileIsNeverOverwritten) {
    lay(onC("IMAGES"));
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);
    holdPath(1, "C:\\IMAGES\\GAME.ATR");
    std::vector<KeptWrite> kept;
    {
        DosBoxView view("C:\\TOOLS\\XF.COM", "C:\\IMAGES");
        const fs::path images = viewOfC(view.driveMap()) / "IMAGES";
        // The host: GAME.ATR replaced by a rename, NEW.TXT made, DOC.TXT
        // replaced.
        writeFile(onC("IMAGES/GAME.NEW"), "host's game");
        fs::rename(onC("IMAGES/GAME.NEW"), onC("IMAGES/GAME.ATR"));
        writeFile(onC("IMAGES/NEW.TXT"), "host's new");
        fs::remove(onC("IMAGES/DOC.TXT"));
        writeFile(onC("IMAGES/DOC.TXT"), "host's doc");
        // The tool: a save by delete of GAME.ATR, NEW.TXT made, DOC.TXT deleted.
        EXPECT_TRUE(perform(images, {DosCall::Delete, "GAME.ATR", ""}));
        EXPECT_TRUE(perform(images, {DosCall::Create, "GAME.ATR", "tool's game"}));
        EXPECT_TRUE(perform(images, {DosCall::Create, "NEW.TXT", "tool's new"}));
        EXPECT_TRUE(perform(images, {DosCall::Delete, "DOC.TXT", ""}));
        kept = view.finish();
    }
    std::sort(kept.begin(), kept.end(),
              [](const KeptWrite& a, const KeptWrite& b) { return a.intended < b.intended; });
    EXPECT_EQ(readFile(onC("IMAGES/GAME.ATR")), "host's game");
    EXPECT_EQ(readFile(onC("IMAGES/GAME-DOS.ATR")), "tool's game");
    EXPECT_EQ(readFile(onC("IMAGES/NEW.TXT")), "host's new");
    EXPECT_EQ(readFile(onC("IMAGES/NEW-DOS.TXT")), "tool's new");
    EXPECT_EQ(readFile(onC("IMAGES/DOC.TXT")), "host's doc") << "not the file the tool deleted";
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].intended, onC("IMAGES/GAME.ATR").string());
    EXPECT_EQ(kept[0].reason, "changed on the host meanwhile");
    EXPECT_EQ(kept[0].kept, onC("IMAGES/GAME-DOS.ATR").string());
    EXPECT_EQ(kept[1].kept, onC("IMAGES/NEW-DOS.TXT").string());
    EXPECT_TRUE(nothingLeftIn(tmp_));
}

// The view on one file system and the drive on a small one that is full:
// a 3 MB file the tool saved cannot be copied in. It stays whole in a
// folder of its own in TMPDIR, which the notice names, and the next view
// leaves that folder alone.
TEST_F(DosBoxViewTest, AFileTheHostCannotTakeIsKeptAndNamed) {
    if (::mount("tmpfs", driveC().c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{driveC()};
    makeDirectory(onC("TOOLS"));
    writeFile(onC("TOOLS/XF.COM"), "\xB4\x4C\xCD\x21");
    makeDirectory(onC("IMAGES"));
    writeFile(onC("IMAGES/GAME.ATR"), "game");
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);
    const std::string big(3 << 20, 'B');
    std::vector<KeptWrite> kept;
    {
        DosBoxView view("C:\\TOOLS\\XF.COM", "C:\\IMAGES");
        const fs::path images = viewOfC(view.driveMap()) / "IMAGES";
        EXPECT_TRUE(perform(images, {DosCall::Create, "BIG.DAT", big}));
        EXPECT_TRUE(perform(images, {DosCall::Create, "SMALL.DAT", "small"}));
        kept = view.finish();
    }
    EXPECT_FALSE(fs::exists(onC("IMAGES/BIG.DAT")));
    EXPECT_EQ(readFile(onC("IMAGES/SMALL.DAT")), "small");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].intended, onC("IMAGES/BIG.DAT").string());
    EXPECT_EQ(kept[0].reason, "could not be written (No space left on device)");
    EXPECT_EQ(kept[0].kept.rfind((tmp_ / "kolve-kept-").string(), 0), 0u) << kept[0].kept;
    EXPECT_EQ(readFile(kept[0].kept), big);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(driveC()))
        EXPECT_EQ(entry.path().filename().string().find("kolve"), std::string::npos)
            << "no half copy left: " << entry.path();

    { DosBoxView next("C:\\TOOLS\\XF.COM", "C:\\IMAGES"); }
    EXPECT_EQ(readFile(kept[0].kept), big) << "a kept file stays until the user moves it";
}

// A host folder so deep that the tool's new tree below it passes PATH_MAX,
// and the view on another file system (a tmpfs TMPDIR), so that the tree is
// copied: every file reaches the host, the bottom one too.
TEST_F(DosBoxViewTest, ATreeBelowPathMaxReachesTheHost) {
    const FolderElsewhere elsewhere(root());
    if (elsewhere.path().empty()) GTEST_SKIP() << "no second file system at /dev/shm";
    ::setenv("TMPDIR", elsewhere.path().c_str(), 1);
    fs::path deep = driveC();
    while (deep.string().size() < PATH_MAX - 80) deep /= std::string(200, 'd').substr(0, 60);
    makeDirectory(deep);
    mapDrives("D=" + deep.string());
    ASSERT_EQ(changeDirectory("D:\\"), 0);
    const std::vector<std::string> parts = {"AAAAAAAA", "BBBBBBBB", "CCCCCCCC",
                                            "DDDDDDDD", "EEEEEEEE", "FFFFFFFF"};
    {
        DosBoxView view("C:\\TOOLS\\XF.COM", "D:\\");
        dospath::DriveMap map;
        std::string error;
        ASSERT_TRUE(dospath::parseDriveMap(view.driveMap(), map, error));
        fs::path at = map.root[4];
        std::string path;
        for (const std::string& part : parts) {
            path += (path.empty() ? "" : "\\") + part;
            ASSERT_TRUE(perform(at, {DosCall::MakeFolder, path, ""})) << path;
        }
        ASSERT_TRUE(perform(at, {DosCall::Create, path + "\\BOTTOM.TXT", "bottom"}));
        EXPECT_TRUE(view.finish().empty());
    }
    ASSERT_GT(deep.string().size() + 9 * parts.size() + 11, std::size_t{PATH_MAX});
    int fd = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY);
    for (const std::string& part : parts) {
        int inner = fd < 0 ? -1 : ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) ::close(fd);
        fd = inner;
    }
    ASSERT_GE(fd, 0) << "the tree is on the host";
    int file = ::openat(fd, "BOTTOM.TXT", O_RDONLY);
    ::close(fd);
    ASSERT_GE(file, 0) << "and its bottom file";
    char bytes[16] = {};
    EXPECT_EQ(::read(file, bytes, sizeof bytes), 6);
    ::close(file);
    EXPECT_EQ(std::string(bytes), "bottom");
    fs::remove_all(deep);
}

// The one view folder under TMPDIR, or none.
fs::path onlyView(const fs::path& tmp) {
    fs::path found;
    for (const fs::directory_entry& entry : fs::directory_iterator(tmp))
        if (entry.path().filename().string().rfind("kolve-view-", 0) == 0) found = entry.path();
    return found;
}

// A launcher killed with SIGKILL while its tool ran leaves the view; the
// next launch carries it back (the file the tool made goes in, the one it
// deleted goes) instead of removing it, but not while anything the tool
// started still holds it.
TEST_F(DosBoxViewTest, AViewLeftByAKilledLauncherIsCarriedBackOnceNothingHoldsIt) {
    lay(onC("IMAGES"));
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    pid_t launcher = ::fork();
    if (launcher == 0) {
        ::close(release[1]);
        DosBoxView view("C:\\TOOLS\\XF.COM", "C:\\IMAGES");
        const fs::path images = viewOfC(view.driveMap()) / "IMAGES";
        perform(images, {DosCall::Create, "SAVED.DAT", "saved"});
        perform(images, {DosCall::Delete, "DOC.TXT", ""});
        orphanTheToolAndDie(release[0]);
    }
    ::close(release[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(launcher, &status, 0), launcher);
    ASSERT_TRUE(WIFSIGNALED(status));
    const fs::path left = onlyView(tmp_);
    ASSERT_FALSE(left.empty());

    { DosBoxView next("C:\\TOOLS\\XF.COM", "C:\\IMAGES"); }
    EXPECT_EQ(onlyView(tmp_), left) << "still held: left as it is";
    EXPECT_EQ(readFile(left / "C/IMAGES/SAVED.DAT"), "saved");
    EXPECT_FALSE(fs::exists(onC("IMAGES/SAVED.DAT")));
    EXPECT_TRUE(fs::exists(onC("IMAGES/DOC.TXT")));

    ::close(release[1]);
    // The orphan is no child of the test's: its end shows as the lock
    // coming free.
    for (int tries = 0; tries < 500; ++tries) {
        int fd = ::open((left / "use").c_str(), O_RDWR);
        bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) ::close(fd);
        if (free) break;
        ::usleep(10000);
    }
    std::vector<KeptWrite> kept;
    {
        DosBoxView next("C:\\TOOLS\\XF.COM", "C:\\IMAGES");
        kept = next.leftoverWrites();
    }
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(readFile(onC("IMAGES/SAVED.DAT")), "saved");
    EXPECT_FALSE(fs::exists(onC("IMAGES/DOC.TXT")));
    EXPECT_TRUE(nothingLeftIn(tmp_));
}

// A view whose launcher still runs is never touched by another launch.
TEST_F(DosBoxViewTest, AViewInUseIsLeftToItsLauncher) {
    lay(onC("IMAGES"));
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);
    DosBoxView first("C:\\TOOLS\\XF.COM", "C:\\IMAGES");
    const fs::path images = viewOfC(first.driveMap()) / "IMAGES";
    ASSERT_TRUE(perform(images, {DosCall::Create, "FIRST.DAT", "first"}));
    { DosBoxView second("C:\\TOOLS\\XF.COM", "C:\\IMAGES"); }
    EXPECT_EQ(readFile(images / "FIRST.DAT"), "first");
    EXPECT_FALSE(fs::exists(onC("IMAGES/FIRST.DAT")));
    EXPECT_TRUE(first.finish().empty());
    EXPECT_EQ(readFile(onC("IMAGES/FIRST.DAT")), "first");
}

// A save by "write new, delete old, rename new to old" gives the image a new
// file; the drive that held the old one keeps the new one mounted.
TEST_F(DosBoxViewTest, AnImageSavedByRenameStaysMounted) {
    lay(onC("IMAGES"));
    ASSERT_EQ(changeDirectory("C:\\IMAGES"), 0);
    holdPath(1, "C:\\IMAGES\\FILES.ATR");
    {
        DosBoxView view("C:\\TOOLS\\XF.COM", "C:\\IMAGES");
        const fs::path images = viewOfC(view.driveMap()) / "IMAGES";
        EXPECT_TRUE(perform(images, {DosCall::Create, "FILES.TMP", "saved"}));
        EXPECT_TRUE(perform(images, {DosCall::Delete, "FILES.ATR", ""}));
        EXPECT_TRUE(perform(images, {DosCall::Rename, "FILES.TMP", "FILES.ATR"}));
    }
    EXPECT_EQ(readFile(onC("IMAGES/FILES.ATR")), "saved");
    std::vector<dosworld::HeldEntry> held = dosworld::heldEntries();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].hostPath, onC("IMAGES/FILES.ATR").string()) << "still held, not gone";
}

}  // namespace
