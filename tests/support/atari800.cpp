/*
 * Locates the emulator program, prepares a headless environment for it, and reads a running
 * instance's globals and screen from outside through /proc. Both readers build an EmulatorMemory,
 * which looks the wanted symbols up in the process's own ELF file, shifts their linked addresses
 * to where the program was loaded, and reads from the process's mem file. They must check ok()
 * before they use it. Nothing is kept between calls, so each call looks at the process afresh. The
 * pid can come from atari800Below, which searches /proc by program and parentage.
 */
#include "tests/support/atari800.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#ifndef KOLVE_ATARI800_DIR
#define KOLVE_ATARI800_DIR ""
#endif

std::filesystem::path atari800Binary(std::string* why) {
    const char* named = std::getenv("KOLVE_ATARI800_BIN");
    // A variable that is set but empty counts as unset, so the built program is used.
    const bool fromEnvironment = named != nullptr && *named != '\0';
    const std::filesystem::path binary =
        fromEnvironment ? std::filesystem::path(named)
                        : std::filesystem::path(KOLVE_ATARI800_DIR) / "atari800-7.1.2/src/atari800";
    // The choice is already made here: a named program that cannot be run is reported, never
    // replaced by the built one.
    if (access(binary.c_str(), X_OK) == 0) return binary;
    if (why != nullptr) {
        *why = fromEnvironment ? "KOLVE_ATARI800_BIN names no program: " + binary.string()
                               : "atari800 is not built (cmake --build build --target atari800 "
                                 "makes " +
                                     binary.string() + ")";
    }
    return {};
}

std::vector<std::string> atari800Environment(const std::filesystem::path& home) {
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                    "HOME=" + home.string()};
    // Only these three pass through from the caller, and only when set; any other variable of the
    // caller stays out of the emulator's environment.
    for (const char* kept : {"PATH", "LANG", "TMPDIR"}) {
        if (const char* value = std::getenv(kept)) env.push_back(std::string(kept) + "=" + value);
    }
    return env;
}

namespace {

std::string fileText(const std::filesystem::path& path) {
    // Reads to the end of the stream without asking for the file's size, since /proc files report
    // a size of 0. A file that does not open gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The addresses of the named symbols in the program file, as linked.
std::map<std::string, std::uint64_t> symbolsOf(const std::string& image,
                                               const std::vector<std::string>& names,
                                               std::uint64_t& firstLoad) {
    // A name without a symbol is simply absent from the result, so the caller has to check for
    // each one.
    std::map<std::string, std::uint64_t> found;
    if (image.size() < sizeof(Elf64_Ehdr) || image.compare(0, 4, ELFMAG) != 0) return found;
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    auto section = [&](std::size_t i) {
        Elf64_Shdr s;
        // Copied out with memcpy, because a file offset within the string need not be aligned for
        // the struct.
        std::memcpy(&s, image.data() + header.e_shoff + i * sizeof s, sizeof s);
        return s;
    };
    firstLoad = 0;
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr p;
        std::memcpy(&p, image.data() + header.e_phoff + i * sizeof p, sizeof p);
        if (p.p_type == PT_LOAD) {
            // Rounds the first loadable segment down to its alignment: an address of 0x400040
            // aligned to 0x1000 gives 0x400000. The mask relies on the alignment being a power of
            // two.
            firstLoad = p.p_vaddr & ~static_cast<std::uint64_t>(p.p_align - 1);
            break;
        }
    }
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr table = section(i);
        // Only the full symbol table is searched, the one that stripping removes; the dynamic
        // table is passed over.
        if (table.sh_type != SHT_SYMTAB) continue;
        // For a symbol table, sh_link is the index of the section holding its names, and st_name
        // is an offset into that section.
        const Elf64_Shdr strings = section(table.sh_link);
        for (std::size_t at = 0; at + sizeof(Elf64_Sym) <= table.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, image.data() + table.sh_offset + at, sizeof symbol);
            const char* name = image.data() + strings.sh_offset + symbol.st_name;
            for (const std::string& wanted : names)
                if (wanted == name) found[wanted] = symbol.st_value;
        }
    }
    return found;
}

