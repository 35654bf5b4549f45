// A disk without a file system: what its boot sector asks of the machine.
#include "disk/disk_text.h"
#include "disk/file_system.h"

namespace {

// Low byte first, as the 6502 stores addresses: bytes 00 07 give $0700.
unsigned word(const std::uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8);
}

// Accepts every disk, so this reader has to stay last in the list readDiskDirectory tries; a
// reader placed after it would never run.
bool anyDisk(ByteSource&, const SectorLayout&) {
    return true;
}

void readBootSector(ByteSource& source, const SectorLayout& layout, DiskDirectory& out) {
    std::vector<std::uint8_t> boot;
    if (!readSector(source, layout, 1, boot)) {
        out.head.push_back("No file system found; the boot sector cannot be read");
        return;
    }
    // A successful readSector leaves at least 128 bytes in boot, so these header offsets always
    // exist.
    const unsigned count = boot[1];
    const unsigned load = word(&boot[2]);
    const unsigned init = word(&boot[4]);
    out.head.push_back("No file system found: a boot disk");
    if (count == 0) {
        out.head.push_back("Boot sector: no sectors to load (byte 1 is 0)");
        return;
    }
    out.head.push_back(formatLine("Boot sector: %u sector%s loaded at $%04X, init at $%04X", count,
                                  count == 1 ? "" : "s", load, init));
    // Boot sectors count 128 bytes each: 3 sectors at $FF00 end at $10080 and are reported, while
    // a load ending exactly at $10000 still fits.
    if (count > static_cast<unsigned long>(layout.sectorCount))
        out.head.push_back(
            formatLine("The boot asks for %u sectors of a disk of %ld", count, layout.sectorCount));
    else if (load + count * 128UL > 0x10000)
        out.head.push_back("The boot sectors would load past $FFFF");
}

}  // namespace

const FileSystem BootDisk = {"boot disk", anyDisk, readBootSector};
