// The private view against the host folder it stands for: the same DOS
// operations, done once straight on a copy of the host folder and once
// through the view the way DOSBox does them on a Linux host (it opens,
// creates, unlinks and renames the view's own entries, following a link only
// to open a file), must leave the same host folder once the view is carried
// back.

#include "platform/dosbox_view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dospath/dos_path.h"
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
        tmp_ = root() / "tmp";
        makeDirectory(tmp_);
        if (const char* old = std::getenv("TMPDIR")) oldTmpdir_ = old;
        ::setenv("TMPDIR", tmp_.c_str(), 1);
    }
    void TearDown() override {
        if (oldTmpdir_)
            ::setenv("TMPDIR", oldTmpdir_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        KolveTest::TearDown();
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

  private:
    std::optional<std::string> oldTmpdir_;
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

}  // namespace
