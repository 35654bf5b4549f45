#pragma once
// Every writer of KOLVE.CFG and KOLVE.DAT, and the interpreter's COPY, with
// the file each writes and its bytes before, for the fault tables.

#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/launcher_state.h"
#include "database/database.h"
#include "platform/dos/dos.h"
#include "tests/database/database_fixture.h"

// Exactly one 4 KiB page: the GAMES.ATR record, 24 more and a line of 118
// characters. An append then needs a new page of the file system.
inline std::string pageOfDatabase() {
    std::string bytes = header() + record("GAMES.ATR", "OLD COMMENT");
    for (int i = 0; i < 24; ++i) bytes += record("FILL" + std::to_string(i) + ".ATR", "FILL");
    bytes += std::string(118, 'X') + "\r";
    return bytes;
}

inline std::string replaced(std::string bytes, const std::string& from, const std::string& to) {
    bytes.replace(bytes.find(from), from.size(), to);
    return bytes;
}

inline const std::string OldConfig = "KOLVE Version 1.06\r\nOLD SETTINGS\r\n";
inline const std::string OldTarget = "THE OLD TARGET IMAGE";
inline const std::string Source = "THE NEW SOURCE IMAGE";

struct Writer {
    const char* name;
    const char* file;    // on C:
    std::string before;  // its bytes before the write
    std::function<void(KolveTest&)> write;
};

// Every writer, with the file it writes.
inline std::vector<Writer> writers() {
    return {
        {"saveConfiguration", "KOLVE.CFG", OldConfig,
         [](KolveTest&) { saveConfiguration("C:\\KOLVE.CFG"); }},
        {"createDatabase", "KOLVE.DAT", pageOfDatabase(), [](KolveTest&) { createDatabase(); }},
        {"editComment rewrite", "KOLVE.DAT", pageOfDatabase(),
         [](KolveTest&) {
             state.selectedName = "GAMES.ATR";
             editComment();
         }},
        {"editComment append", "KOLVE.DAT", pageOfDatabase(),
         [](KolveTest&) {
             state.selectedName = "NEW.ATR";
             editComment();
         }},
        {"COPY", "TARGET.ATR", OldTarget,
         [](KolveTest&) { runCommandInterpreter("/C COPY C:\\SOURCE.ATR C:\\TARGET.ATR"); }},
    };
}
