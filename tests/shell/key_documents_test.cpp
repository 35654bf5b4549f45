// The README's table of keys and the manual page's KEYS section against the
// main screen's key tables: every key that a row takes is described in
// both, once, and neither describes a key that no row takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "core/command_key.h"
#include "core/key_table.h"
#include "platform/console/keyboard.h"
#include "shell/shell.h"

namespace {

namespace fs = std::filesystem;

const fs::path Source = KOLVE_SOURCE_DIR;
const fs::path Readme = Source / "README.md";
const fs::path ManualPage = Source / "doc/kolve.1";

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A key as both documents name it.
std::string keyName(KeyValue key) {
    if (key.extended) {
        const std::map<unsigned char, std::string> named = {
            {ScanUp, "Up"},     {ScanDown, "Down"}, {ScanPgUp, "PgUp"}, {ScanPgDn, "PgDn"},
            {ScanHome, "Home"}, {ScanEnd, "End"},   {ScanLeft, "Left"}, {ScanRight, "Right"}};
        if (named.count(key.scan)) return named.at(key.scan);
        if (key.scan >= ScanF1 && key.scan <= ScanF10)
            return "F" + std::to_string(key.scan - ScanF1 + 1);
        if (key.scan >= ScanAlt1 && key.scan <= ScanAlt8)
            return "Alt+" + std::to_string(key.scan - ScanAlt1 + 1);
        return "extended " + std::to_string(key.scan);
    }
    if (key.ch == KeyEnter) return "Enter";
    if (key.ch == KeyBackspace) return "Backspace";
    if (key.ch == KeyEscape) return "Esc";
    if (key.ch == KeyPound) return "\xC2\xA3";  // £, as UTF-8
    if (key.ch > ' ' && key.ch < 0x7F) return std::string(1, static_cast<char>(key.ch));
    return "character " + std::to_string(key.ch);
}

// Every key that some row of the two tables takes, whatever is highlighted.
std::set<std::string> tableKeys() {
    std::set<std::string> keys;
    for (std::span<const MainKeyRow> table : {fileListKeyTable(), commandKeyTable()})
        for (const MainKeyRow& row : table)
            for (int kind = 0; kind < 2; ++kind)
                for (int code = 0; code <= 255; ++code) {
                    const auto c = static_cast<unsigned char>(code);
                    const KeyValue key = kind ? extendedKey(c) : characterKey(c);
                    if (row.matches(key)) keys.insert(keyName(key));
                }
    return keys;
}

// The keys a document's entry names: words and `quoted` keys, separated by
// blanks and commas, with "1 to 8" or "Alt+1 to Alt+8" for a range.
std::vector<std::string> keysNamed(std::string_view entry) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < entry.size();) {
        if (entry[at] == ' ' || entry[at] == ',') {
            ++at;
        } else if (entry[at] == '`') {
            const std::size_t end = entry.find('`', at + 1);
            words.emplace_back(entry.substr(at + 1, end - at - 1));
            at = end + 1;
        } else {
            const std::size_t end = entry.find_first_of(" ,`", at);
            words.emplace_back(entry.substr(at, end - at));
            at = end == std::string_view::npos ? entry.size() : end;
        }
    }
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i + 2 < words.size() && words[i + 1] == "to") {
            const std::string& first = words[i];
            const std::size_t digits = first.find_last_not_of("0123456789") + 1;
            const std::string prefix = first.substr(0, digits);
            for (int n = std::stoi(first.substr(digits));
                 n <= std::stoi(words[i + 2].substr(digits)); ++n)
                keys.push_back(prefix + std::to_string(n));
            i += 2;
        } else {
            keys.push_back(words[i]);
        }
    }
    return keys;
}

