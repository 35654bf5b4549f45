#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console_backend.h"
#include "platform/dos.h"

namespace {

ProgramEndHandler endHandler = nullptr;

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

[[noreturn]] void finish(int exitCode, const std::string& report) {
    if (endHandler) {
        endHandler(exitCode, report);
        std::abort();  // a handler must not return
    }
    if (ConsoleBackend* backend = consoleBackend()) backend->leave(screenModel());
    if (!report.empty()) std::fputs(report.c_str(), stdout);
    std::fflush(stdout);
    std::exit(exitCode);
}

}  // namespace

void setProgramEndHandler(ProgramEndHandler handler) {
    endHandler = handler;
}

void endProgram(int exitCode) {
    finish(exitCode, std::string());
}

void runtimeError(int code, const char* operation) {
    char report[64];
    std::snprintf(report, sizeof report, "Runtime error %03d at %04X:0000.\n", code & 0xFFF,
                  operationNumber(operation));
    finish(code, report);
}
