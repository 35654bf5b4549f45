#pragma once
// KOLVE.DAT fixtures written byte for byte on drive C:, and the pieces they
// are made of, spelt out here rather than taken from the program.

#include <string>
#include <string_view>

#include "core/launcher_state.h"
#include "tests/support/kolve_test.h"

// "KOLVE Database File", 131 full stops, CR LF: 152 bytes.
inline std::string header() {
    std::string line = "KOLVE Database File";
    line.append(131, '.');
    return line + "\r\n";
}

// A record as the program writes it: name in columns 1-12, comment from
// column 19, blank-padded to 152 characters, then `end` (a lone CR).
inline std::string record(std::string_view name, std::string_view comment,
                          std::string_view end = "\r") {
    std::string line(name);
    line.resize(18, ' ');
    line += comment;
    line.resize(152, ' ');
    return line + std::string(end);
}

// A comment as the panel holds it: padded with blanks to 132 characters.
inline std::string comment132(std::string_view text) {
    std::string padded(text);
    padded.resize(132, ' ');
    return padded;
}

class DatabaseTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        state.homeDirectory = "C:\\";
        state.databasePath = "C:\\KOLVE.DAT";
    }

    std::filesystem::path databaseFile() const { return onC("KOLVE.DAT"); }
    void writeDatabase(std::string_view bytes) { writeFile(databaseFile(), bytes); }
    std::string readDatabase() { return readFile(databaseFile()); }
};
