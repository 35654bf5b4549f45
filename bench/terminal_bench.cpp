// What the terminal costs on the wire: the bytes sent when the program waits
// for a key after a full redraw that changed nothing, after a one-cell
// change, and for handing the terminal over and taking it back. The backend
// writes into a file whose growth is counted; keys come through a pipe.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/terminal/terminal_backend.h"

namespace {

struct Wire {
    FILE* output = nullptr;
    FILE* input = nullptr;
    int keyPipe = -1;
    std::unique_ptr<ConsoleBackend> backend;

    Wire() {
        // The size of the screen when the output is no terminal.
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        int fds[2];
        if (pipe(fds) != 0) std::abort();
        keyPipe = fds[1];
        input = fdopen(fds[0], "r");
        output = std::tmpfile();
        backend = makeTerminalBackend(input, output, "xterm-256color");
        if (!backend) std::abort();
    }

    long sent() const {
        struct stat info;
        std::fflush(output);
        return fstat(fileno(output), &info) == 0 ? static_cast<long>(info.st_size) : 0;
    }

    // One key wait: the screen is brought up to date, then a key is read.
    void waitForKey(const ScreenModel& screen) {
        if (write(keyPipe, "x", 1) != 1) std::abort();
        backend->readByte(screen);
    }
};

Wire& wire() {
    static Wire w;
    return w;
}

// A busy picture: every row framed, text in several colours, a blue row.
ScreenModel mainScreenLike() {
    ScreenModel screen;
    for (int r = 1; r <= ScreenRows; ++r)
        for (int c = 1; c <= ScreenColumns; ++c) {
            Cell& cell = screen.at(c, r);
            bool frame = c == 1 || c == ScreenColumns || r == 1 || r == ScreenRows;
            cell.ch = frame ? 0xCD : static_cast<unsigned char>('A' + (r * 7 + c) % 26);
            cell.fg = static_cast<std::uint8_t>(frame ? Yellow : (c / 10) % 16);
            cell.bg = r == 12 ? Blue : Black;
        }
    screen.cursorShape = CursorHidden;
    return screen;
}

void BM_FullRedrawUnchanged(benchmark::State& state) {
    Wire& w = wire();
    ScreenModel screen = mainScreenLike();
    w.waitForKey(screen);
    long before = w.sent();
    for (auto _ : state) {
        ScreenModel redrawn = mainScreenLike();  // every cell drawn again, alike
        w.waitForKey(redrawn);
    }
    state.counters["bytes_per_redraw"] = benchmark::Counter(static_cast<double>(w.sent() - before),
                                                            benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRedrawUnchanged);

void BM_OneCellChange(benchmark::State& state) {
    Wire& w = wire();
    ScreenModel screen = mainScreenLike();
    w.waitForKey(screen);
    long before = w.sent();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        screen.at(40, 12).ch = flip ? '*' : ' ';
        w.waitForKey(screen);
    }
    state.counters["bytes_per_change"] = benchmark::Counter(static_cast<double>(w.sent() - before),
                                                            benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneCellChange);

// A tool run: the picture is left on the normal screen, then drawn whole
// again when the launcher takes the terminal back.
void BM_HandOverAndBack(benchmark::State& state) {
    Wire& w = wire();
    ScreenModel screen = mainScreenLike();
    w.waitForKey(screen);
    long before = w.sent();
    for (auto _ : state) {
        w.backend->leave(screen);
        w.backend->resume(screen);
    }
    state.counters["bytes_per_handover"] = benchmark::Counter(
        static_cast<double>(w.sent() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HandOverAndBack);

}  // namespace

BENCHMARK_MAIN();
