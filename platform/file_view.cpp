#include "platform/file_view.h"

#include <csetjmp>
#include <csignal>

#include "platform/file_calls.h"

namespace {

FileViewHook viewHook = nullptr;

// Where a fault inside the mapping goes back to; null while no scan runs.
sigjmp_buf* volatile faultReturn = nullptr;

void onBusFault(int signal) {
    if (sigjmp_buf* back = faultReturn) siglongjmp(*back, 1);
    // Not ours: as if no handler had been installed.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Puts onBusFault in place for as long as it lives. SA_NODEFER leaves
// SIGBUS unblocked in the handler, so that the jump out of it needs no
// signal mask saved and restored.
class BusFaultGuard {
  public:
    BusFaultGuard() {
        struct sigaction action {};
        action.sa_handler = onBusFault;
        action.sa_flags = SA_NODEFER;
        sigemptyset(&action.sa_mask);
        installed_ = sigaction(SIGBUS, &action, &saved_) == 0;
    }
    ~BusFaultGuard() {
        if (installed_) sigaction(SIGBUS, &saved_, nullptr);
    }
    BusFaultGuard(const BusFaultGuard&) = delete;
    BusFaultGuard& operator=(const BusFaultGuard&) = delete;
    bool installed() const { return installed_; }

  private:
    struct sigaction saved_ {};
    bool installed_ = false;
};

// The jump target lives in this frame alone, which holds nothing that the
// scan changes: after a fault, only the outcome is looked at.
bool guardedScan(const char* bytes, std::size_t size, void (*scan)(const char*, std::size_t, void*),
                 void* context) {
    sigjmp_buf back;
    if (sigsetjmp(back, 0) != 0) {
        faultReturn = nullptr;
        return false;
    }
    faultReturn = &back;
    scan(bytes, size, context);
    faultReturn = nullptr;
    return true;
}

}  // namespace

bool scanFileView(int fd, std::size_t size,
                  void (*scan)(const char* bytes, std::size_t size, void* context), void* context) {
    const char* bytes = filecall::mapForReading(fd, size);
    if (!bytes) return false;
    bool whole = false;
    {
        BusFaultGuard guard;
        if (guard.installed()) {
            if (viewHook) viewHook(fd);
            whole = guardedScan(bytes, size, scan, context);
        }
    }
    filecall::unmap(fd, bytes, size);
    return whole;
}

void setFileViewHook(FileViewHook hook) {
    viewHook = hook;
}
