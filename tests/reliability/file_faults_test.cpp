// Real faults under every writer of KOLVE.CFG and KOLVE.DAT and the
// interpreter's COPY: a read-only file, a save into /dev/full, a full file
// system. Each writer runs in a child with a time bound; the bytes on disk
// are compared before and after.
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/launcher_state.h"
#include "database/database.h"
#include "platform/dos/dos.h"
#include "tests/database/database_fixture.h"
#include "tests/reliability/bounded_run.h"
#include "tests/reliability/writers.h"

namespace fs = std::filesystem;

namespace {

struct Expected {
    const char* writer;
    Outcome::Kind kind;
    int exitCode;
    const char* report;   // Ended
    const char* message;  // COPY: the line it says
    std::string after;    // empty: the bytes as before
};

Expected ends(const char* writer, int code, const char* report) {
    return {writer, Outcome::Ended, code, report, nullptr, {}};
}
Expected says(const char* writer, const char* message) {
    return {writer, Outcome::Returned, 0, nullptr, message, {}};
}
Expected stores(const char* writer, std::string after) {
    return {writer, Outcome::Returned, 0, nullptr, nullptr, std::move(after)};
}

}  // namespace

class FileFaultTest : public DatabaseTest {
  protected:
    void TearDown() override {
        if (mounted_) umount2(driveC().c_str(), MNT_DETACH);
        DatabaseTest::TearDown();
    }

    // Writes every writer's file and the copy's source as they stand before.
    void writeFiles() {
        for (const Writer& w : writers()) writeFile(onC(w.file), w.before);
        writeFile(onC("SOURCE.ATR"), Source);
    }

    // Runs each writer against its expectation; `fileAfter` reads what a
    // writer's file holds afterwards, `restore` puts the fault back for the
    // next writer.
    void check(const std::vector<Expected>& table,
               const std::function<std::string(const Writer&)>& fileAfter,
               const std::function<void()>& restore) {
        for (const Writer& w : writers()) {
            const Expected* e = nullptr;
            for (const Expected& row : table)
                if (std::string(row.writer) == w.name) e = &row;
            ASSERT_NE(e, nullptr) << w.name;
            SCOPED_TRACE(w.name);
            const std::string before = fileAfter(w);
            type("NEW\x1B");  // the comment field's keys
            Outcome outcome = runBounded([&] { w.write(*this); }, e->kind == Outcome::Hung ? 1 : 5);
            console().keys.clear();
            EXPECT_EQ(kindName(outcome.kind), std::string(kindName(e->kind)));
            if (e->kind == Outcome::Ended) {
                EXPECT_EQ(outcome.exitCode, e->exitCode);
                EXPECT_EQ(outcome.report, e->report);
            }
            if (e->message) {
                EXPECT_NE(outcome.screen.find(e->message), std::string::npos) << outcome.screen;
            }
            EXPECT_EQ(fileAfter(w), e->after.empty() ? before : e->after);
            for (const auto& entry : fs::directory_iterator(driveC()))
                EXPECT_NE(entry.path().filename().string()[0], '.')
                    << "left behind: " << entry.path();
            restore();
        }
    }

    // Mounts a small file system of its own over drive C:; false where the
    // sandbox does not allow it.
    bool mountSmallFileSystem() {
        if (mount("tmpfs", driveC().c_str(), "tmpfs", 0, "size=64k") != 0) return false;
        mounted_ = true;
        return true;
    }

    // Takes the file system's last free block.
    void fill() {
        std::ofstream filler(onC("FILLER"), std::ios::binary);
        std::string block(4096, 'F');
        while (filler.write(block.data(), block.size())) filler.flush();
    }

    std::string bytesOf(const Writer& w) { return readFile(onC(w.file)); }

  private:
    bool mounted_ = false;
};

TEST_F(FileFaultTest, ReadOnlyFilesAreRefusedWithNothingWritten) {
    auto readOnly = [this] {
        for (const Writer& w : writers())
            if (fs::exists(onC(w.file))) chmod(onC(w.file).c_str(), 0644);
        writeFiles();
        for (const Writer& w : writers()) chmod(onC(w.file).c_str(), 0444);
    };
    readOnly();
    auto bytesAndMode = [this](const Writer& w) {
        struct stat st;
        stat(onC(w.file).c_str(), &st);
        return bytesOf(w) + "|mode " + std::to_string(st.st_mode & 0777);
    };
    // Refused at the opening, before any byte is written: the lock of the
    // comment store needs only read access.
    check({ends("saveConfiguration", 5, "Runtime error 005 at 0002:0000.\n"),
           ends("createDatabase", 5, "Runtime error 005 at 0002:0000.\n"),
           ends("editComment rewrite", 5, "Runtime error 005 at 0009:0000.\n"),
           ends("editComment append", 5, "Runtime error 005 at 0009:0000.\n"),
           says("COPY", "Access denied")},
          bytesAndMode, readOnly);
}

