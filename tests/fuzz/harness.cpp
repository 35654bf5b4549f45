/*
 * Builds the temporary DOS world on first need and puts its shared state back on each reset. The
 * reset and the memory files both make the world when root is still empty, so either may come
 * first; root and console then last for the whole process. Asking for drive C: before that aborts.
 * A program end reaches the caller as FuzzEnded.
 */
#include "tests/fuzz/harness.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/launcher_state.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_calls.h"

namespace {

std::filesystem::path root;
MemoryConsole* console = nullptr;

[[noreturn]] void throwEnded(int exitCode, const std::string&) {
    throw FuzzEnded{exitCode};
}

void removeWorld() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

void makeWorld() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kolve-fuzz-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so root can be taken from the pattern
    // only afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    std::filesystem::create_directories(root / "C");
    std::atexit(removeWorld);
    std::string error;
    if (!initDosWorld("C=" + (root / "C").string(), (root / "C").string(), error)) std::abort();
    setProgramEndHandler(throwEnded);
}

}  // namespace

MemoryConsole& resetFuzzWorld() {
    if (root.empty()) makeWorld();
    state = LauncherState{};
    initConsole();
    // One console for every input, its keys and counts emptied.
    if (!console) {
        // The backend takes ownership; the raw pointer kept here lets later inputs reuse the
        // console and holds only while that backend is installed.
        auto memory = std::make_unique<MemoryConsole>();
        console = memory.get();
        setConsoleBackend(std::move(memory));
    }
    *console = MemoryConsole{};
    if (currentDrive() != 3 || currentDirectory() != "C:\\") changeDirectory("C:\\");
    return *console;
}

void holdFilesInMemory(std::initializer_list<std::string_view> names) {
    static bool inMemory = false;
    // The names count at the first call only; later calls just empty the files and lift the read
    // limit.
    if (!inMemory) {
        if (root.empty()) makeWorld();
        for (std::string_view name : names) writeHostFile(root / "C" / name, "");
        useMemoryFolder((root / "C").string());
        inMemory = true;
    }
    clearMemoryFiles();
    setMemoryReadLimit(0);
}

MemoryConsole& resetFuzzWorldInMemory(std::initializer_list<std::string_view> names) {
    holdFilesInMemory(names);
    return resetFuzzWorld();
}

std::filesystem::path fuzzDriveC() {
    // Before the world exists its root is empty, and the drive would be a
    // path relative to wherever the target runs.
    if (root.empty()) std::abort();
    return root / "C";
}

void writeHostFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
