#pragma once
// A look at a whole file without copying it into a buffer: the file is
// mapped read-only and handed to a scan. Another program may shorten the
// file while it is mapped; the pages past its new end then fault, which
// would end the program. The scan is guarded against that: it is abandoned
// and the caller reads the file instead.

#include <cstddef>

// Runs scan(bytes, size, context) over the first `size` bytes of the open
// file `fd`. False, with nothing of the scan's outcome to be trusted, when
// the file could not be mapped or its bytes could not all be reached.
bool scanFileView(int fd, std::size_t size,
                  void (*scan)(const char* bytes, std::size_t size, void* context), void* context);

// For the tests: called once the file is mapped, before the scan looks at
// it, so that a test can shorten the file there as another program might.
using FileViewHook = void (*)(int fd);
void setFileViewHook(FileViewHook hook);
