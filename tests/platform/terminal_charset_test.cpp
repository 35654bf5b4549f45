// What each cell byte becomes in the locale's character set, and how typed
// bytes read there: UTF-8, the C locale's ASCII, and Latin-1 (a locale made
// by the test, since few machines have one installed).
#include "platform/terminal/terminal_charset.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <clocale>
#include <cwchar>
#include <filesystem>
#include <string>

#include "tests/support/tmux_pane.h"

namespace {

// Checks the tables that chooseTerminalCharset builds for the locale named in LC_ALL: a glyph for
// each cell byte, and a character for typed bytes where input is single bytes. Each test picks a
// locale through in(), compares chosen entries with expectGlyphs and, outside UTF-8, sweeps the
// whole table with expectSingleBytesOnly. That sweep converts with the locale then in force in the
// C library, so it has to follow in() within the same test.
class TerminalCharsetTest : public ::testing::Test {
  protected:
    // The environment and the C locale belong to the whole process, so they are put back for the
    // tests that follow.
    void TearDown() override {
        unsetenv("LC_ALL");
        unsetenv("LOCPATH");
        std::setlocale(LC_CTYPE, "C");
        std::error_code ignored;
        if (!locales_.empty()) std::filesystem::remove_all(locales_, ignored);
    }
    TerminalCharset in(const char* locale) {
        // LC_ALL outranks LC_CTYPE and LANG, so the settings of the machine running the test do
        // not matter.
        setenv("LC_ALL", locale, 1);
        return chooseTerminalCharset();
    }
    // en_GB in ISO-8859-1, compiled into a folder of the test's own.
    bool makeLatin1Locale() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kolve-locale-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return false;
        // mkdtemp has written the real folder name into pattern. It is stored before localedef
        // runs, so TearDown removes the folder even when compiling fails.
        locales_ = pattern;
        std::string target = (locales_ / "en_GB.ISO-8859-1").string();
        if (runProgram({"localedef", "-i", "en_GB", "-f", "ISO-8859-1", target}, {}) != 0)
            return false;
        // Makes the C library look for locales in the test's folder; it has to be set before in()
        // selects one.
        setenv("LOCPATH", locales_.c_str(), 1);
        return true;
    }
    std::filesystem::path locales_;
};

struct Expected {
    unsigned char byte;
    // For a line-drawing glyph this is the letter that stands for the line in the terminal's own
    // set, such as l for the upper left corner.
    wchar_t character;
    bool lineDrawing;
};

void expectGlyphs(const TerminalCharset& charset, std::initializer_list<Expected> table) {
    for (const Expected& e : table) {
        // Cast so that a failure shows a number and not a raw character.
        SCOPED_TRACE(static_cast<int>(e.byte));
        EXPECT_EQ(charset.glyphs[e.byte].character, e.character);
        EXPECT_EQ(charset.glyphs[e.byte].lineDrawing, e.lineDrawing);
    }
}

// Every glyph is a line of the line-drawing set or one byte of the locale,
// never one of the C1 controls: nothing that needs UTF-8.
void expectSingleBytesOnly(const TerminalCharset& charset) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const CellGlyph& glyph = charset.glyphs[b];
        if (glyph.lineDrawing) continue;
        char bytes[MB_LEN_MAX];
        std::mbstate_t state{};
        // A character the locale lacks makes wcrtomb return -1 as a size_t, which fails this check
        // as well as a longer sequence does.
        ASSERT_EQ(std::wcrtomb(bytes, glyph.character, &state), 1u);
        unsigned char byte = static_cast<unsigned char>(bytes[0]);
        EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte >= 0xA0) << static_cast<int>(byte);
    }
}

TEST_F(TerminalCharsetTest, Utf8ShowsEveryGlyphAndReadsUtf8) {
    TerminalCharset charset = in("C.UTF-8");
    EXPECT_TRUE(charset.utf8);
    EXPECT_FALSE(charset.singleByteInput);
    expectGlyphs(charset, {{0xAF, L'\u00BB', false},
                           {0xC9, L'\u2554', false},
                           {0x9C, L'\u00A3', false},
                           {0x01, L'\u263A', false}});
}

TEST_F(TerminalCharsetTest, AsciiLocaleDrawsLinesAndStandInsAndReadsLatin1) {
    TerminalCharset charset = in("C");
    EXPECT_FALSE(charset.utf8);
    expectGlyphs(charset, {{0xC9, L'l', true},
                           {0xCD, L'q', true},
                           {0xB3, L'x', true},
                           {0xC5, L'n', true},
                           {0xB1, L'a', true},
                           {0xAF, L'>', false},
                           {0xAE, L'<', false},
                           {0x9C, L'L', false},
                           {0xFB, L'v', false},
                           {0x01, L'o', false},
                           {0x00, L' ', false},
                           {'A', L'A', false}});
    expectSingleBytesOnly(charset);
    EXPECT_TRUE(charset.singleByteInput);
    EXPECT_EQ(charset.input[0xA3], U'\u00A3');
}

TEST_F(TerminalCharsetTest, Latin1LocaleHasItsOwnGlyphsAndReadsLatin1) {
    // Without localedef or its source files the test is skipped, not failed.
    if (!makeLatin1Locale()) GTEST_SKIP() << "localedef cannot make en_GB.ISO-8859-1";
    TerminalCharset charset = in("en_GB.ISO-8859-1");
    EXPECT_FALSE(charset.utf8);
    expectGlyphs(charset, {{0xC9, L'l', true},
                           {0xBA, L'x', true},
                           {0xAF, L'\u00BB', false},
                           {0xAE, L'\u00AB', false},
                           {0x9C, L'\u00A3', false},
                           {0xF1, L'\u00B1', false},
                           {0x82, L'\u00E9', false},
                           {0xE0, L'a', false},
                           {0xFB, L'v', false}});
    expectSingleBytesOnly(charset);
    EXPECT_TRUE(charset.singleByteInput);
    EXPECT_EQ(charset.input[0xA3], U'\u00A3');
    EXPECT_EQ(charset.input[0xE9], U'\u00E9');
}

}  // namespace
