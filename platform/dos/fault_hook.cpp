/*
 * Keeps one process-wide hook and asks it for an errno at each fault point; without a hook,
 * nothing fails.
 */
#include "platform/dos/fault_hook.h"

#include <cerrno>

namespace {

FaultHook faultHook = nullptr;

}  // namespace

void setFaultHook(FaultHook hook) {
    faultHook = hook;
}

int injectedFault(FaultPoint point) {
    return faultHook ? faultHook(point) : 0;
}

bool faulted(FaultPoint point) {
    int error = injectedFault(point);
    if (error == 0) return false;
    errno = error;
    return true;
}
