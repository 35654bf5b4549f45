#pragma once
// The DOS world on the host: drives, directories, 8.3 names, text files and
// files of bytes, the environment, the command interpreter and child
// programs. Paths are DOS paths ("C:\ATARI\IMAGES\GAME.ATR") throughout;
// the drive map (KOLVE_DRIVES) turns them into host paths underneath.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/program_end.h"

// DOS error numbers, the exit status of a runtime error.
constexpr int ErrFileNotFound = 2;
constexpr int ErrPathNotFound = 3;
constexpr int ErrAccessDenied = 5;
constexpr int ErrInvalidDrive = 15;
constexpr int ErrNoMoreFiles = 18;
constexpr int ErrFileExists = 80;
constexpr int ErrDiskWrite = 101;
constexpr int ErrInvalidNumber = 106;

// File attributes.
constexpr std::uint8_t AttrReadOnly = 0x01;
constexpr std::uint8_t AttrHidden = 0x02;
constexpr std::uint8_t AttrSystem = 0x04;
constexpr std::uint8_t AttrVolume = 0x08;
constexpr std::uint8_t AttrDirectory = 0x10;
constexpr std::uint8_t AttrArchive = 0x20;

// ---- The DOS world ------------------------------------------------------

// Reads KOLVE_DRIVES and the host working directory and sets the drives and
// current directories. False, with a message naming the bad entry, when the
// map is malformed.
bool initDosWorld(std::string& error);
// The same from explicit values, for tests and tools.
bool initDosWorld(std::string_view driveMap, std::string_view hostWorkingDirectory,
                  std::string& error);
// The map in force, in the form of KOLVE_DRIVES.
std::string driveMapText();
// The host path a DOS path names (the deepest existing part resolved through
// the 8.3 names, the rest as written); empty when its drive is not mapped.
std::string hostPathOf(std::string_view dosPath);

// ---- Held paths -----------------------------------------------------------

// A held DOS path (a mounted image, the home folder) keeps naming the host
// file or folder it named when it was held: should its DOS name come to
// answer for another host entry, it still leads to the held one where that
// is still there, and otherwise to nothing (a missing file, or a missing
// folder for the paths below it), never to the other entry. Holder 0 is the
// home folder, 1 to 8 the drive slots; holding again replaces the holder's
// path. A path that names nothing at the time is not held.
constexpr int HolderHome = 0;
void holdPath(int holder, std::string_view dosPath);
void releasePath(int holder);
// The host path a holder's hold was taken on, at once and without a look
// at the disk; empty when it holds nothing.
std::string heldHostPathOf(int holder);
// Two holders trade what they hold, as two drives trade their images.
void exchangeHolds(int first, int second);

// ---- Drives and directories --------------------------------------------

int currentDrive();                           // 1 = A:, 3 = C:
std::string currentDirectory(int drive = 0);  // "C:\ATARI\KOLVE", "C:\"; 0 = current drive
// "X:" selects drive X; a longer path then changes that drive's directory.
// 0, ErrInvalidDrive or ErrPathNotFound; never ends the program.
int changeDirectory(std::string_view path);
// The same, ending the program with the numbered report on failure.
void changeDirectoryOrFail(std::string_view path);
// Drive and current directory added, upper case, "." and ".." resolved.
std::string expandPath(std::string_view path);
// A path as typed, with a folder's or a file's host name for any part that
// is not a DOS name (C:\ATARI\Games (A-Z)\), as the DOS path that names
// the same entries: a part that is the DOS name of an entry that is there
// is that entry; any other part is looked up by host name without regard
// to case and becomes that entry's DOS name, which never moves. From the
// first part that names nothing on, the rest stays as typed, and so do the
// drive and the separators.
std::string dosPathOfTyped(std::string_view typed);
// Directory (through the last '\' or ':'), name (at most 8), extension
// ('.' and at most 3).
void splitPath(std::string_view path, std::string& dir, std::string& name, std::string& ext);

// ---- Directory search ---------------------------------------------------