// The cells of each row of the first table under `heading` in the README,
// its heading row and rule left out.
std::vector<std::vector<std::string>> tableRows(const std::string& readme,
                                                std::string_view heading) {
    std::vector<std::vector<std::string>> rows;
    const std::size_t start = readme.find("\n" + std::string(heading) + "\n");
    if (start == std::string::npos) return rows;
    std::istringstream lines(readme.substr(start + 1));
    std::string line;
    std::getline(lines, line);  // the heading
    bool inTable = false;
    for (int row = 0; std::getline(lines, line);) {
        if (line.rfind("| ", 0) != 0) {
            if (inTable) break;
            continue;
        }
        inTable = true;
        if (row++ < 2) continue;
        std::vector<std::string> cells;
        for (std::size_t at = 2; at < line.size();) {
            const std::size_t end = line.find(" | ", at);
            cells.push_back(
                line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? line.size() : end + 3;
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

// The first cell of each row of the README's table under "## Keys".
std::vector<std::string> readmeKeys(const std::string& readme) {
    std::vector<std::string> keys;
    for (const std::vector<std::string>& cells : tableRows(readme, "## Keys"))
        for (const std::string& key : keysNamed(cells[0])) keys.push_back(key);
    return keys;
}

// The tag line of each item of the manual page's KEYS section, its font
// changes and the placeholders in italics left out.
std::vector<std::string> manualPageKeys(const std::string& page) {
    std::vector<std::string> keys;
    const std::size_t start = page.find("\n.SH KEYS\n");
    if (start == std::string::npos) return keys;
    const std::size_t end = page.find("\n.SH ", start + 1);
    std::istringstream lines(page.substr(start, end - start));
    for (std::string line; std::getline(lines, line);) {
        if (line != ".TP" || !std::getline(lines, line)) continue;
        std::string tag = line.substr(line.find(' ') + 1);
        for (std::size_t at; (at = tag.find("\\fI")) != std::string::npos;)
            tag.erase(at, tag.find("\\fP", at) + 3 - at);
        for (const auto& [escape, character] :
             std::map<std::string, std::string>{{"\\(dq", "\""}, {"\\(Po", "\xC2\xA3"}}) {
            for (std::size_t at; (at = tag.find(escape)) != std::string::npos;)
                tag.replace(at, escape.size(), character);
        }
        for (const std::string& key : keysNamed(tag)) keys.push_back(key);
    }
    return keys;
}

// What a document gets wrong against the tables, one line each.
std::vector<std::string> mismatches(const std::vector<std::string>& documented,
                                    const std::set<std::string>& taken) {
    std::vector<std::string> wrong;
    std::map<std::string, int> times;
    for (const std::string& key : documented) ++times[key];
    for (const std::string& key : taken)
        if (!times.count(key)) wrong.push_back(key + " is taken by a row but not described");
    for (const auto& [key, count] : times) {
        if (!taken.count(key)) wrong.push_back(key + " is described but no row takes it");
        if (count > 1) wrong.push_back(key + " is described " + std::to_string(count) + " times");
    }
    return wrong;
}

// ---- The other screens -----------------------------------------------------------

// A row that takes every key is named so in the documents, and one that
// takes what is typed (every letter among it) as "Characters".
constexpr std::string_view AnyOtherKey = "Any other key";
constexpr std::string_view Characters = "Characters";

std::vector<KeyValue> everyKeyValue() {
    std::vector<KeyValue> keys;
    for (int kind = 0; kind < 2; ++kind)
        for (int code = 0; code <= 255; ++code) {
            const auto c = static_cast<unsigned char>(code);
            keys.push_back(kind ? extendedKey(c) : characterKey(c));
        }
    return keys;
}

std::set<std::string> screenTableKeys(const ScreenKeys& screen) {
    std::set<std::string> keys;
    for (const KeyRowFace& row : screen.rows) {
        bool every = true, letters = true;
        for (KeyValue key : everyKeyValue()) every = every && row.matches(key);
        for (unsigned char c = 'A'; c <= 'Z'; ++c)
            letters = letters && row.matches(characterKey(c));
        if (every || letters) {
            keys.emplace(every ? AnyOtherKey : Characters);
            continue;
        }
        for (KeyValue key : everyKeyValue())
            if (row.matches(key)) keys.insert(keyName(key));
    }
    return keys;
}

// The screen a heading names: its words before the colon.
std::string screenName(std::string_view heading) {
    std::string name(heading.substr(0, heading.find(':')));
    std::erase(name, '`');
    std::erase(name, '"');
    return name;
}

std::vector<std::string> screenKeysNamed(std::string_view entry) {
    if (entry == AnyOtherKey || entry == Characters) return {std::string(entry)};
    return keysNamed(entry);
}

// The rows of the README's table under "### Keys of the other screens", by
// the screen in their first cell.
std::map<std::string, std::vector<std::string>> readmeScreenKeys(const std::string& readme) {
    std::map<std::string, std::vector<std::string>> keys;
    for (const std::vector<std::string>& cells :
         tableRows(readme, "### Keys of the other screens")) {
        if (cells.size() < 3) continue;
        for (const std::string& key : screenKeysNamed(cells[1]))
            keys[screenName(cells[0])].push_back(key);
    }
    return keys;
}

// The tag lines of the items under each subsection of the manual page's
// KEYS OF THE OTHER SCREENS, by the screen its title names.
std::map<std::string, std::vector<std::string>> manualPageScreenKeys(const std::string& page) {
    std::map<std::string, std::vector<std::string>> keys;
    const std::size_t start = page.find("\n.SH \"KEYS OF THE OTHER SCREENS\"\n");
    if (start == std::string::npos) return keys;
    const std::size_t end = page.find("\n.SH ", start + 1);
    std::istringstream lines(page.substr(start, end - start));
    std::string screen;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".SS ", 0) == 0) screen = screenName(line.substr(4));
        if (line != ".TP" || !std::getline(lines, line)) continue;
        for (const std::string& key : screenKeysNamed(line.substr(line.find(' ') + 1)))
            keys[screen].push_back(key);
    }
    return keys;
}

// What a document gets wrong against the other screens' tables, one line
// each, named by the screen.
std::vector<std::string> screenMismatches(
    const std::map<std::string, std::vector<std::string>>& documented) {
    std::vector<std::string> wrong;
    std::set<std::string> names;
    for (const ScreenKeys& screen : otherScreensKeys()) {
        const std::string name = screenName(screen.heading);
        names.insert(name);
        const auto found = documented.find(name);
        const std::vector<std::string> none;
        for (const std::string& line :
             mismatches(found == documented.end() ? none : found->second, screenTableKeys(screen)))
            wrong.push_back(name + ": " + line);
    }
    for (const auto& [name, keys] : documented)
        if (!names.count(name)) wrong.push_back(name + ": no such screen");
    return wrong;
}

std::string withoutLine(std::string text, std::string_view line) {
    const std::size_t at = text.find(line);
    if (at != std::string::npos) text.erase(at, line.size());
    return text;
}

}  // namespace

