// Placeholder services until the DOS world lands; replaced file by file.
#include "platform/dos.h"

struct TextFileState {};
struct ByteFileState {};
// Defaulted here and not in dos.h, because destroying the unique_ptr needs the complete
// TextFileState, which the header only declares.
TextFile::TextFile() = default;
TextFile::~TextFile() = default;
TextFile::TextFile(TextFile&&) noexcept = default;
TextFile& TextFile::operator=(TextFile&&) noexcept = default;
ByteFile::ByteFile() = default;
ByteFile::~ByteFile() = default;
ByteFile::ByteFile(ByteFile&&) noexcept = default;
ByteFile& ByteFile::operator=(ByteFile&&) noexcept = default;

bool initDosWorld(std::string&) { return true; }
bool initDosWorld(std::string_view, std::string_view, std::string&) { return true; }
std::string driveMapText() { return "C=/"; }
std::string hostPathOf(std::string_view p) { return std::string(p); }
int currentDrive() { return 3; }
std::string currentDirectory(int) { return "C:\\"; }
int changeDirectory(std::string_view) { return 0; }
void changeDirectoryOrFail(std::string_view) {}
// The path comes back as given, with no drive added and no change of case.
std::string expandPath(std::string_view p) { return std::string(p); }
void splitPath(std::string_view, std::string&, std::string&, std::string&) {}
int findFirst(std::string_view, std::uint8_t, SearchRec&) { return ErrNoMoreFiles; }
int findNext(SearchRec&) { return ErrNoMoreFiles; }
std::uint8_t getAttributes(std::string_view) { return 0; }
bool matchesPattern(std::string_view, std::string_view) { return false; }
void textOpenRead(TextFile&, std::string_view) {}
void textCreate(TextFile&, std::string_view) {}
void textOpenAppend(TextFile&, std::string_view) {}
void textClose(TextFile&) {}
std::string_view textRead(TextFile&, std::size_t) { return {}; }
void textSkipLine(TextFile&) {}
std::int16_t textReadInteger(TextFile&) { return 0; }
bool textEof(TextFile&) { return true; }
std::int32_t textPosition(TextFile&) { return 0; }
void textWrite(TextFile&, std::string_view) {}
void textWriteNumber(TextFile&, long) {}
void textWriteLineEnd(TextFile&) {}
void byteOpenRead(ByteFile&, std::string_view) {}
void byteOpenReadWrite(ByteFile&, std::string_view) {}
std::int32_t byteSize(ByteFile&) { return 0; }
void byteSeek(ByteFile&, std::int32_t) {}
void byteWrite(ByteFile&, std::uint8_t) {}
void byteClose(ByteFile&) {}
// -1 is the answer dos.h sets for an absent drive, which a caller can tell from a full disk's 0.
std::int32_t diskSize(int) { return -1; }
std::int32_t diskFree(int) { return -1; }
std::string getEnv(std::string_view) { return {}; }
std::string fileSearch(std::string_view, std::string_view) { return {}; }