struct SearchState;
struct SearchRec {
    std::string name;  // 8.3 name, upper case
    // The host entry's own name ("." and ".." as they are), where the search
    // holds it: valid while `state`, or a copy of it, lives.
    std::string_view hostName;
    // 1 + the entry's place among the names its search holds; 0 for "." and
    // "..". With foundHostName, a caller that keeps many entries keeps four
    // bytes for each host name.
    std::uint32_t place = 0;
    std::uint8_t attr = 0;
    std::int32_t size = 0;  // bytes, capped at 2,147,483,647
    std::shared_ptr<SearchState> state;
};
// 0 for found; otherwise a DOS error (ErrNoMoreFiles, ErrPathNotFound).
// Mask 10h: directories and ordinary files; 20h: ordinary files only.
// Hidden entries match neither. "." and ".." in every directory but a root.
int findFirst(std::string_view pattern, std::uint8_t attr, SearchRec& rec);
int findNext(SearchRec& rec);
// How many entries a search looks at, "." and ".." included: at most this
// many are found, for a caller that gives room to all of them at once.
std::size_t searchSize(const SearchRec& rec);
// The host name of the entry a search found at `place` (as SearchRec::place
// gives it, not 0), valid while the search lives.
std::string_view foundHostName(const SearchState& search, std::uint32_t place);
// The host name of the entry that answers to an 8.3 name (in any case) in
// the listing a search went through, valid while the search lives; empty
// when none does.
std::string_view listedHostName(const SearchState& search, std::string_view dosName);
// The host folder a search went through.
std::string_view searchedHostDirectory(const SearchState& search);
// While a directory listing has taken longer than half a second, `report`
// is told the entries read so far, a few times a second and never for each
// entry. Null: nobody is told.
using ListingReport = void (*)(std::size_t entriesRead);
void setListingReport(ListingReport report);

// 0 when a directory can be listed; ErrPathNotFound when it is missing or
// no directory, ErrAccessDenied when it may not be read, ErrInvalidDrive
// when its drive is not mapped. Reads no entry of it.
int directoryStatus(std::string_view path);

// What the listing of a folder is at this moment, from one look at the
// folder (its status, not its entries): another stamp means an entry was
// added, removed or renamed. FolderJustChanged when it changed too recently
// for its clock to show a further change (so the next look must read it),
// FolderNotThere when it is missing or no folder.
constexpr std::uint64_t FolderNotThere = 1;
constexpr std::uint64_t FolderJustChanged = 2;
std::uint64_t folderStamp(std::string_view dosDirectory);

// A name DOS can hold as it stands (in any case): 1 to 8 characters, maybe
// a dot and 1 to 3 more, each a letter, a digit or DOS punctuation.
bool isDosFileName(std::string_view name);
// The attributes of a file or directory; 0 when it cannot be read.
std::uint8_t getAttributes(std::string_view path);
// DOS wildcard match of an 8.3 name against a pattern's name part.
bool matchesPattern(std::string_view pattern, std::string_view name);

// ---- Text files ----------------------------------------------------------
// Every failure ends the program with the numbered report.

struct TextFileState;
struct TextFile {
    std::unique_ptr<TextFileState> state;
    TextFile();
    ~TextFile();
    TextFile(TextFile&&) noexcept;
    TextFile& operator=(TextFile&&) noexcept;
};
void textOpenRead(TextFile& f, std::string_view path);
// Creates (replacing an existing file only once the new one is complete).
void textCreate(TextFile& f, std::string_view path);
void textOpenAppend(TextFile& f, std::string_view path);
void textClose(TextFile& f);
// At most maxChars characters, stopping before CR or 1Ah (LF is ordinary).
// The view stays valid until the next operation on the file.
std::string_view textRead(TextFile& f, std::size_t maxChars);
// Past the next CR and one LF right after it.
void textSkipLine(TextFile& f);
// A whole line, ended by CR LF, CR or LF alone, of which the first maxChars
// characters are kept; the reader is left at the start of the next line.
std::string textReadLine(TextFile& f, std::size_t maxChars);
// Reads on line by line, as textRead(f, maxChars) then textSkipLine would,
// until a line begins with key (a line shorter than the key does not);
// that line's text, with the reader behind it as textRead leaves it.
// Empty at the end of the file when no line matches; an empty key matches
// none. The view stays valid until the next operation on the file.
std::string_view textFindLine(TextFile& f, std::string_view key, std::size_t maxChars);
// Skips blanks and control characters, reads a signed number up to the next
// blank or control character; ErrInvalidNumber when it is none. 0 at the end.
std::int16_t textReadInteger(TextFile& f);
// At the physical end or at a 1Ah byte.
bool textEof(TextFile& f);
// The byte offset (from 0) of the next byte the reader will take: where
// the line about to be read begins, whatever line ends came before it.
std::int32_t textPosition(TextFile& f);
void textWrite(TextFile& f, std::string_view text);
void textWriteNumber(TextFile& f, long value);
void textWriteLineEnd(TextFile& f);  // CR LF

