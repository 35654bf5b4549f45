#pragma once
// The command line: KOLVE itself takes none; --help and --version answer and
// end before anything of the DOS world is touched.

#include <optional>

// Answers --help or --version on standard output and gives the exit status
// (0, or 1 when the answer cannot be written); any other argument is a usage
// error on standard error with status 2. No arguments: nothing, and the
// launcher runs.
std::optional<int> answerArguments(int argc, const char* const* argv);
