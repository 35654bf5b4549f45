#pragma once
// The in-process test bench: a fresh LauncherState, a memory console with a
// key script, and a temporary DOS world whose drive C: is a host folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/console/memory_console.h"
#include "tests/support/scoped_variable.h"

// What a test sees when the program ends (Q, a runtime error).
struct ProgramEnded {
    int exitCode;
    std::string report;  // "Runtime error 002 at 0001:0000.\n", or empty
};

class KolveTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Maps C: (and any further drives by mapDrives) to host folders under
    // root() and makes C:\ current. Called by SetUp with just C:.
    void mapDrives(std::string_view extraEntries = {});

    std::filesystem::path root() const { return root_; }
    // The host folder of drive C:.
    std::filesystem::path driveC() const { return root_ / "C"; }
    // A host path under drive C:, written with '/' ("ATARI/KOLVE.CFG").
    std::filesystem::path onC(std::string_view relative) const { return driveC() / relative; }

    void writeFile(const std::filesystem::path& path, std::string_view bytes);
    std::string readFile(const std::filesystem::path& path);
    void makeDirectory(const std::filesystem::path& path);

    MemoryConsole& console() { return *console_; }
    // The terminal is this many columns wide from now on, as if it had
    // started so.
    void useScreenWidth(int columns);
    void type(std::string_view text) { console_->type(text); }
    void press(unsigned char scan) { console_->press(scan); }

    // The characters of `length` cells from column, row.
    std::string screenText(int column, int row, int length) const;
    // A whole row, trailing blanks kept.
    std::string screenRow(int row) const { return screenText(1, row, 80); }
    const Cell& cell(int column, int row) const { return screenModel().at(column, row); }

    // Expects the picture on the screen from column, row, row by row: the
    // text (UTF-8, as in core/picture.h) and the colour letters of every
    // cell. With restBlank the cells right of each row hold blanks too.
    void expectPicture(int column, int row, std::span<const std::string_view> text,
                       std::span<const std::string_view> colours, bool restBlank = false);

  private:
    std::filesystem::path root_;
    ScopedVariable tmpdir_{"TMPDIR"};
    MemoryConsole* console_ = nullptr;
};

// Expects `text` at column, row, every cell in these colours.
#define EXPECT_CELLS(column, row, text, foreground, background)                                 \
    do {                                                                                        \
        const std::string expected__{(text)};                                                   \
        EXPECT_EQ(screenText((column), (row), static_cast<int>(expected__.size())), expected__) \
            << "at column " << (column) << ", row " << (row);                                   \
        for (int i__ = 0; i__ < static_cast<int>(expected__.size()); ++i__) {                   \
            EXPECT_EQ(cell((column) + i__, (row)).fg, (foreground))                             \
                << "colour at column " << (column) + i__ << ", row " << (row);                  \
            EXPECT_EQ(cell((column) + i__, (row)).bg, (background))                             \
                << "background at column " << (column) + i__ << ", row " << (row);              \
        }                                                                                       \
    } while (0)