TEST(KeyDocumentsTest, TheReadmeDescribesEveryKeyOfTheTablesOnce) {
    const std::set<std::string> taken = tableKeys();
    // The scan must see the keys it is known to find, or it proves nothing.
    for (const char* known : {"Enter", "B", "1", "8", "\xC2\xA3", "@", "Alt+8", "F4", "Esc"})
        EXPECT_EQ(taken.count(known), 1u) << known;
    const std::vector<std::string> documented = readmeKeys(contents(Readme));
    ASSERT_GT(documented.size(), 20u);
    EXPECT_EQ(mismatches(documented, taken), std::vector<std::string>{});
}

TEST(KeyDocumentsTest, TheManualPageDescribesEveryKeyOfTheTablesOnce) {
    const std::vector<std::string> documented = manualPageKeys(contents(ManualPage));
    ASSERT_GT(documented.size(), 20u);
    EXPECT_EQ(mismatches(documented, tableKeys()), std::vector<std::string>{});
}

// The check itself: a key left out of either document, or one described
// that no row takes, is named.
TEST(KeyDocumentsTest, AKeyMissingFromADocumentOrOneTooManyIsNamed) {
    const std::set<std::string> taken = tableKeys();
    const std::string readme = withoutLine(contents(Readme), "| `B` | BASIC on or off |\n");
    EXPECT_EQ(mismatches(readmeKeys(readme), taken),
              std::vector<std::string>{"B is taken by a row but not described"});

    std::string page = contents(ManualPage);
    const std::size_t options = page.find(".B B O I S E J R G M P\n");
    ASSERT_NE(options, std::string::npos);
    page.replace(options, 22, ".B O I S E J R G M P W");
    EXPECT_EQ(mismatches(manualPageKeys(page), taken),
              (std::vector<std::string>{"B is taken by a row but not described",
                                        "W is described but no row takes it"}));
}

TEST(KeyDocumentsTest, TheReadmeDescribesEveryKeyOfEveryOtherScreenOnce) {
    const std::map<std::string, std::vector<std::string>> documented =
        readmeScreenKeys(contents(Readme));
    ASSERT_GE(documented.size(), 9u);
    EXPECT_EQ(screenMismatches(documented), std::vector<std::string>{});
}

TEST(KeyDocumentsTest, TheManualPageDescribesEveryKeyOfEveryOtherScreenOnce) {
    const std::map<std::string, std::vector<std::string>> documented =
        manualPageScreenKeys(contents(ManualPage));
    ASSERT_GE(documented.size(), 9u);
    EXPECT_EQ(screenMismatches(documented), std::vector<std::string>{});
}

// The check itself: a screen's key left out, a key no row of that screen
// takes, and a screen the program does not have are each named.
TEST(KeyDocumentsTest, AScreensKeyMissingOrOneTooManyIsNamed) {
    std::string readme =
        withoutLine(contents(Readme), "| `K` | `D` | delete the highlighted set, after a `Y` |\n");
    const std::size_t save = readme.find("| `K` | `S` |");
    ASSERT_NE(save, std::string::npos);
    readme.insert(save, "| `K` | `W` | something |\n| `Q` | Esc | back |\n");
    EXPECT_EQ(
        screenMismatches(readmeScreenKeys(readme)),
        (std::vector<std::string>{"K: D is taken by a row but not described",
                                  "K: W is described but no row takes it", "Q: no such screen"}));

    std::string page = contents(ManualPage);
    const std::size_t any = page.find(".B Any other key\n");
    ASSERT_NE(any, std::string::npos);
    page.replace(any, 16, ".B Backspace");
    EXPECT_EQ(screenMismatches(manualPageScreenKeys(page)),
              (std::vector<std::string>{"F: Any other key is taken by a row but not described",
                                        "F: Backspace is described but no row takes it"}));
}