// The same for a screen that says what went wrong and goes on: 0, or the
// DOS error with the host's words in `why`, instead of the numbered report.
// What is no ordinary file is refused (5) as for the others.
int textTryOpenRead(TextFile& f, std::string_view path, std::string& why);
// The writes that follow keep their first failure rather than end the
// program, and write nothing more.
int textTryCreate(TextFile& f, std::string_view path, std::string& why);
// Closes a file of either textTry opening: a created one takes its name only
// when all of it was written. 0, or the first failure since it was opened.
int textTryClose(TextFile& f, std::string& why);

// ---- Files of bytes --------------------------------------------------------

struct ByteFileState;
struct ByteFile {
    std::unique_ptr<ByteFileState> state;
    ByteFile();
    ~ByteFile();
    ByteFile(ByteFile&&) noexcept;
    ByteFile& operator=(ByteFile&&) noexcept;
};
void byteOpenRead(ByteFile& f, std::string_view path);
// Fails with ErrAccessDenied on a read-only file.
void byteOpenReadWrite(ByteFile& f, std::string_view path);
std::int32_t byteSize(ByteFile& f);
void byteSeek(ByteFile& f, std::int32_t position);
void byteWrite(ByteFile& f, std::uint8_t value);
void byteClose(ByteFile& f);

// Makes a new file of these bytes, written beside and moved into place
// whole, and never over anything that already answers to its DOS name.
// 0, or the DOS error (ErrFileExists among them); never ends the program.
int createNewFile(std::string_view path, std::string_view bytes);
// The same; for a failure other than a full disk, `why` gets the host's
// words ("File too large").
int createNewFile(std::string_view path, std::string_view bytes, std::string& why);

// ---- Copies kept -----------------------------------------------------------

// The size and a hash of a file's bytes: two digests that are equal mean
// the same content.
struct FileDigest {
    std::int64_t size = -1;
    std::uint64_t hash = 0;
    friend bool operator==(const FileDigest&, const FileDigest&) = default;
};
// Reads an ordinary file through; false when it cannot be read.
bool digestFile(std::string_view path, FileDigest& digest);
// Puts the bytes of `source` in place of the file `target`: written beside
// it, then renamed over it, its mode kept (a link stays a link to it). 0 or
// the DOS error; a read-only target is refused (5).
int replaceFile(std::string_view source, std::string_view target);
// Where a copy was kept: its full DOS path (empty when its folder lies on
// no mapped drive) and its host path.
struct KeptCopy {
    std::string dosPath;
    std::string hostPath;
};
// Copies `source` beside the image `image` names (a DOS path) under a free
// name: the image's host name without its extension, `mark`, a number from
// the second on, and the extension of `source` in capitals: "Game-XLIT.ATR",
// then "Game-XLIT2.ATR" and so on. A held image that has gone (deleted,
// moved, another file or a link in its place) is kept beside where it was
// held. 0 or the DOS error.
int keepCopyBeside(std::string_view source, std::string_view image, std::string_view mark,
                   KeptCopy& kept);
// Gives `source` a name of that form in its own folder instead: a rename,
// which needs no room on the disk. 0 or the DOS error.
int keepByRenaming(std::string_view source, std::string_view image, std::string_view mark,
                   KeptCopy& kept);

// ---- Locks -----------------------------------------------------------------

