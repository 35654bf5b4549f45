#pragma once
// How the program ends: the terminal given back sane, then the exit status,
// and for a failure the numbered report on the normal screen. Every layer
// may end the program, so this sits beside the console that it gives back.

#include <string>

// Gives the terminal back sane and ends the program with this exit status.
[[noreturn]] void endProgram(int exitCode);
// Gives the terminal back, writes "Runtime error NNN at XXXX:XXXX." and a
// line end on it, and ends with status NNN. `operation` names the failing
// call ("textOpenRead"); the location is derived from it.
[[noreturn]] void runtimeError(int code, const char* operation);
// What a numbered report is about: the file or folder, and why the host
// refused it, for the line that follows the report so that a user knows
// what to fix.
struct FaultSubject {
    std::string dosPath;   // full: "C:\ATARI\KOLVE.DAT"
    std::string hostPath;  // empty when no folder is mapped to its drive
    std::string reason;    // the host's words ("Permission denied")
};
// The report, then "C:\ATARI\KOLVE.DAT (host /home/me/atari/KOLVE.DAT):
// Permission denied" on a line of its own.
[[noreturn]] void runtimeError(int code, const char* operation, const FaultSubject& subject);
// The line that followed the last report, without its line end; empty
// when that report named nothing. For tests.
const std::string& runtimeErrorDetail();
// Tests replace the real ending (which exits the process) with their own,
// such as one that throws. The handler must not return.
using ProgramEndHandler = void (*)(int exitCode, const std::string& report);
void setProgramEndHandler(ProgramEndHandler handler);
