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
    const bool fromEnvironment = named != nullptr && *named != '\0';
    const std::filesystem::path binary =
        fromEnvironment ? std::filesystem::path(named)
                        : std::filesystem::path(KOLVE_ATARI800_DIR) / "atari800-7.1.2/src/atari800";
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
    for (const char* kept : {"PATH", "LANG", "TMPDIR"}) {
        if (const char* value = std::getenv(kept)) env.push_back(std::string(kept) + "=" + value);
    }
    return env;
}

namespace {

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The addresses of the named symbols in the program file, as linked.
std::map<std::string, std::uint64_t> symbolsOf(const std::string& image,
                                               const std::vector<std::string>& names,
                                               std::uint64_t& firstLoad) {
    std::map<std::string, std::uint64_t> found;
    if (image.size() < sizeof(Elf64_Ehdr) || image.compare(0, 4, ELFMAG) != 0) return found;
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    auto section = [&](std::size_t i) {
        Elf64_Shdr s;
        std::memcpy(&s, image.data() + header.e_shoff + i * sizeof s, sizeof s);
        return s;
    };
    firstLoad = 0;
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr p;
        std::memcpy(&p, image.data() + header.e_phoff + i * sizeof p, sizeof p);
        if (p.p_type == PT_LOAD) {
            firstLoad = p.p_vaddr & ~static_cast<std::uint64_t>(p.p_align - 1);
            break;
        }
    }
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr table = section(i);
        if (table.sh_type != SHT_SYMTAB) continue;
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
        if (path == exe && std::stoull(offset, nullptr, 16) == 0)
            return std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    }
    return 0;
}

}  // namespace

bool readAtari800State(int pid, Atari800State& state, std::string& why) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code failure;
    const std::string exe = std::filesystem::read_symlink(proc + "/exe", failure).string();
    if (failure) {
        why = "cannot see the program of process " + std::to_string(pid) + ": " + failure.message();
        return false;
    }
    const std::vector<std::string> names = {
        "SIO_filename",           "SIO_drive_status",       "Atari800_machine_type",
        "MEMORY_ram_size",        "Atari800_os_version",    "Atari800_disable_basic",
        "MEMORY_have_basic",      "ESC_enable_sio_patch",   "Sound_enabled",
        "Devices_enable_r_patch", "RDevice_serial_enabled", "RDevice_serial_device"};
    std::uint64_t firstLoad = 0;
    const std::map<std::string, std::uint64_t> symbols =
        symbolsOf(fileText(proc + "/exe"), names, firstLoad);
    for (const std::string& name : names) {
        if (symbols.count(name) == 0) {
            why = "the emulator's symbols do not name " + name + " (a stripped or other build?)";
            return false;
        }
    }
    const std::uint64_t base = loadAddress(pid, exe) - firstLoad;
    const int memory = open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    auto read = [&](const std::string& name, void* into, std::size_t size) {
        return memory >= 0 &&
               pread(memory, into, size, static_cast<off_t>(base + symbols.at(name))) ==
                   static_cast<ssize_t>(size);
    };
    auto readInt = [&](const std::string& name) {
        int value = -1;
        read(name, &value, sizeof value);
        return value;
    };
    int statuses[8] = {};
    if (!read("SIO_drive_status", statuses, sizeof statuses)) {
        why = "cannot read the memory of process " + std::to_string(pid) + ": " +
              std::strerror(errno);
        if (memory >= 0) close(memory);
        return false;
    }
    std::vector<char> names8(8 * FILENAME_MAX);
    read("SIO_filename", names8.data(), names8.size());
    state.driveFile.clear();
    state.driveStatus.assign(statuses, statuses + 8);
    for (int drive = 0; drive < 8; ++drive)
        state.driveFile.emplace_back(names8.data() + drive * FILENAME_MAX);
    state.machineType = readInt("Atari800_machine_type");
    state.ramKilobytes = readInt("MEMORY_ram_size");
    state.osVersion = readInt("Atari800_os_version");
    state.basicEnabled = readInt("Atari800_disable_basic") == 0;
    state.basicLoaded = readInt("MEMORY_have_basic") != 0;
    state.sioPatch = readInt("ESC_enable_sio_patch") != 0;
    state.soundEnabled = readInt("Sound_enabled") != 0;
    state.rDevice = readInt("Devices_enable_r_patch") != 0;
    if (readInt("RDevice_serial_enabled") != 0) {
        std::vector<char> device(FILENAME_MAX);
        read("RDevice_serial_device", device.data(), device.size());
        state.rSerialDevice = device.data();
    }
    close(memory);
    return true;
}

int atari800Below(int ancestor, const std::filesystem::path& binary) {
    std::error_code failure;
    const std::filesystem::path wanted = std::filesystem::canonical(binary, failure);
    for (const auto& entry : std::filesystem::directory_iterator("/proc", failure)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code gone;
        if (std::filesystem::read_symlink(entry.path() / "exe", gone) != wanted || gone) continue;
        // Up the parents to the ancestor, or to the top.
        for (int pid = std::stoi(name); pid > 1;) {
            if (pid == ancestor) return std::stoi(name);
            std::istringstream status(fileText("/proc/" + std::to_string(pid) + "/status"));
            int parent = 0;
            for (std::string line; std::getline(status, line);)
                if (line.rfind("PPid:", 0) == 0) parent = std::stoi(line.substr(5));
            pid = parent;
        }
    }
    return 0;
}
