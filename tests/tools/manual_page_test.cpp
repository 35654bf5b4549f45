// The manual page against the program: every environment variable that a
// program of KOLVE reads is described under ENVIRONMENT.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path Source = KOLVE_SOURCE_DIR;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of one section, from its .SH line to the next.
std::string section(const std::string& page, const std::string& name) {
    std::size_t start = page.find(".SH " + name + "\n");
    if (start == std::string::npos) return {};
    std::size_t end = page.find("\n.SH ", start + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The names read with getenv (or the DOS world's getEnv) in the program
// sources, tests and benchmarks left out.
std::set<std::string> variablesRead() {
    std::set<std::string> names;
    for (auto it = fs::recursive_directory_iterator(Source); it != fs::end(it); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() &&
            (name == "tests" || name == "bench" || name.rfind("build", 0) == 0 || name[0] == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string code = contents(it->path());
        for (const std::string call : {"getenv(\"", "getEnv(\""})
            for (std::size_t at = code.find(call); at != std::string::npos;
                 at = code.find(call, at + 1)) {
                const std::size_t start = at + call.size();
                names.insert(code.substr(start, code.find('"', start) - start));
            }
    }
    return names;
}

// An entry names the variable in the bold tag line of a .TP item: ".B NAME"
// or ".BR FIRST \", \" NAME".
bool describes(const std::string& environment, const std::string& name) {
    std::istringstream lines(environment);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".B ", 0) != 0 && line.rfind(".BR ", 0) != 0) continue;
        std::istringstream words(line.substr(line.find(' ')));
        for (std::string word; words >> word;)
            if (word == name) return true;
    }
    return false;
}

TEST(ManualPageTest, DescribesEveryEnvironmentVariableRead) {
    const std::string environment = section(contents(Source / "doc/kolve.1"), "ENVIRONMENT");
    ASSERT_FALSE(environment.empty());
    const std::set<std::string> names = variablesRead();
    // The scan must see the variables it is known to find, or it proves nothing.
    for (const char* known : {"KOLVE_DRIVES", "KOLVE_DOSBOX", "ESCDELAY"})
        EXPECT_EQ(names.count(known), 1u) << known << " not found in the sources";
    for (const std::string& name : names)
        EXPECT_TRUE(describes(environment, name)) << name << " is not described";
}

}  // namespace
