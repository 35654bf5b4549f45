#pragma once
// A console backend in memory: keys come from a script, the screen is read
// back from the model. For tests and fuzzing.

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console_backend.h"

// Thrown when a test's key script runs out while the program still waits
// for a key: the test forgot a key, or the program read one too many.
struct KeyScriptEnded : std::runtime_error {
    KeyScriptEnded() : std::runtime_error("the key script ran out") {}
};

class MemoryConsole : public ConsoleBackend {
  public:
    std::deque<int> keys;              // DOS key bytes still to be read
    bool endOfInputWhenEmpty = false;  // give -1 (terminal gone) instead of throwing
    int reads = 0;
    int bells = 0;
    int leaves = 0;
    int resumes = 0;
    int width = ScreenColumns;  // the terminal's, as columns() tells it
    std::deque<int> widths;     // what each ScreenResized in `keys` makes it

    int readByte(const ScreenModel&) override {
        if (keys.empty()) {
            if (endOfInputWhenEmpty) return -1;
            throw KeyScriptEnded();
        }
        int byte = keys.front();
        keys.pop_front();
        if (byte == ScreenResized) {
            width = widths.front();
            widths.pop_front();
            return byte;
        }
        ++reads;
        return byte;
    }
    int columns() const override { return width; }
    void bell() override { ++bells; }
    // Every screen shown between key waits, as it was then.
    std::vector<ScreenModel> presented;
    void present(const ScreenModel& screen) override { presented.push_back(screen); }
    void leave(const ScreenModel&) override { ++leaves; }
    void resume(const ScreenModel&) override { ++resumes; }

    // Ordinary keys: every byte of the text is one key.
    void type(std::string_view text) {
        for (unsigned char c : text) keys.push_back(c);
    }
    // An extended key: 0, then its code.
    void press(unsigned char scan) {
        keys.push_back(0);
        keys.push_back(scan);
    }
    // The window made this many columns wide between two keys.
    void resizeTo(int columns) {
        keys.push_back(ScreenResized);
        widths.push_back(columns);
    }
};
