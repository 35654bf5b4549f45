#pragma once
// The browser's test bench: a catalogue set row by row, a database with
// given comments, and the drives of the start-up probe.

#include <string>
#include <utility>
#include <vector>

#include "browser/browser.h"
#include "core/launcher_state.h"
#include "tests/support/kolve_test.h"

class BrowserTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        state.driveLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        writeDatabase({});
    }

    // KOLVE.DAT on C:\ with one record per (name, comment). The comment is
    // also left in selectedComment, so that the panel shows it whether the
    // lookup reads the file or not.
    void writeDatabase(const std::vector<std::pair<std::string, std::string>>& records) {
        std::string bytes = "KOLVE Database File";
        bytes.resize(150, '.');
        bytes += "\r\n";
        for (const auto& [name, comment] : records) {
            std::string record = name;
            record.resize(18, ' ');
            record += comment;
            record.resize(152, ' ');
            bytes += record + "\r";
            state.selectedComment = comment;
        }
        writeFile(onC("KOLVE.DAT"), bytes);
        state.databasePath = "C:\\KOLVE.DAT";
    }

    // Catalogue rows 1 to n as given; the window at its start.
    void setRows(const std::vector<CatalogueEntry>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) state.catalogue[i + 1] = rows[i];
        state.entryCount = static_cast<std::int32_t>(rows.size());
        state.listTop = 0;
        state.listCursor = 1;
    }

    // n directory rows D1 to Dn: moving over them looks nothing up.
    void setDirectoryRows(int n) {
        std::vector<CatalogueEntry> rows;
        for (int i = 1; i <= n; ++i)
            rows.push_back(row(("D" + std::to_string(i)).c_str(), Directory));
        setRows(rows);
    }

    static CatalogueEntry row(const char* name, EntryKind kind, std::int32_t size = 0) {
        CatalogueEntry entry;
        entry.name = name;
        entry.kind = kind;
        entry.size = size;
        return entry;
    }

    void setDrives(std::initializer_list<char> letters) {
        state.driveExists.fill(0);
        for (char letter : letters) state.driveExists[letter - 'A' + 1] = 1;
    }
};