TEST_F(FileFaultTest, ASaveOntoADeviceIsRefusedAndKeepsTheLink) {
    auto linkAll = [this] {
        writeFile(onC("SOURCE.ATR"), Source);
        for (const Writer& w : writers()) {
            fs::remove(onC(w.file));
            fs::create_symlink("/dev/full", onC(w.file));
        }
    };
    linkAll();
    auto link = [this](const Writer& w) {
        std::error_code error;
        return fs::read_symlink(onC(w.file), error).string();
    };
    // A device is no file to save into: the creation refuses it before any
    // write, so the link stays. The comment store refuses to read one,
    // which would never end.
    check({ends("saveConfiguration", 5, "Runtime error 005 at 0002:0000.\n"),
           ends("createDatabase", 5, "Runtime error 005 at 0002:0000.\n"),
           ends("editComment rewrite", 5, "Runtime error 005 at 0001:0000.\n"),
           ends("editComment append", 5, "Runtime error 005 at 0001:0000.\n"),
           says("COPY", "File creation error")},
          link, linkAll);
}

// Something at the name that is no ordinary file: every writer ends with
// the refusal at once, without waiting for a reader of a pipe, and the
// thing stays where it is, of its kind.
TEST_F(FileFaultTest, WhatIsNoOrdinaryFileIsRefusedAtOnceAndKept) {
    struct Kind {
        const char* name;
        std::function<void(const fs::path&)> make;
        fs::file_type type;
        const char* copied = "File creation error";  // what COPY onto it says
    };
    const Kind kinds[] = {
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); },
         fs::file_type::fifo},
        {"a socket",
         [](const fs::path& p) {
             int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(p.string().size(), sizeof address.sun_path);
             std::strcpy(address.sun_path, p.c_str());
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             close(fd);
         },
         fs::file_type::socket},
        // COPY puts the file into a directory, as DOS does.
        {"a directory", [](const fs::path& p) { fs::create_directory(p); },
         fs::file_type::directory, "1 file(s) copied"},
        {"a link to /dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
         fs::file_type::symlink},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto makeAll = [&] {
            writeFile(onC("SOURCE.ATR"), Source);
            for (const Writer& w : writers()) {
                fs::remove_all(onC(w.file));
                kind.make(onC(w.file));
            }
        };
        makeAll();
        auto typeOf = [this](const Writer& w) {
            return std::to_string(static_cast<int>(fs::symlink_status(onC(w.file)).type()));
        };
        ASSERT_EQ(typeOf(writers()[0]), std::to_string(static_cast<int>(kind.type)));
        // The store's lock and reader come first and refuse to read it.
        check({ends("saveConfiguration", 5, "Runtime error 005 at 0002:0000.\n"),
               ends("createDatabase", 5, "Runtime error 005 at 0002:0000.\n"),
               ends("editComment rewrite", 5, "Runtime error 005 at 0001:0000.\n"),
               ends("editComment append", 5, "Runtime error 005 at 0001:0000.\n"),
               says("COPY", kind.copied)},
              typeOf, makeAll);
    }
}

TEST_F(FileFaultTest, AFullFileSystemEndsEveryWriteThatNeedsSpace) {
    if (!mountSmallFileSystem()) GTEST_SKIP() << "no file system of our own can be mounted here";
    writeFiles();
    fill();
    // The rewrite in place needs no new space and succeeds; every other
    // write ends with 101 and leaves the file as it was.
    check(
        {ends("saveConfiguration", 101, "Runtime error 101 at 0004:0000.\n"),
         ends("createDatabase", 101, "Runtime error 101 at 0004:0000.\n"),
         stores("editComment rewrite",
                replaced(pageOfDatabase(), record("GAMES.ATR", "OLD COMMENT"),
                         record("GAMES.ATR", "NEW"))),
         ends("editComment append", 101, "Runtime error 101 at 0004:0000.\n"),
         says("COPY", "Insufficient disk space")},
        [this](const Writer& w) { return bytesOf(w); }, [this] { writeFiles(); });
}
