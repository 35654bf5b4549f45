// The end of the program: the terminal given back, then the exit status
// and, for a runtime error, its report and the line naming its subject.

#include "platform/console/program_end.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/console/console_backend.h"

namespace {

ProgramEndHandler endHandler = nullptr;
std::string lastDetail;

// The location of a runtime error: the failing operation's number, so that
// "at 0004:0000" can be looked up in this table (0000 for one not listed).
// New operations go at the end, so that numbers once reported keep meaning
// the same operation.
const char* const operations[] = {
    "unknown",   "textOpenRead",    "textCreate",  "textOpenAppend", "textClose",
    "textRead",  "textReadInteger", "textWrite",   "byteOpenRead",   "byteOpenReadWrite",
    "byteSize",  "byteSeek",        "byteWrite",   "byteClose",      "changeDirectory",
    "findFirst", "execProgram",     "commandCopy", "commandDelete",  "textSkipLine",
    "textEof",   "textPosition",
};

unsigned operationNumber(const char* operation) {
    for (unsigned i = 0; i < sizeof operations / sizeof operations[0]; ++i)
        if (operation && std::strcmp(operation, operations[i]) == 0) return i;
    return 0;
}

// The length of the UTF-8 sequence at `text[i]` that stands for a
// printable character (none of the C1 controls); 0 when it is none.
std::size_t printableSequence(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0                 ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    if (lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return 0;  // C1
    return length;
}

// A host name as the terminal may show it: every control character, and
// every byte that is no part of a printable UTF-8 character, as '?'.
std::string printable(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            shown.push_back(text[i++]);
        } else if (std::size_t n = c >= 0x80 ? printableSequence(text, i) : 0) {
            shown.append(text.substr(i, n));
            i += n;
        } else {
            shown.push_back('?');
            ++i;
        }
    }
    return shown;
}

[[noreturn]] void finish(int exitCode, const std::string& report) {
    if (endHandler) {
        endHandler(exitCode, report);
        std::abort();  // a handler must not return
    }
    if (ConsoleBackend* backend = consoleBackend()) backend->leave(screenModel());
    if (!report.empty()) std::fputs(report.c_str(), stdout);
    if (!report.empty() && !lastDetail.empty()) std::printf("%s\n", lastDetail.c_str());
    std::fflush(stdout);
    std::exit(exitCode);
}

}  // namespace

void setProgramEndHandler(ProgramEndHandler handler) {
    endHandler = handler;
}

void endProgram(int exitCode) {
    lastDetail.clear();
    finish(exitCode, std::string());
}

const std::string& runtimeErrorDetail() {
    return lastDetail;
}

void runtimeError(int code, const char* operation, const FaultSubject& subject) {
    std::string detail = printable(subject.dosPath);
    if (!subject.hostPath.empty()) detail += " (host " + printable(subject.hostPath) + ")";
    if (!subject.reason.empty()) detail += ": " + printable(subject.reason);
    char report[64];
    std::snprintf(report, sizeof report, "Runtime error %03d at %04X:0000.\n", code & 0xFFF,
                  operationNumber(operation));
    lastDetail = detail;
    finish(code, report);
}

void runtimeError(int code, const char* operation) {
    lastDetail.clear();
    char report[64];
    std::snprintf(report, sizeof report, "Runtime error %03d at %04X:0000.\n", code & 0xFFF,
                  operationNumber(operation));
    finish(code, report);
}
