// The clock a key's pause is measured on.

#include <chrono>

#include "platform/console/keyboard.h"

namespace {

std::int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t (*ownClock)() = nullptr;

}  // namespace

std::int64_t keyClockMilliseconds() {
    return ownClock ? ownClock() : steadyMilliseconds();
}

void setKeyClock(std::int64_t (*own)()) {
    ownClock = own;
}
