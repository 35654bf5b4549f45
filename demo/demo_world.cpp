/*
 * Lays out a folder tree that stands for drive C: sample disk images, a comment database and files
 * at the paths of the external tools. layOutDemoWorld runs the steps in order and stops at the
 * first failure, with the reason in `error` and the work done so far in `log`. Images, README and
 * database are written only where nothing of that name exists, so a repeated run keeps what the
 * user changed, while tool files are refreshed as long as they are the layout's own. The images
 * must come before the database, because its records take their names from the folder listing.
 */
#include "demo/demo_world.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/dospath/dos_path.h"

namespace demo {

namespace fs = std::filesystem;

namespace {

constexpr const char* HomeFolder = "ATARI/KOLVE";
constexpr const char* ImagesFolder = "ATARI/IMAGES";
constexpr std::string_view CommentCharacters = " !-.:/&()%?\\'";

const char* const ImagesReadme =
    "The disk images in this folder were made by the KOLVE build for the demo.\r\n"
    "They are samples: valid ATR, XFD and PRO files whose sectors carry the\r\n"
    "disk's title, with a boot sector that does nothing. A PRO file holds each\r\n"
    "sector after 12 bytes of its drive's status, a good read's in every one.\r\n"
    "FILES.ATR is laid out as an Atari DOS 2.0S disk with a few files: press D\r\n"
    "on it to see them. KOLVE lists only .ATR, .XFD and .PRO files, so this\r\n"
    "file does not show in its file list.\r\n";

// An empty file reads as success with no bytes, so a caller that needs content tests for that
// itself, as layOutTools does.
bool readFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Written beside the target and renamed over it, so that a failed write
// never leaves half a file behind.
bool writeFile(const fs::path& path, std::string_view bytes, bool executable, std::string& error) {
    // The same folder as the target, so the rename stays within one file system and replaces the
    // target in a single step.
    const fs::path temporary = path.string() + ".kolve-new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes what is still buffered, so a disk that fills up at the last moment shows
        // in the state tested next.
        out.close();
        if (!out) {
            error = "cannot write " + temporary.string();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    // The mode is set before the rename, so a tool never appears at its path without its execute
    // bits. When chmod fails, the rename is not tried.
    if (::chmod(temporary.c_str(), executable ? 0755 : 0644) != 0 ||
        ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot create " + path.string();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

// Looks at the link itself and not at its target: a dangling link counts as present, so createOnce
// does not rename a new file over it.
bool isPresent(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

bool makeFolder(const fs::path& path, std::string& error) {
    std::error_code failure;
    // The return value is false for a folder that already exists, so only the error code tells a
    // failure.
    fs::create_directories(path, failure);
    if (failure) error = "cannot create " + path.string() + ": " + failure.message();
    return !failure;
}

// Writes the file only when nothing of that name is there yet.
bool createOnce(const fs::path& path, std::string_view bytes, std::vector<std::string>& log,
                std::string& error) {
    // Success here means that something has that name, not that it holds these bytes; only a file
    // really written enters the log.
    if (isPresent(path)) return true;
    if (!writeFile(path, bytes, false, error)) return false;
    log.push_back("created " + path.string());
    return true;
}

bool layOutImages(const fs::path& driveC, std::vector<std::string>& log, std::string& error) {
    for (const SampleImage& image : sampleImages()) {
        // An image with an empty folder name lands directly in the images folder, since appending
        // an empty part adds no level.
        const fs::path folder = driveC / ImagesFolder / image.folder;
        if (!makeFolder(folder, error)) return false;
        const fs::path path = folder / image.hostName;
        // Tested before makeImage, so a repeated run builds no image only to discard it.
        if (isPresent(path)) continue;
        const Bytes bytes = makeImage(image.kind, image.title);
        const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!writeFile(path, view, false, error)) return false;
        log.push_back("created " + path.string());
    }
    return createOnce(driveC / ImagesFolder / "README.TXT", ImagesReadme, log, error);
}

// The name KOLVE's catalogue lists for a host file: the one 8.3 naming of
// the drive layer, so a long name gets the alias the file list shows.
std::string catalogueName(const fs::path& folder, const std::string& hostName) {
    // The host name must match exactly, case included. No match gives an empty name, and
    // layOutDatabase then leaves the record out.
    for (const dospath::DosName& entry : dospath::dosNamesOf(folder.string()))
        if (entry.host == hostName) return entry.dos;
    return {};
}

bool layOutDatabase(const fs::path& driveC, std::vector<std::string>& log, std::string& error) {
    std::string content = databaseHeader();
    for (const SampleImage& image : sampleImages()) {
        // A null first row marks an image without a comment; it gets no record at all, not a blank
        // one.
        if (image.comment[0] == nullptr) continue;
        const fs::path folder = driveC / ImagesFolder / image.folder;
        const std::string name = catalogueName(folder, image.hostName);
        if (!name.empty()) content += databaseRecord(name, image.comment);
    }
    return createOnce(driveC / HomeFolder / "KOLVE.DAT", content, log, error);
}

// The layout's own link to this build's kolve-atari800 is relative, from
// the tool's folder: a link of the user's (the README's step makes one by
// an absolute path) never reads the same, whatever it points at.
fs::path ownAdapterLink(const fs::path& toolPath, const fs::path& adapter) {
    // The empty result means "no link of our own": linksTo never matches it, and layOutTools then
    // makes no link.
    if (adapter.empty()) return {};
    std::error_code ignored;
    // Both ends are resolved first, so that each ".." step counts real folders. For a tool in
    // /w/ATARI/XF and an adapter at /w/bin/kolve-atari800 the link reads ../../bin/kolve-atari800.
    const fs::path from = fs::weakly_canonical(fs::absolute(toolPath.parent_path()), ignored);
    return fs::weakly_canonical(fs::absolute(adapter), ignored).lexically_relative(from);
}

bool isLink(const fs::path& path) {
    std::error_code ignored;
    return fs::is_symlink(path, ignored);
}

bool linksTo(const fs::path& path, const fs::path& target) {
    std::error_code failure;
    // Compares the text stored in the link, not the file it leads to, so another link to the same
    // program does not count as the layout's own.
    return !target.empty() && isLink(path) && fs::read_symlink(path, failure) == target;
}

// Made beside the target and renamed over it, as a written file is.
bool linkFile(const fs::path& path, const fs::path& target, std::string& error) {
    const fs::path temporary = path.string() + ".kolve-new";
    std::error_code failure;
    // A leftover of an interrupted run would make create_symlink fail. The link is relative, and
    // the temporary name lies in the same folder as the final one, so its meaning survives the
    // rename.
    fs::remove(temporary, failure);
    fs::create_symlink(target, temporary, failure);
    if (failure || ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot link " + path.string() + " to " + target.string();
        fs::remove(temporary, failure);
        return false;
    }
    return true;
}

// Only what the layout made is changed: a stand-in copy (a file that
// carries the banner) and its own link to the adapter. Anything else at a
// tool path, a link of the user's included, is the user's own and stays.
bool layOutTools(const fs::path& driveC, const fs::path& standIn, const Atari800Adapter& adapter,
                 std::vector<std::string>& log, std::string& error) {
    std::string binary;
    // Read once, before any tool path is touched. That it is not empty matters below, where an
    // empty `present` stands for "no copy there" and must differ from `binary`.
    if (!readFile(standIn, binary) || binary.empty()) {
        error = "cannot read the stand-in tool " + standIn.string();
        return false;
    }
    for (const ToolFile& tool : toolFiles()) {
        const fs::path path = driveC / tool.hostPath;
        if (!makeFolder(path.parent_path(), error)) return false;
        // Worked out after the tool's folder is made, so that links within the folder's path can
        // be resolved.
        const fs::path ownLink = ownAdapterLink(path, adapter.program);
        const bool linked = linksTo(path, ownLink);
        std::string present;
        if (isPresent(path) && !linked) {
            // A link that is not the layout's own is passed over before anything is read through
            // it, and a file that cannot be read is kept rather than replaced.
            if (isLink(path) || !readFile(path, present)) continue;
            if (present.find(StandInBanner) == std::string::npos) continue;
        }
        // From here the path is free, holds the layout's own link, or holds a file with the
        // banner; each may be replaced.
        if (tool.takesAtari800 && adapter.emulatorInstalled && !ownLink.empty()) {
            if (linked) continue;
            if (!linkFile(path, ownLink, error)) return false;
            log.push_back("linked " + path.string() + " to " +
                          fs::absolute(adapter.program).string());
            continue;
        }
        if (!linked && present == binary) continue;
        // The rename inside writeFile replaces the link itself; writing through it would overwrite
        // the adapter program.
        if (!writeFile(path, binary, true, error)) return false;
        log.push_back((present.empty() && !linked ? "created " : "refreshed ") + path.string());
    }
    return true;
}

}  // namespace

// Built on the first call and shared afterwards. The host names may be long or in lower case,
// since the database looks up the catalogue's name for each; a comment's rows are laid side by
// side in its record.
const std::vector<SampleImage>& sampleImages() {
    static const std::vector<SampleImage> images = {
        {"",
         "GAME.ATR",
         ImageKind::AtrSingle,
         "GAME",
         {"SINGLE DENSITY SAMPLE: 720 SECTORS OF 128", "BYTES. MOUNT IT WITH 1 AND PRESS F1 TO SEE",
          "WHAT PC XFORMER WOULD RECEIVE."}},
        {"",
         "DOS.ATR",
         ImageKind::AtrEnhanced,
         "DOS",
         {"ENHANCED DENSITY SAMPLE: 1040 SECTORS (130K)", "TRY IT IN D2: WITH F3 FOR A.P.E.", ""}},
        {"",
         "BIGDISK.ATR",
         ImageKind::AtrDouble,
         "BIG DISK",
         {"DOUBLE DENSITY SAMPLE: 720 SECTORS OF 256", "BYTES - THE FIRST THREE HOLD 128 BYTES.",
          ""}},
        {"",
         "DOS.XFD",
         ImageKind::Xfd,
         "DOS XFD",
         {"RAW XFD IMAGE WITHOUT A HEADER (90K).", "A.P.E REFUSES XFD: PRESS F3 TO SEE HOW.", ""}},
        {"",
         "SPARTA.PRO",
         ImageKind::ProSingle,
         "SPARTA",
         {"PRO SAMPLE: ONLY A.P.E (F3) TAKES IT.", "F1 F2 AND F4 SHOW THE REFUSAL SCREEN.", ""}},
        {"",
         "FILES.ATR",
         ImageKind::AtrDos2,
         "FILES",
         {"ATARI DOS 2.0S DISK WITH A FEW FILES:", "PRESS D TO SEE ITS DIRECTORY.", ""}},
        {"",
         "Pitfall II (1984).atr",
         ImageKind::AtrSingle,
         "PITFALL II",
         {"A LONG HOST NAME: KOLVE SHOWS AN 8.3 ALIAS.", "THE TOOLS STILL GET THE REAL HOST FILE.",
          ""}},
        {"", "demo1.xfd", ImageKind::Xfd, "DEMO 1", {nullptr, nullptr, nullptr}},
        {"GAMES",
         "ADVENTUR.ATR",
         ImageKind::AtrSingle,
         "ADVENTURE",
         {"PRESS C TO CHANGE THIS COMMENT AND F TO", "SEARCH ALL COMMENTS FOR A WORD.", ""}},
        {"GAMES", "MAZE.XFD", ImageKind::Xfd, "MAZE", {nullptr, nullptr, nullptr}},
        {"GAMES", "SPACE.ATR", ImageKind::AtrDouble, "SPACE", {nullptr, nullptr, nullptr}},
        {"GAMES",
         "Moon Lander.atr",
         ImageKind::AtrEnhanced,
         "MOON LANDER",
         {nullptr, nullptr, nullptr}},
        {"GAMES", "PROTECT.PRO", ImageKind::ProEnhanced, "PROTECT", {nullptr, nullptr, nullptr}},
        {"UTILS",
         "COPIER.ATR",
         ImageKind::AtrEnhanced,
         "COPIER",
         {"UTILITY SAMPLE IN C:\\ATARI\\IMAGES\\UTILS\\", "", ""}},
        {"UTILS", "MONITOR.XFD", ImageKind::Xfd, "MONITOR", {nullptr, nullptr, nullptr}},
        {"UTILS", "FORMAT.ATR", ImageKind::AtrSingle, "FORMAT", {nullptr, nullptr, nullptr}},
    };
    return images;
}

// The paths are relative to the drive C folder. Their file names must stay in capitals, because
// toolNameFor compares them with a name turned to capitals.
const std::array<ToolFile, 4>& toolFiles() {
    static const std::array<ToolFile, 4> tools = {{
        {"ATARI/XF/XFORMER.EXE", "PC XFormer", true},
        {"ATARI/SIO2PC/SIO2PC2.COM", "SIO2PC", false},
        {"ATARI/APE/APE107.EXE", "A.P.E", false},
        {"ATARI/XLIT/ATARI.EXE", "XLiT!", true},
    }};
    return tools;
}

std::string toolNameFor(std::string_view fileName) {
    std::string upper(fileName);
    // toupper is undefined for negative values, which a plain char above 0x7F can be, hence the
    // cast.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const ToolFile& tool : toolFiles()) {
        const std::string_view path = tool.hostPath;
        // Only the part after the last slash counts: "xformer.exe" becomes "XFORMER.EXE" and gives
        // "PC XFormer". An unknown name gives an empty string.
        if (path.substr(path.rfind('/') + 1) == upper) return tool.toolName;
    }
    return {};
}

std::string databaseHeader() {
    std::string header = "KOLVE Database File";
    // The CR LF is counted in the line length here, whereas a record's CR comes on top of it.
    header.append(DatabaseLineLength - 2 - header.size(), '.');
    return header + "\r\n";
}

std::string databaseRecord(std::string_view name, const std::array<const char*, 3>& comment) {
    std::string record(name.substr(0, 12));
    // The comment starts at offset 18 whatever the name's length: "GAME.ATR" is followed by ten
    // blanks.
    record.resize(18, ' ');
    for (const char* row : comment) {
        std::string text = row == nullptr ? "" : row;
        // Each row is padded or cut to its full width, a null one to blanks, so the rows after it
        // keep their columns.
        text.resize(CommentRowLength, ' ');
        record += text;
    }
    record.resize(DatabaseLineLength, ' ');
    return record + "\r";
}

// Accepts capitals, digits and the listed punctuation; lower case fails, and an empty text passes.
bool isCommentText(std::string_view text) {
    for (char c : text) {
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && CommentCharacters.find(c) == std::string_view::npos) return false;
    }
    return true;
}

bool layOutDemoWorld(const fs::path& driveC, const fs::path& standIn, std::vector<std::string>& log,
                     std::string& error, const Atari800Adapter& adapter) {
    // The home folder is made first because createOnce makes no folders and KOLVE.DAT goes there;
    // the images and tools make their own.
    return makeFolder(driveC / HomeFolder, error) && layOutImages(driveC, log, error) &&
           layOutDatabase(driveC, log, error) && layOutTools(driveC, standIn, adapter, log, error);
}

}  // namespace demo
