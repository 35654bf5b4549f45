// What a directory listing tells while it runs: the fault seam's say on
// each entry, and the count of entries read for a listing that is slow.
#include <chrono>

#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dos/fault_hook.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto FirstReport = std::chrono::milliseconds(500);
constexpr auto ReportEvery = std::chrono::milliseconds(250);
// The clock is read once in so many entries: a listing of a fast disk
// costs no more than a pointer test an entry.
constexpr std::size_t ClockEvery = 64;

ListingReport listingReport = nullptr;
Clock::time_point nextReport;

int observeListing(std::size_t entriesRead) {
    if (int error = injectedFault(FaultPoint::ListEntry)) return error;
    if (!listingReport) return 0;
    if (entriesRead == 0) {
        nextReport = Clock::now() + FirstReport;
    } else if (entriesRead % ClockEvery == 0) {
        const Clock::time_point now = Clock::now();
        if (now >= nextReport) {
            listingReport(entriesRead);
            nextReport = now + ReportEvery;
        }
    }
    return 0;
}

}  // namespace

void setListingReport(ListingReport report) {
    listingReport = report;
}

namespace dosworld {

void watchListings() {
    dospath::setListingObserver(observeListing);
}

}  // namespace dosworld
