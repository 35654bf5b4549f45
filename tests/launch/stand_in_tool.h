#pragma once
// A stand-in tool for the spawn tests: a small script that writes down what
// it was given, and the reader of what it wrote.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// What one run of a stand-in tool wrote down.
struct ToolRun {
    std::string program;
    std::vector<std::string> arguments;
    std::string directory;
    std::string tail;
    std::vector<std::string> files;  // kolve?.atr it found beside it
};

// Writes a tool at `host` that appends its argv[0], arguments, working
// directory, KOLVE_COMMAND_TAIL and the kolve?.atr beside it to `record`,
// copies kolve1.atr .. kolve4.atr to seen1.atr .. seen4.atr in `seenFolder`,
// then runs `more`, shell lines of its own. True when it could be written.
inline bool writeStandInTool(const std::filesystem::path& host, const std::filesystem::path& record,
                             const std::filesystem::path& seenFolder, std::string_view more = "") {
    std::string script = "#!/bin/sh\n{\n";
    script += "  printf 'program=%s\\n' \"$0\"\n";
    script += "  for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done\n";
    script += "  printf 'dir=%s\\n' \"$(pwd -P)\"\n";
    script += "  printf 'tail=%s|\\n' \"$KOLVE_COMMAND_TAIL\"\n";
    script += "  for f in kolve?.atr; do [ -e \"$f\" ] && printf 'file=%s\\n' \"$f\"; done\n";
    script += "} >> '" + record.string() + "'\n";
    script += "for n in 1 2 3 4; do\n";
    script += "  [ -e kolve$n.atr ] && cp kolve$n.atr '" + seenFolder.string() + "'/seen$n.atr\n";
    script += "done\n";
    script += std::string(more) + "\n";

    std::filesystem::create_directories(host.parent_path());
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out << script;
    out.close();
    return out.good() && ::chmod(host.c_str(), 0755) == 0;
}

inline std::vector<ToolRun> readToolRuns(const std::filesystem::path& record) {
    std::ifstream file(record, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::vector<ToolRun> runs;
    for (std::string line; std::getline(text, line);) {
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        if (key == "program") runs.emplace_back();
        if (runs.empty()) continue;
        ToolRun& run = runs.back();
        if (key == "program") run.program = value;
        if (key == "arg") run.arguments.push_back(value);
        if (key == "dir") run.directory = value;
        if (key == "tail") run.tail = value.substr(0, value.size() - 1);  // the '|' guard
        if (key == "file") run.files.push_back(value);
    }
    return runs;
}
