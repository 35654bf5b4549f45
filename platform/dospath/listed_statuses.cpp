// The statuses a listing's read took, in memory mapped for them alone: the
// pages a caller has passed go back to the system at once, which memory
// freed to the heap would not do.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/dospath/dos_path.h"

namespace dospath {

namespace {

// Given back in pieces of at least this many bytes: few calls, and never
// much held behind the caller.
constexpr std::size_t HandBackBytes = 64 * 1024;

std::size_t pageSize() {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

std::size_t roundedUp(std::size_t bytes) {
    return (bytes + pageSize() - 1) / pageSize() * pageSize();
}

// The start of the page that holds `at`.
char* pageOf(const void* at) {
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    return reinterpret_cast<char*>(address - address % pageSize());
}

// The area: the kinds, then the sizes from a page of their own.
std::size_t kindBytes(std::size_t count) {
    return roundedUp(count);
}
std::size_t areaBytes(std::size_t count) {
    return kindBytes(count) + roundedUp(count * sizeof(std::uint32_t));
}

// The pages from `held` up to the one that holds `upTo` go back, once they
// are enough to be worth a call.
void handBack(char*& held, const void* upTo) {
    char* const until = pageOf(upTo);
    if (until - held < static_cast<std::ptrdiff_t>(HandBackBytes)) return;
    munmap(held, static_cast<std::size_t>(until - held));
    held = until;
}

}  // namespace

std::uint8_t ListedStatuses::kindOf(unsigned mode) {
    if (S_ISDIR(mode)) return Directory;
    const std::uint8_t kind = S_ISREG(mode) ? File : Other;
    return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? kind | NoWriteBit : kind;
}

ListedStatuses& ListedStatuses::operator=(ListedStatuses&& other) noexcept {
    if (this != &other) {
        clear();
        std::swap(count_, other.count_);
        std::swap(kinds_, other.kinds_);
        std::swap(sizes_, other.sizes_);
        std::swap(kindsHeld_, other.kindsHeld_);
        std::swap(sizesHeld_, other.sizesHeld_);
    }
    return *this;
}

void ListedStatuses::make(std::size_t count) {
    clear();
    if (count == 0) return;
    void* area =
        mmap(nullptr, areaBytes(count), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return;  // no statuses: the caller looks at each entry itself
    kinds_ = static_cast<std::uint8_t*>(area);
    sizes_ = reinterpret_cast<std::uint32_t*>(kinds_ + kindBytes(count));
    kindsHeld_ = reinterpret_cast<char*>(kinds_);
    sizesHeld_ = reinterpret_cast<char*>(sizes_);
    count_ = count;
}

void ListedStatuses::passedTo(std::size_t i) {
    if (count_ == 0 || i > count_) return;
    handBack(kindsHeld_, kinds_ + i);
    handBack(sizesHeld_, sizes_ + i);
}

void ListedStatuses::clear() {
    if (count_ == 0) return;
    char* const sizesStart = reinterpret_cast<char*>(sizes_);
    char* const areaEnd = reinterpret_cast<char*>(kinds_) + areaBytes(count_);
    if (sizesStart > kindsHeld_)
        munmap(kindsHeld_, static_cast<std::size_t>(sizesStart - kindsHeld_));
    if (areaEnd > sizesHeld_) munmap(sizesHeld_, static_cast<std::size_t>(areaEnd - sizesHeld_));
    count_ = 0;
    kinds_ = nullptr;
    sizes_ = nullptr;
    kindsHeld_ = sizesHeld_ = nullptr;
}

}  // namespace dospath
