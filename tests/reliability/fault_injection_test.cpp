// Each writer of KOLVE.CFG and KOLVE.DAT, and COPY, with one of its file
// calls made to fail: every open, read, write, rename and close it makes,
// in turn. Each failure ends with the numbered report (COPY says its
// message) and leaves the file as it was, or, where the bytes had already
// reached the file when the call failed, with them written.
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/fault_hook.h"
#include "tests/reliability/bounded_run.h"
#include "tests/reliability/writers.h"

namespace {

// The errno each kind of call fails with.
int errorFor(FaultPoint point) {
    switch (point) {
        case FaultPoint::Open:
            return EACCES;
        case FaultPoint::Read:
            return EIO;
        case FaultPoint::Write:
            return ENOSPC;
        case FaultPoint::Rename:
            return EIO;
        case FaultPoint::Close:
        case FaultPoint::ListEntry:
            return EIO;
    }
    return EIO;
}

char letterOf(FaultPoint point) {
    return "ORWNC"[static_cast<int>(point)];
}

// The child's hook: fails call number failAt of failPoint; records every
// call in the order made.
FaultPoint failPoint = FaultPoint::Open;
int failAt = 0;
std::map<FaultPoint, int> seen;
std::string calls;

int failChosenCall(FaultPoint point) {
    if (point == FaultPoint::ListEntry) return 0;  // the listings that paths pass through
    calls.push_back(letterOf(point));
    if (++seen[point] == failAt && point == failPoint) return errorFor(point);
    return 0;
}

enum Bytes { Kept, Written };

struct Row {
    const char* writer;
    const char* call;  // the letter of the kind and its number: "O2", "W1"
    int exitCode;      // 0: returns
    const char* said;  // the report, or COPY's message
    Bytes bytes;
};

// Open 5, read 101, write 101 (full), rename 101, close 101. A failed close
// of a file only read is no failure. The store's first read is its end
// test (0014), the next the read of a line (0005). Where a close fails after the bytes
// were sent, they stay: the write itself succeeded.
const Row rows[] = {
    {"saveConfiguration", "O1", 5, "Runtime error 005 at 0002:0000.\n", Kept},
    {"saveConfiguration", "W1", 101, "Runtime error 101 at 0004:0000.\n", Kept},
    {"saveConfiguration", "C1", 101, "Runtime error 101 at 0004:0000.\n", Kept},
    {"saveConfiguration", "N1", 101, "Runtime error 101 at 0004:0000.\n", Kept},

    {"createDatabase", "O1", 5, "Runtime error 005 at 0002:0000.\n", Kept},
    {"createDatabase", "W1", 101, "Runtime error 101 at 0004:0000.\n", Kept},
    {"createDatabase", "C1", 101, "Runtime error 101 at 0004:0000.\n", Kept},
    {"createDatabase", "N1", 101, "Runtime error 101 at 0004:0000.\n", Kept},

    // The lock's opening, the reader's, the one for writing.
    {"editComment rewrite", "O1", 5, "Runtime error 005 at 0001:0000.\n", Kept},
    {"editComment rewrite", "O2", 5, "Runtime error 005 at 0001:0000.\n", Kept},
    {"editComment rewrite", "O3", 5, "Runtime error 005 at 0009:0000.\n", Kept},
    {"editComment rewrite", "R1", 101, "Runtime error 101 at 0014:0000.\n", Kept},
    {"editComment rewrite", "W1", 101, "Runtime error 101 at 000D:0000.\n", Kept},
    {"editComment rewrite", "C1", 0, "", Written},
    {"editComment rewrite", "C2", 101, "Runtime error 101 at 000D:0000.\n", Written},

    {"editComment append", "O1", 5, "Runtime error 005 at 0001:0000.\n", Kept},
    {"editComment append", "O2", 5, "Runtime error 005 at 0001:0000.\n", Kept},
    {"editComment append", "O3", 5, "Runtime error 005 at 0009:0000.\n", Kept},
    {"editComment append", "O4", 5, "Runtime error 005 at 0003:0000.\n", Kept},
    {"editComment append", "R1", 101, "Runtime error 101 at 0014:0000.\n", Kept},
    {"editComment append", "R2", 101, "Runtime error 101 at 0005:0000.\n", Kept},
    {"editComment append", "W1", 101, "Runtime error 101 at 0004:0000.\n", Kept},
    {"editComment append", "C1", 101, "Runtime error 101 at 0004:0000.\n", Written},
    {"editComment append", "C2", 0, "", Written},
    {"editComment append", "C3", 101, "Runtime error 101 at 000D:0000.\n", Written},

    // The source, then the new file beside the target.
    {"COPY", "O1", 0, "Access denied", Kept},
    {"COPY", "O2", 0, "File creation error", Kept},
    {"COPY", "R1", 0, "Read fault", Kept},
    {"COPY", "R2", 0, "Read fault", Kept},
    {"COPY", "W1", 0, "Insufficient disk space", Kept},
    {"COPY", "C1", 0, "File creation error", Kept},
    {"COPY", "N1", 0, "File creation error", Kept},
};

FaultPoint pointOf(char letter) {
    return static_cast<FaultPoint>(std::string("ORWNC").find(letter));
}

}  // namespace

