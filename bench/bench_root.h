#pragma once
// The benchmark program's own temporary folder, made at its first use and
// removed when the program ends.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path benchRoot() {
    static std::filesystem::path root;
    if (root.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kolve-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        std::atexit([] { std::filesystem::remove_all(root); });
    }
    return root;
}
