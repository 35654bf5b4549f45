#pragma once
// A launcher killed while its DOS tool runs, as the tests of leftover views
// stage it in a child process.

#include <signal.h>
#include <unistd.h>

// The end of such a launcher, with its view made: a child of its own, the
// orphaned DOSBox, goes on holding what it inherited until `release` reads
// its end of file, and the launcher dies by SIGKILL.
[[noreturn]] inline void orphanTheToolAndDie(int release) {
    if (::fork() == 0) {
        char byte;
        while (::read(release, &byte, 1) > 0) {
        }
        ::_exit(0);
    }
    ::raise(SIGKILL);
    ::_exit(1);
}