// Where the program file's first page lies in the process.
std::uint64_t loadAddress(int pid, const std::string& exe) {
    std::istringstream maps(fileText("/proc/" + std::to_string(pid) + "/maps"));
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, modes, offset, device, inode, path;
        fields >> range >> modes >> offset >> device >> inode >> path;
        // The program file is mapped in several pieces; the one at file offset 0 is the piece that
        // firstLoad describes. The range "7f00-8f00" yields 0x7f00.
        if (path == exe && std::stoull(offset, nullptr, 16) == 0)
            return std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    }
    return 0;
}

}  // namespace

namespace {

// The emulator's globals, by the names its symbols give them.
class EmulatorMemory {
  public:
    EmulatorMemory(int pid, const std::vector<std::string>& names, std::string& why) {
        const std::string proc = "/proc/" + std::to_string(pid);
        std::error_code failure;
        const std::string exe = std::filesystem::read_symlink(proc + "/exe", failure).string();
        if (failure) {
            why = "cannot see the program of process " + std::to_string(pid) + ": " +
                  failure.message();
            return;
        }
        std::uint64_t firstLoad = 0;
        // Opened through the exe link, so the symbols come from the file this process is running.
        symbols_ = symbolsOf(fileText(proc + "/exe"), names, firstLoad);
        for (const std::string& name : names) {
            if (symbols_.count(name) == 0) {
                why =
                    "the emulator's symbols do not name " + name + " (a stripped or other build?)";
                return;
            }
        }
        // The distance from linked to live addresses: 0 for a program loaded where it was linked,
        // the whole load address for one linked at 0.
        base_ = loadAddress(pid, exe) - firstLoad;
        fd_ = open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
        // A kernel that lets only a debugger read a process refuses here.
        int probe = 0;
        // One byte is enough to learn whether reading is allowed. It uses the first name, so the
        // list must not be empty; a failed open ends up here too, as read() refuses a negative
        // descriptor.
        if (!read(names.front(), 0, &probe, 1)) {
            why = "cannot read the memory of process " + std::to_string(pid) + ": " +
                  std::strerror(errno);
            return;
        }
        ok_ = true;
    }
    ~EmulatorMemory() {
        if (fd_ >= 0) close(fd_);
    }
    EmulatorMemory(const EmulatorMemory&) = delete;
    EmulatorMemory& operator=(const EmulatorMemory&) = delete;

    bool ok() const { return ok_; }
    // In the mem file the offset is the address itself. A short read counts as failure, and a name
    // not given to the constructor makes at() throw.
    bool read(const std::string& name, std::size_t offset, void* into, std::size_t size) const {
        return fd_ >= 0 &&
               pread(fd_, into, size, static_cast<off_t>(base_ + symbols_.at(name) + offset)) ==
                   static_cast<ssize_t>(size);
    }
    int integer(const std::string& name) const {
        int value = -1;
        read(name, 0, &value, sizeof value);
        return value;
    }
    std::string text(const std::string& name, std::size_t offset) const {
        // The extra zero byte ends the string even when the emulator's buffer is full to its last
        // byte.
        std::vector<char> buffer(FILENAME_MAX + 1, '\0');
        read(name, offset, buffer.data(), FILENAME_MAX);
        return buffer.data();
    }

  private:
    std::map<std::string, std::uint64_t> symbols_;
    std::uint64_t base_ = 0;
    int fd_ = -1;
    bool ok_ = false;
};

}  // namespace

