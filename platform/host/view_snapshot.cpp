// The view's own record of what it held: a header line, then one record a
// folder or link, each field ended by a zero byte (a host name may hold any
// other byte), then an end mark, so that a file cut short is never taken
// for a whole one.

#include "platform/host/view_snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/dos/file_open.h"

namespace {

// readSnapshot compares these bytes exactly and reads fields right after the newline. A change to
// the order or number of fields needs a different text here, or records in the former layout would
// be read as if they had the new one.
constexpr std::string_view Header = "KOLVE view 1\n";
constexpr std::string_view EndMark = "end";

// Nothing is escaped, so a field must not hold a zero byte itself. An empty field is a lone zero
// byte, which is how a folder without a host path keeps its place in the record.
void addField(std::string& text, std::string_view field) {
    text.append(field);
    text.push_back('\0');
}

void addNumber(std::string& text, std::uint64_t number) {
    addField(text, std::to_string(number));
}

// Reads the fields of the text one by one; fails for good at the first
// field that is missing or is no number where one is wanted.
class FieldReader {
  public:
    // Only a view is held: the text given must outlive the reader.
    explicit FieldReader(std::string_view text) : rest_(text) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return rest_.empty(); }
    std::string text() {
        std::size_t end = rest_.find('\0');
        // The rest is left unread here, so atEnd() stays false and a caller's loop has to test
        // ok() as well.
        if (end == std::string_view::npos) {
            ok_ = false;
            return {};
        }
        std::string field(rest_.substr(0, end));
        rest_.remove_prefix(end + 1);
        return field;
    }
    // Twenty digits are enough for the largest 64-bit value, 18446744073709551615. A bad field
    // still returns some value, so the result counts only while ok() holds. "407" builds up as 4,
    // 40, 407.
    std::uint64_t number() {
        std::string field = text();
        if (field.empty() || field.size() > 20) ok_ = false;
        std::uint64_t value = 0;
        for (char c : field) {
            if (c < '0' || c > '9') ok_ = false;
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        return value;
    }

  private:
    std::string_view rest_;
    bool ok_ = true;
};

std::string fileText(const std::string& file) {
    std::string text;
    // O_NOFOLLOW refuses a link in the record's place, and O_NONBLOCK keeps the open from hanging
    // on a pipe that has no writer; fstat then lets only an ordinary file be read.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return text;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char buffer[8192];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        // A failed read drops what came before it, so the caller sees the same empty text as for a
        // missing file.
        if (got < 0) text.clear();
    }
    ::close(fd);
    return text;
}

}  // namespace

std::string viewParent(const std::string& view) {
    std::size_t slash = view.rfind('/');
    // Replay's mark() relies on the empty result: it compares a drive's parent with an empty root
    // path.
    return slash == std::string::npos ? std::string() : view.substr(0, slash);
}

bool writeSnapshot(const std::string& file, const ViewSnapshot& snapshot) {
    std::string text(Header);
    for (const ViewFolder& folder : snapshot.folders) {
        addField(text, "F");
        addField(text, folder.view);
        addField(text, folder.host);
        addNumber(text, folder.inode);
    }
    // The order of these fields is repeated in readSnapshot; change both together.
    for (const ViewLink& link : snapshot.links) {
        addField(text, "L");
        addField(text, link.view);
        addField(text, link.host);
        addNumber(text, link.inode);
        addNumber(text, link.target.known ? 1 : 0);
        addNumber(text, link.target.device);
        addNumber(text, link.target.inode);
        // A time before 1970 goes through as unsigned: -1 is written as 18446744073709551615, and
        // the cast in readSnapshot turns it back.
        addNumber(text, static_cast<std::uint64_t>(link.target.bornSeconds));
        addNumber(text, link.target.bornNanoseconds);
    }
    addField(text, EndMark);

    std::string partial = file + ".new";
    // With O_EXCL, a ".new" file that is already there makes the write fail with EEXIST.
    int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool written = writeAll(fd, text.data(), text.size());
    int error = written ? 0 : errno;
    // close can be the first to report a failed write; an earlier error is kept over it.
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    // The rename swaps the name in one step, so a reader never meets a half-written record under
    // it.
    if (written && ::rename(partial.c_str(), file.c_str()) == 0) return true;
    if (written) error = errno;
    ::unlink(partial.c_str());
    // unlink may have changed errno, which callers read for the cause.
    errno = error;
    return false;
}

std::optional<ViewSnapshot> readSnapshot(const std::string& file) {
    std::string text = fileText(file);
    // A text shorter than the header differs too, so the substr below cannot start past the end.
    if (text.compare(0, Header.size(), Header) != 0) return std::nullopt;
    FieldReader fields(std::string_view(text).substr(Header.size()));
    ViewSnapshot snapshot;
    while (fields.ok() && !fields.atEnd()) {
        std::string kind = fields.text();
        // The end mark counts only as the very last field.
        if (kind == EndMark)
            return fields.ok() && fields.atEnd() ? std::optional(snapshot) : std::nullopt;
        if (kind == "F") {
            ViewFolder folder;
            folder.view = fields.text();
            folder.host = fields.text();
            folder.inode = fields.number();
            snapshot.folders.push_back(std::move(folder));
        } else if (kind == "L") {
            ViewLink link;
            link.view = fields.text();
            link.host = fields.text();
            link.inode = fields.number();
            link.target.known = fields.number() != 0;
            link.target.device = fields.number();
            link.target.inode = fields.number();
            link.target.bornSeconds = static_cast<std::int64_t>(fields.number());
            link.target.bornNanoseconds = static_cast<std::uint32_t>(fields.number());
            snapshot.links.push_back(std::move(link));
        } else {
            return std::nullopt;
        }
    }
    // A record cut off cleanly after a whole folder or link ends the loop without an end mark and
    // is refused here.
    return std::nullopt;
}
