#pragma once
// The inside of a text file, shared by its reading and its writing half.

#include <unistd.h>

#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/file_calls.h"

// Bytes read from a file. They are not cleared first: every byte is read
// into before it is looked at, and a lookup opens the file on every key.
struct ReadBuffer {
    ReadBuffer() = default;
    explicit ReadBuffer(std::size_t n)
        : bytes(std::make_unique_for_overwrite<char[]>(n)), count(n) {}
    char* data() { return bytes.get(); }
    const char* data() const { return bytes.get(); }
    std::size_t size() const { return count; }
    char operator[](std::size_t i) const { return bytes[i]; }

  private:
    std::unique_ptr<char[]> bytes;
    std::size_t count = 0;
};

struct TextFileState {
    enum class Mode { Reading, Creating, Appending };
    Mode mode = Mode::Reading;
    int fd = -1;
    std::string dosPath;   // as the program named it
    std::string hostPath;  // the file itself
    // Creating: the new content goes here and is renamed over hostPath when
    // complete.
    std::string tempPath;

    // Reading: the window [start, end) of buffer holds the next bytes;
    // bufferOffset is the file offset of buffer[0] (below 0 when the window
    // starts further in). Once ended (the physical end or a 1Ah), nothing
    // more is read.
    ReadBuffer buffer;
    std::size_t start = 0;
    std::size_t end = 0;
    long long bufferOffset = 0;
    bool ended = false;

    // Writing: what has not reached the file yet, and how much has.
    std::string pending;
    long long written = 0;

    // Opened by a textTry operation: a failed write is kept here for
    // textTryClose instead of ending the program, and nothing more is
    // written.
    bool tolerant = false;
    int failure = 0;
    std::string failureWhy;

    ~TextFileState() {
        if (fd >= 0) filecall::close(fd);
        if (!tempPath.empty()) filecall::unlink(tempPath.c_str());
    }
};

// Ends the program with the "file not open" report when f is closed, or not
// open in this direction.
TextFileState& openedForReading(TextFile& f, const char* operation);
TextFileState& openedForWriting(TextFile& f, const char* operation);
