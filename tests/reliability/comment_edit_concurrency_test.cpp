// Two launchers on one home directory, storing comments at the same moment:
// each is a child process running the C key's store over the same KOLVE.DAT.
#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "core/launcher_state.h"
#include "database/database.h"
#include "database/record.h"
#include "tests/support/kolve_test.h"

namespace {

// Checks that two processes editing comments in one KOLVE.DAT neither lose a comment nor damage a
// record. Each child rewrites its own images and, in step with the other, the shared ones; the
// parent waits for both, then cuts the file into records and compares each with the last comment
// stored. Rounds must be a multiple of OwnImages and of SharedEvery, as the checks work out the
// last round of each image from them.
constexpr int Rounds = 1000;
constexpr int OwnImages = 100;   // each launcher's own images, rewritten in turn
constexpr int SharedEvery = 10;  // rounds that share one new image of both
constexpr int SharedImages = Rounds / SharedEvery;

std::string header() {
    std::string line(HeaderTitle);
    line.resize(HeaderLength, HeaderFill);
    return line + "\r\n";
}

// Round 907 of launcher A gives "A R0907". The launcher and round in the text let the checks tell
// whose store, and which one, a record holds.
std::string roundComment(char launcher, int round) {
    char text[16];
    std::snprintf(text, sizeof text, "%c R%04d", launcher, round);
    return text;
}

// The launcher's letter in front keeps the two sets apart: round 907 gives A7.ATR for one and
// B7.ATR for the other.
std::string ownImage(char launcher, int round) {
    return launcher + std::to_string(round % OwnImages) + ".ATR";
}

// Integer division groups the rounds: 40 to 49 all give S4.ATR.
std::string sharedImage(int round) {
    return "S" + std::to_string(round / SharedEvery) + ".ATR";
}

// A record as it must read: name, blanks to column 19, the comment, blanks
// to column 152, one CR.
std::string wholeRecord(const std::string& name, const std::string& comment) {
    std::string line = name;
    line.resize(CommentColumn, ' ');
    line += comment;
    line.resize(RecordLength, ' ');
    return line + '\r';
}

}  // namespace

class CommentEditConcurrencyTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        state.homeDirectory = "C:\\";
        state.databasePath = "C:\\KOLVE.DAT";
        // The file starts with its header alone, so the first store of each image has to add a
        // record and later ones must find it.
        writeFile(onC("KOLVE.DAT"), header());
    }

    void store(const std::string& name, const std::string& comment) {
        state.selectedName = name;
        state.selectedComment = NoComment;  // the field opens blank
        // The keys are queued before editComment runs, as it takes its input from them; the Escape
        // at the end closes the field.
        type(comment + "\x1B");
        editComment();
    }

    // One launcher. Both meet before each round, so that they reach each
    // new shared image together and race to store it.
    [[noreturn]] void runLauncher(char launcher, pthread_barrier_t* meet) {
        // The child leaves through _exit on each path, so it does not return into its copy of the
        // test runner. The exit status tells the parent how it went: 0 for all rounds done, 2 for
        // a program end, 4 for another exception.
        try {
            for (int round = 0; round < Rounds; ++round) {
                pthread_barrier_wait(meet);
                store(ownImage(launcher, round), roundComment(launcher, round));
                store(sharedImage(round), roundComment(launcher, round));
            }
        } catch (const ProgramEnded& end) {
            std::fprintf(stderr, "launcher %c ended: %s\n", launcher, end.report.c_str());
            _exit(2);
        } catch (...) {
            _exit(4);
        }
        _exit(0);
    }
};

TEST_F(CommentEditConcurrencyTest, TwoLaunchersLoseNoCommentAndTearNoRecord) {
    // The barrier must lie in shared memory: after fork, ordinary memory is a separate copy in
    // each child, and each would wait alone.
    void* shared = mmap(nullptr, sizeof(pthread_barrier_t), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* meet = static_cast<pthread_barrier_t*>(shared);
    pthread_barrierattr_t shareable;
    pthread_barrierattr_init(&shareable);
    // A barrier serves the threads of one process unless this attribute is set.
    pthread_barrierattr_setpshared(&shareable, PTHREAD_PROCESS_SHARED);
    ASSERT_EQ(pthread_barrier_init(meet, &shareable, 2), 0);
    pid_t launchers[2];
    const char names[2] = {'A', 'B'};
    for (int i = 0; i < 2; ++i) {
        launchers[i] = fork();
        ASSERT_GE(launchers[i], 0);
        // runLauncher does not return, so the first child never reaches the second fork.
        if (launchers[i] == 0) runLauncher(names[i], meet);
    }
    for (int i = 0; i < 2; ++i) {
        int status = 0;
        ASSERT_EQ(waitpid(launchers[i], &status, 0), launchers[i]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "launcher " << names[i] << " status " << status;
    }
    pthread_barrier_destroy(meet);
    munmap(shared, sizeof(pthread_barrier_t));

    const std::string file = readFile(onC("KOLVE.DAT"));
    ASSERT_GE(file.size(), header().size());
    EXPECT_EQ(file.substr(0, header().size()), header());
    // Each record is RecordLength characters and a CR. A remainder means a torn or partly written
    // one, and the slicing below would then be out of step.
    ASSERT_EQ((file.size() - header().size()) % (RecordLength + 1), 0u)
        << "a record of another length: " << file.size() << " bytes";

    std::map<std::string, std::string> records;  // name -> the whole record
    std::map<std::string, int> copies;
    for (std::size_t at = header().size(); at < file.size(); at += RecordLength + 1) {
        std::string line = file.substr(at, RecordLength + 1);
        std::string name = line.substr(0, line.find(' '));
        // A repeated name replaces the earlier record here, so copies is what reveals duplicates.
        records[name] = line;
        ++copies[name];
    }
    for (char launcher : names)
        for (int image = 0; image < OwnImages; ++image) {
            // The last round that wrote this image: for image 7 it is 1000 - 100 + 7 = 907, and
            // 907 % 100 is 7 again.
            const int last = Rounds - OwnImages + image;
            const std::string name = ownImage(launcher, last);
            SCOPED_TRACE(name);
            EXPECT_EQ(copies[name], 1);
            EXPECT_EQ(records[name], wholeRecord(name, roundComment(launcher, last)));
        }
    for (int image = 0; image < SharedImages; ++image) {
        // Image 4 was last stored in round 4 * 10 + 9 = 49. Either launcher may have written last,
        // but the barrier lets neither begin round 49 until both have finished 48, so no older
        // comment may remain.
        const int last = image * SharedEvery + SharedEvery - 1;
        const std::string name = sharedImage(last);
        SCOPED_TRACE(name);
        EXPECT_EQ(copies[name], 1) << "both appended a record for the same new image";
        EXPECT_TRUE(records[name] == wholeRecord(name, roundComment('A', last)) ||
                    records[name] == wholeRecord(name, roundComment('B', last)))
            << "not the whole last comment of either: " << records[name];
    }
    // The lookups above have added any missing name to the map, so a size other than 2 * 100 + 100
    // = 300 means names beyond the expected ones.
    EXPECT_EQ(records.size(), static_cast<std::size_t>(2 * OwnImages + SharedImages))
        << "records for names nobody stored";
}
