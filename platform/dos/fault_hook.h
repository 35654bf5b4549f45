#pragma once
// A seam for the tests: a hook that may make one of the layer's file calls
// fail with a chosen errno, as a full disk or a failing device would. The
// program never sets it; each call then costs one pointer test.

// ListEntry: each entry a directory listing reads (a hook may also sleep
// there, as a slow disk would).
enum class FaultPoint { Open, Read, Write, Rename, Close, ListEntry };

// The errno the call should fail with, or 0 to let it run.
using FaultHook = int (*)(FaultPoint point);
void setFaultHook(FaultHook hook);

// 0, or the errno the hook chose for this call.
int injectedFault(FaultPoint point);
// True, with errno set to the hook's choice, when this call is to fail.
bool faulted(FaultPoint point);