class FaultInjectionTest : public DatabaseTest {
  protected:
    void writeFiles() {
        for (const Writer& w : writers()) writeFile(onC(w.file), w.before);
        writeFile(onC("SOURCE.ATR"), Source);
    }

    // Runs the writer with call `call` failing ("" fails none); the calls
    // it made come back in the note.
    Outcome runFailing(const Writer& w, const std::string& call) {
        writeFiles();
        type("NEW\x1B");
        Outcome outcome = runBounded([&] {
            if (!call.empty()) {
                failPoint = pointOf(call[0]);
                failAt = std::stoi(call.substr(1));
            }
            setFaultHook(failChosenCall);
            try {
                w.write(*this);
            } catch (...) {
                setFaultHook(nullptr);
                childNote() = calls;
                throw;
            }
            setFaultHook(nullptr);
            childNote() = calls;
        });
        console().keys.clear();
        return outcome;
    }

    // What the writer's file holds after it ran unhindered.
    std::string writtenBytes(const Writer& w) {
        runFailing(w, "");
        return readFile(onC(w.file));
    }
};

TEST_F(FaultInjectionTest, EveryFailedCallEndsWithItsReportAndTheBytesAsTheyCanBe) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        // The calls the writer makes, numbered by kind.
        Outcome clean = runFailing(w, "");
        ASSERT_STREQ(kindName(clean.kind), "returned");
        std::vector<std::string> made;
        std::map<char, int> counts;
        for (char letter : clean.note) made.push_back(letter + std::to_string(++counts[letter]));
        const std::string written = writtenBytes(w);

        for (const std::string& call : made) {
            SCOPED_TRACE(call);
            const Row* row = nullptr;
            for (const Row& r : rows)
                if (w.name == std::string(r.writer) && call == r.call) row = &r;
            ASSERT_NE(row, nullptr) << "no row for this call; the calls made: " << clean.note;
            Outcome outcome = runFailing(w, call);
            if (row->exitCode != 0) {
                EXPECT_STREQ(kindName(outcome.kind), "ended");
                EXPECT_EQ(outcome.exitCode, row->exitCode);
                EXPECT_EQ(outcome.report, row->said);
            } else {
                EXPECT_STREQ(kindName(outcome.kind), "returned");
                if (*row->said) {
                    EXPECT_NE(outcome.screen.find(row->said), std::string::npos) << outcome.screen;
                }
            }
            EXPECT_EQ(readFile(onC(w.file)), row->bytes == Kept ? w.before : written);
            for (const auto& entry : std::filesystem::directory_iterator(driveC()))
                EXPECT_NE(entry.path().filename().string()[0], '.')
                    << "left behind: " << entry.path();
        }
        for (const Row& r : rows)
            if (w.name == std::string(r.writer)) {
                bool made_ = false;
                for (const std::string& call : made) made_ = made_ || call == r.call;
                EXPECT_TRUE(made_) << r.call << " is never made; the calls made: " << clean.note;
            }
    }
}