// Holds an exclusive advisory lock on an existing file, waiting while
// another process holds it, until it goes out of scope. A missing file ends
// the program with the numbered report.
class FileLock {
  public:
    explicit FileLock(std::string_view path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_ = -1;
};

// The same for a file that its writers replace whole (write beside, then
// rename): the lock is held on the file that the name names once it is
// granted, so a writer never waits on a file already replaced. A missing
// file is made empty first; a failure ends the program with the report.
class ReplaceLock {
  public:
    explicit ReplaceLock(std::string_view path);
    // The same for a screen that goes on: `code` is 0 once the lock is
    // held, otherwise the DOS error with the host's words in `why`.
    ReplaceLock(std::string_view path, int& code, std::string& why);
    ~ReplaceLock();
    ReplaceLock(const ReplaceLock&) = delete;
    ReplaceLock& operator=(const ReplaceLock&) = delete;

  private:
    void take(std::string_view path, int& code, std::string& why);
    int fd_ = -1;
};

// One launcher at a time in a folder whose files have fixed names (XLiT!'s
// kolve1.atr to kolve4.atr): an exclusive advisory lock on the folder,
// taken without waiting and held until it goes out of scope. The programs
// started meanwhile hold it too, so the folder stays taken while one of
// them runs. Where the file system keeps no locks the folder is used
// unguarded.
class FolderLock {
  public:
    explicit FolderLock(std::string_view dosFolder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Another process holds the folder, so this lock does not.
    bool busy() const { return busy_; }

  private:
    int fd_ = -1;
    bool busy_ = false;
};

// ---- Disks -----------------------------------------------------------------

// Bytes, capped at 2,147,483,647; -1 for an absent or unreadable drive.
std::int32_t diskSize(int drive);
std::int32_t diskFree(int drive);

// ---- Environment -----------------------------------------------------------

// PATH in DOS form, the COMSPEC rule; empty when unset.
std::string getEnv(std::string_view name);
// The name as given, then in each directory of the ';' list; only ordinary
// files count. The path found, or empty.
std::string fileSearch(std::string_view name, std::string_view directoryList);

// ---- Programs ----------------------------------------------------------------

// The built-in stand-in for the interpreter that COMSPEC names: "/C X:",
// "/C CD path", "/C COPY source target", "/C DEL pattern".
void runCommandInterpreter(std::string_view tail);
// The same, when COMSPEC names an interpreter at all; the outcome is not
// looked at.
void runShellCommand(std::string_view tail);
// How a program is started, or why it cannot be.
enum class ProgramStart {
    Host,             // a host program with a run bit, started directly
    Dos,              // a DOS program, started in DOSBox
    NotFound,         // nothing at that path
    NotAProgram,      // a file (or folder) that is neither
    NoDosBox,         // a DOS program, and DOSBox is not installed
    Refused,          // the host would not start it
    NoRoomForView,    // a DOS program, and TMPDIR is full
    NoPrivateFolder,  // a DOS program, and TMPDIR cannot take its folder
    PathTooLong,      // a DOS program whose path is longer than DOS runs
};
// What execProgram would do with this program, without starting it.
ProgramStart programStart(std::string_view program);
// The full DOS path execProgram looks for.
std::string programPath(std::string_view program);
// What a DOS program receives of a tail, its command line holding 126
// characters: all of it when it fits, else the longest start of it that
// splits no word.
std::string_view dosCommandTail(std::string_view tail);
// Runs a program with a command tail and waits. A host program receives the
// whole tail, a DOS program dosCommandTail of it. Host or Dos when it ran,
// otherwise why it did not. The terminal is handed over around the run
// unless swapVectors has already done so.
ProgramStart execProgram(std::string_view program, std::string_view tail);
// What the DOS tools run since the last call wrote that could not be put
// where it belongs (the host changed the file meanwhile, the disk is full),
// one line each for the screen, naming where it is kept; empty when
// everything went in its place.
std::vector<std::string> takeKeptToolWrites();
// The private views that DOS tools of launchers killed while they ran left
// behind, carried back now as the next DOS tool's launch would: only those
// that neither their launcher nor anything the tool started holds. What
// could not go in its place is noted for takeKeptToolWrites.
void carryBackLeftToolViews();
// Hands the terminal to the next child (first call) and takes it back with a
// full repaint (second call): the launcher's own handlers out, then in.
void swapVectors();
