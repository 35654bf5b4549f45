#pragma once
// What every fuzz target shares: a temporary DOS world made once (drive C:
// is a fresh host folder, C:\ current), a memory console, and program ends
// turned into an exception so that a runtime error is an ordinary outcome.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "platform/console/memory_console.h"

struct FuzzEnded {
    int exitCode;
};

// The world, made on first use; the launcher state and the screen are reset.
MemoryConsole& resetFuzzWorld();
// The same, with the ordinary files of drive C:'s root in memory (empty at
// each call), so that an input never reaches the disk. `names` get an empty
// entry on disk as well, for a directory search to find.
MemoryConsole& resetFuzzWorldInMemory(std::initializer_list<std::string_view> names);
// Only the files: for a target that needs neither the screen nor the
// launcher state.
void holdFilesInMemory(std::initializer_list<std::string_view> names);
std::filesystem::path fuzzDriveC();
void writeHostFile(const std::filesystem::path& path, std::string_view bytes);

// Runs one step that may end the program or run out of scripted keys.
template <typename Step>
void runGuarded(Step step) {
    try {
        step();
    } catch (const FuzzEnded&) {
    } catch (const KeyScriptEnded&) {
    }
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}