bool readAtari800State(int pid, Atari800State& state, std::string& why) {
    const EmulatorMemory memory(
        pid,
        {"SIO_drive_status", "SIO_filename", "Atari800_machine_type", "MEMORY_ram_size",
         "Atari800_os_version", "Atari800_disable_basic", "MEMORY_have_basic",
         "ESC_enable_sio_patch", "Sound_enabled", "Devices_enable_r_patch",
         "RDevice_serial_enabled", "RDevice_serial_device", "Atari800_nframes"},
        why);
    if (!memory.ok()) return false;
    // The whole array is taken in one read, which relies on the emulator's elements being the size
    // of an int.
    int statuses[8] = {};
    memory.read("SIO_drive_status", 0, statuses, sizeof statuses);
    state.driveStatus.assign(statuses, statuses + 8);
    state.driveFile.clear();
    // The names lie in rows of FILENAME_MAX bytes, so with 4096 the second drive's name starts at
    // byte 4096.
    for (int drive = 0; drive < 8; ++drive)
        state.driveFile.push_back(memory.text("SIO_filename", drive * FILENAME_MAX));
    state.machineType = memory.integer("Atari800_machine_type");
    state.ramKilobytes = memory.integer("MEMORY_ram_size");
    state.osVersion = memory.integer("Atari800_os_version");
    // The emulator's flag says that BASIC is disabled, hence the inverted test.
    state.basicEnabled = memory.integer("Atari800_disable_basic") == 0;
    state.basicLoaded = memory.integer("MEMORY_have_basic") != 0;
    state.sioPatch = memory.integer("ESC_enable_sio_patch") != 0;
    state.soundEnabled = memory.integer("Sound_enabled") != 0;
    state.rDevice = memory.integer("Devices_enable_r_patch") != 0;
    state.framesRun = memory.integer("Atari800_nframes");
    state.rSerialDevice = memory.integer("RDevice_serial_enabled") != 0
                              ? memory.text("RDevice_serial_device", 0)
                              : std::string();
    return true;
}

std::vector<std::string> readAtari800Screen(int pid, std::string& why) {
    const EmulatorMemory memory(pid, {"MEMORY_mem"}, why);
    if (!memory.ok()) return {};
    constexpr std::size_t Savmsc = 0x58, Rows = 24, Columns = 40;
    unsigned char at[2] = {};
    memory.read("MEMORY_mem", Savmsc, at, sizeof at);
    // The Atari stores the screen's address low byte first: 0x40, 0x9C gives 0x9C40.
    const std::size_t screen = at[0] | (at[1] << 8);
    std::vector<unsigned char> cells(Rows * Columns);
    // The 960 cells must end within the 64K, so the highest start accepted is 0xFC40.
    if (screen + cells.size() > 0x10000 ||
        !memory.read("MEMORY_mem", screen, cells.data(), cells.size())) {
        why = "the Atari's screen lies outside its memory";
        return {};
    }
    std::vector<std::string> rows;
    for (std::size_t row = 0; row < Rows; ++row) {
        std::string line;
        for (std::size_t column = 0; column < Columns; ++column) {
            // The screen holds internal codes, inverse video in the top bit.
            const int code = cells[row * Columns + column] & 0x7F;
            // Codes 0 to 63 stand for ASCII 32 to 95, so 33 is 'A'; 64 to 95 become 0 to 31,
            // graphics shown as '.'; from 96 on they equal ASCII, so 97 is 'a'.
            const int ascii = code < 64 ? code + 32 : code < 96 ? code - 64 : code;
            line.push_back(ascii >= 32 && ascii < 127 ? static_cast<char>(ascii) : '.');
        }
        rows.push_back(line);
    }
    return rows;
}

int atari800Below(int ancestor, const std::filesystem::path& binary) {
    std::error_code failure;
    // The exe links in /proc hold resolved paths, so a binary named through a symbolic link must
    // be resolved before comparing.
    const std::filesystem::path wanted = std::filesystem::canonical(binary, failure);
    for (const auto& entry : std::filesystem::directory_iterator("/proc", failure)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code gone;
        // The link cannot be read for a process that has ended or is another user's. Testing
        // `gone` keeps its empty path from matching a `wanted` left empty by a failed lookup.
        if (std::filesystem::read_symlink(entry.path() / "exe", gone) != wanted || gone) continue;
        // Up the parents to the ancestor, or to the top.
        for (int pid = std::stoi(name); pid > 1;) {
            if (pid == ancestor) return std::stoi(name);
            std::istringstream status(fileText("/proc/" + std::to_string(pid) + "/status"));
            // Stays 0 when the process ends during the walk and its status reads empty, which ends
            // the loop.
            int parent = 0;
            for (std::string line; std::getline(status, line);)
                if (line.rfind("PPid:", 0) == 0) parent = std::stoi(line.substr(5));
            pid = parent;
        }
    }
    return 0;
}
