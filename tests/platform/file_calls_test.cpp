// The memory folder of the fuzz targets: the file layer must do the same
// over memory as over the disk, or a target would fuzz something else.
#include "platform/dos/file_calls.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/support/kolve_test.h"

namespace {

// A creation, an append, a rewrite in place and the reads of it all; what
// the reads saw, then the file's bytes.
std::string workOn(const char* path, std::size_t readLimit,
                   const std::function<std::string()>& bytes) {
    TextFile f;
    textCreate(f, path);
    textWrite(f, "first line");
    textWriteLineEnd(f);
    textWriteNumber(f, -42);
    textWriteLineEnd(f);
    textClose(f);
    textOpenAppend(f, path);
    textWrite(f, std::string(300, 'a') + "\rGAME.ATR  comment\r");
    textClose(f);
    ByteFile b;
    byteOpenReadWrite(b, path);
    std::string seen = std::to_string(byteSize(b)) + "|";
    byteSeek(b, 2);
    byteWrite(b, 'R');
    byteClose(b);
    if (readLimit > 0) setMemoryReadLimit(readLimit);
    textOpenRead(f, path);
    seen += std::string(textRead(f, 255)) + "|";
    textSkipLine(f);
    seen += std::to_string(textReadInteger(f)) + "|";
    seen += std::string(textFindLine(f, "GAME", 152)) + "|";
    seen += std::to_string(textPosition(f)) + (textEof(f) ? "|end|" : "|more|");
    textClose(f);
    return seen + bytes();
}

}  // namespace

class FileCallsTest : public KolveTest {
  protected:
    void TearDown() override {
        leaveMemoryFolder();
        KolveTest::TearDown();
    }
};

TEST_F(FileCallsTest, TheMemoryFolderDoesWhatTheDiskDoes) {
    const std::string onDisk =
        workOn("C:\\KOLVE.DAT", 0, [this] { return readFile(onC("KOLVE.DAT")); });
    ASSERT_EQ(onDisk.substr(0, onDisk.find("|more|")), "336|fiRst line|-42|GAME.ATR  comment|335");

    makeDirectory(onC("MEM"));
    useMemoryFolder(onC("MEM").string());
    for (std::size_t limit : {0, 1, 7, 64}) {
        SCOPED_TRACE(limit);
        clearMemoryFiles();
        setMemoryReadLimit(0);
        const std::string inMemory = workOn("C:\\MEM\\KOLVE.DAT", limit, [] {
            std::string bytes;
            EXPECT_TRUE(memoryFile("KOLVE.DAT", bytes));
            return bytes;
        });
        EXPECT_EQ(inMemory, onDisk);
    }
    // Nothing reached the disk, not even a temporary file.
    EXPECT_TRUE(std::filesystem::is_empty(onC("MEM")));
}
