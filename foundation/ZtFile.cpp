/*
 * Tests whether paths can be read, written or run, finds compressed variants of a name, and
 * copies, touches, stamps and loads whole files. The plain predicates rest on access() or stat()
 * and answer quietly, while the checking, copying and buffer functions also post reasons on an
 * error chain, which is ztErrors unless the caller passes another. A specific cause is posted
 * before the message naming the file or the failed operation. Lookups with resolve set first pass
 * the name through the compressed-file search, so a caller can ask for a plain name and get the
 * answer for its ".gz" or ".Z" variant.
 */
#include "foundation/ZtFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "foundation/ZtPath.h"

namespace {

ZtError& ChainOf(ZtError* chain)
{
    return chain != nullptr ? *chain : ztErrors;
}

// Turns a null string into a null pointer, which the predicates below answer with false. The
// pointer must not be used after s is gone.
const char* TextOf(const ZtStr& s)
{
    return s.isNull() ? nullptr : s.cStr();
}

// Follows symbolic links, so the type and size tests built on it describe the file a link leads
// to. Read st only after a true result.
bool StatOf(const char* path, struct stat& st)
{
    return path != nullptr && stat(path, &st) == 0;
}

// The name must be longer than the ending: ".gz" has length 3 and n is 3, so it does not match,
// while "a.gz" does.
bool EndsWith(const char* name, size_t length, const char* ending)
{
    size_t n = std::strlen(ending);
    return length > n && std::memcmp(name + length - n, ending, n) == 0;
}

// The system's text for an error number, with a full stop.
ZtStr SystemReason(int errnum)
{
    char buffer[1024];
    // This form of strerror_r returns the text and may leave the buffer unused, so the returned
    // pointer has to be read, not the buffer.
    const char* text = strerror_r(errnum, buffer, sizeof buffer);
    return ZtStr(text) + ".";
}

// An open for reading that neither waits for a writer on a named pipe nor
// makes a terminal the controlling one; -1 with errno set on failure.
int OpenForProbe(const char* path)
{
    return open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

} // namespace

// Judges by really opening the file, so the answer is the system's own for this process. A null
// path is treated as an empty one, which fails as a missing file.
bool ZtCheckReadableFile(const char* path, ZtError* chain)
{
    ZtError& errors = ChainOf(chain);
    if (path == nullptr)
        path = "";

    int fd = OpenForProbe(path);
    if (fd >= 0) {
        struct stat st;
        // Opening a directory for reading succeeds, so success of open() alone does not prove
        // there is a file to read.
        bool directory = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        close(fd);
        if (directory) {
            errors.postErrorText(ZtStr(path) + " is a directory.");
            return false;
        }
        return true;
    }

    // Saved at once, because the posting calls below may change errno.
    int err = errno;
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        // A path through a plain file names nothing, as a missing one does.
        errors.postErrorText(ZtStr("File does not exist."));
        errors.postError("Unable to open \"%s\".", path);
        break;
    case EACCES:
    case EPERM:
        errors.postErrorText(ZtStr("Insufficient access to read file.  Check permissions."));
        errors.postError("Unable to read \"%s\".", path);
        break;
    case EISDIR:
        errors.postErrorText(ZtStr("File is a directory."));
        errors.postError("Unable to read \"%s\".", path);
        break;
    default:
        // Any other reason (a loop of links, a name too long, no descriptor
        // left) still means the file cannot be read.
        errors.postErrorText(SystemReason(err));
        errors.postError("Unable to open \"%s\".", path);
        break;
    }
    return false;
}

bool ZtCheckReadableFile(const char* path, ZtError& chain)
{
    return ZtCheckReadableFile(path, &chain);
}

bool ZtCheckReadableFile(const char* path)
{
    return ZtCheckReadableFile(path, &ztErrors);
}

// An existing path must be a writable file and no directory; for a missing one the parent
// directory decides. Nothing is created or opened. On failure the specific cause, if one is known,
// comes first and the line naming the path last.
bool ZtCheckWritableFile(const char* path, ZtError* chain)
{
    ZtError& errors = ChainOf(chain);
    if (path == nullptr)
        path = "";

    bool ok = false;
    if (path[0] == '\0') {
        // An empty name is no file that could be created.
    } else if (ZtFileExists(path)) {
        if (ZtIsDirectory(path))
            errors.postErrorText(ZtStr("File is a directory."));
        else if (!ZtIsWritable(path))
            errors.postErrorText(ZtStr("Insufficient access to write to existing file.  Check permissions."));
        else
            ok = true;
    } else {
        std::string full;
        bool known = true;
        // A bare name gets the current directory put in front so that it has a parent to test:
        // "a.txt" in "/tmp" becomes "/tmp/a.txt". A name with a slash is used as it is, even when
        // relative.
        if (std::strchr(path, '/') != nullptr) {
            full = path;
        } else {
            char cwd[4096];
            // When the current directory cannot be determined, the parent stays untested and only
            // the closing "unwritable" message is posted.
            if (getcwd(cwd, sizeof cwd) == nullptr) {
                known = false;
            } else {
                full = cwd;
                // The root directory already ends in a slash, so there "a.txt" becomes "/a.txt"
                // and not "//a.txt".
                if (full.empty() || full.back() != '/')
                    full += '/';
                full += path;
            }
        }
        if (known) {
            ZtStr parent = ZtDirName(full.c_str());
            if (parent.isNull())
                parent = ZtStr("/");
            // A parent that is a plain file can hold no file either.
            if (!ZtIsDirectory(parent.cStr()))
                errors.postError("Parent directory \"%s\" does not exist.", parent.cStr());
            else if (!ZtIsWritable(parent.cStr()))
                errors.postError("Insufficient access to create file in \"%s\".  Check permissions.",
                                 parent.cStr());
            else
                ok = true;
        }
    }
    if (ok)
        return true;
    errors.postError("File \"%s\" is unwritable.", path);
    return false;
}

bool ZtCheckWritableFile(const char* path, ZtError& chain)
{
    return ZtCheckWritableFile(path, &chain);
}

bool ZtCheckWritableFile(const char* path)
{
    return ZtCheckWritableFile(path, &ztErrors);
}

// When no variant exists the search hands back the name itself, so the failure message shows the
// name the caller asked for.
bool ZtCheckReadableResolvedFile(const char* name)
{
    ZtStr resolved = ZtFindCompressedFile(name);
    return ZtCheckReadableFile(TextOf(resolved), &ztErrors);
}

// access() tests with the real user and group, not the effective ones, and follows links: a
// symbolic link whose target is missing counts as not existing.
bool ZtFileExists(const char* path)
{
    return path != nullptr && access(path, F_OK) == 0;
}

bool ZtIsReadable(const char* path)
{
    return path != nullptr && access(path, R_OK) == 0;
}

bool ZtIsWritable(const char* path)
{
    return path != nullptr && access(path, W_OK) == 0;
}

bool ZtIsExecutable(const char* path)
{
    return path != nullptr && access(path, X_OK) == 0;
}

bool ZtFileExists(const ZtStr& name, bool resolve)
{
    // The temporary string from the search lives until the end of the whole expression, so its
    // text is still valid during the inner call. Storing the pointer in a variable first would
    // leave it dangling.
    return ZtFileExists(resolve ? TextOf(ZtFindCompressedFile(TextOf(name))) : TextOf(name));
}

bool ZtIsReadable(const ZtStr& name, bool resolve)
{
    return ZtIsReadable(resolve ? TextOf(ZtFindCompressedFile(TextOf(name))) : TextOf(name));
}

bool ZtIsWritable(const ZtStr& name, bool resolve)
{
    return ZtIsWritable(resolve ? TextOf(ZtFindCompressedFile(TextOf(name))) : TextOf(name));
}

// Looks at the owner's execute bit of a regular file, not at whether this process may run it.
// ZtIsExecutable asks the latter, and also says yes for a directory that may be searched.
bool ZtIsExecutableFile(const char* path)
{
    struct stat st;
    return StatOf(path, st) && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) != 0;
}

bool ZtIsDirectory(const char* path)
{
    struct stat st;
    return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool ZtIsFifo(const char* path)
{
    struct stat st;
    return StatOf(path, st) && S_ISFIFO(st.st_mode);
}

bool ZtIsSocket(const char* path)
{
    struct stat st;
    return StatOf(path, st) && S_ISSOCK(st.st_mode);
}

// A result of 0 means an empty file or one that could not be examined; callers who must tell them
// apart need a separate existence test.
off_t ZtFileSize(const char* path)
{
    struct stat st;
    return StatOf(path, st) ? st.st_size : 0;
}

bool ZtRemoveFile(const char* path)
{
    return path != nullptr && unlink(path) == 0;
}

bool ZtRemoveDir(const ZtStr& path)
{
    return !path.isNull() && rmdir(path.cStr()) == 0;
}

bool ZtChangeDir(const ZtStr& path)
{
    return !path.isNull() && chdir(path.cStr()) == 0;
}

FILE* ZtFOpen(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;
    return std::fopen(path, mode);
}

// Sets the modification time to now and writes the old access time back, since utime() sets both
// together. A missing file is not created but gives -1.
int ZtTouchFile(const char* path)
{
    struct stat st;
    if (!StatOf(path, st))
        return -1;
    struct utimbuf times;
    times.actime = st.st_atime;
    times.modtime = std::time(nullptr);
    return utime(path, &times);
}

// On a match kindWord receives the ending without its dot, so "photo.jpeg" gives "jpeg". Without a
// match it is left untouched.
bool ZtCompressionKind(const char* name, ZtStr* kindWord)
{
    if (name == nullptr)
        return false;
    static const char* const kinds[] = {"Z", "gz", "jpeg"};
    size_t length = std::strlen(name);
    for (const char* kind : kinds) {
        std::string ending = std::string(".") + kind;
        if (EndsWith(name, length, ending.c_str())) {
            if (kindWord != nullptr)
                *kindWord = ZtStr(kind);
            return true;
        }
    }
    return false;
}

// The exact name wins, then ".gz", then ".Z": if only "a.txt.gz" and "a.txt.Z" exist, "a.txt"
// gives "a.txt.gz". The ".jpeg" ending is not tried. A returned name is therefore no proof that
// the file exists.
ZtStr ZtFindCompressedFile(const char* name)
{
    if (name == nullptr)
        return ZtStr();
    if (ZtFileExists(name))
        return ZtStr(name);
    for (const char* ending : {".gz", ".Z"}) {
        ZtStr candidate = ZtStr(name) + ending;
        if (ZtFileExists(candidate.cStr()))
            return candidate;
    }
    return ZtStr(name);
}

ZtStr ZtStripCompressionExt(const char* name, ZtStr* ext)
{
    if (name == nullptr)
        return ZtStr();
    size_t length = std::strlen(name);
    // The comparison with ".gz" starts three characters before the end, so a shorter name would be
    // read from before its first character.
    if (length <= 2)
        return ZtStr(name);
    for (const char* ending : {".gz", ".Z"}) {
        size_t n = std::strlen(ending);
        if (std::memcmp(name + length - n, ending, n) == 0) {
            if (ext != nullptr)
                *ext = ZtStr(ending);
            // For "a.gz" the length is 4 and n is 3, so one character is kept, "a".
            return ZtStr(name, static_cast<int>(length - n));
        }
    }
    if (ext != nullptr)
        *ext = ZtStr();
    return ZtStr(name);
}

namespace {

// write() until every byte is out; false on the first failure.
bool WriteAll(int fd, const char* data, size_t n)
{
    while (n > 0) {
        // write() may take only part of the data: if 4096 of 65536 bytes go out, the next round
        // starts 4096 further on with 61440 left.
        ssize_t written = write(fd, data, n);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        n -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

// Overwrites the destination in place, so a failure after it was created leaves a partial file
// behind for the caller to deal with.
bool ZtCopyFile(const char* from, const char* to, ZtError* chain)
{
    ZtError& errors = ChainOf(chain);
    if (from == nullptr)
        from = "";
    if (to == nullptr)
        to = "";

    int source = open(from, O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        errors.postErrorText(ZtStr("Couldn't open ") + from);
        return false;
    }
    // Creating the destination truncates it: when it is the source itself,
    // that would destroy the very bytes to be copied.
    struct stat sourceStat, destStat;
    // Device and inode together identify a file, so this also catches a hard or symbolic link to
    // the source, which comparing the names would miss.
    if (fstat(source, &sourceStat) == 0 && stat(to, &destStat) == 0 &&
        sourceStat.st_dev == destStat.st_dev && sourceStat.st_ino == destStat.st_ino) {
        errors.postErrorText(ZtStr("Source and destination are the same file."));
        errors.postErrorText(ZtStr("Couldn't create ") + to);
        close(source);
        return false;
    }
    // The mode applies only to a newly created file and is reduced by the umask; an existing
    // destination keeps its permissions.
    int dest = creat(to, 0644);
    if (dest < 0) {
        errors.postErrorText(ZtStr("Couldn't create ") + to);
        close(source);
        return false;
    }

    bool ok = true;
    char chunk[65536];
    for (;;) {
        ssize_t n = read(source, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            errors.postErrorText(ZtStr("Error reading from ") + from + ".");
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // After a failed write the destination misses a chunk; copying on
        // would only pile up the same message, so the copy stops here.
        if (!WriteAll(dest, chunk, static_cast<size_t>(n))) {
            errors.postErrorText(ZtStr("Error writing to ") + to + ".");
            ok = false;
            break;
        }
    }
    close(source);
    // A delayed write error shows only when the file is closed.
    if (close(dest) != 0 && ok) {
        errors.postErrorText(ZtStr("Error writing to ") + to + ".");
        ok = false;
    }
    return ok;
}

bool ZtCopyFile(const char* from, const char* to, ZtError& chain)
{
    return ZtCopyFile(from, to, &chain);
}

// Creates missing parents first by calling itself on the directory part; the recursion ends at a
// path that already exists or has no parent. Directories made before a failure stay.
bool ZtMakeDirs(const ZtStr& path, ZtStr* message)
{
    if (path.isNull()) {
        // The leading blank stands where other messages have the path, since there is none to name
        // here.
        if (message != nullptr)
            *message = ZtStr(" ") + SystemReason(ENOENT);
        return false;
    }
    const char* text = path.cStr();
    if (ZtFileExists(text)) {
        if (ZtIsDirectory(text))
            return true;
        if (message != nullptr)
            *message = path + " already exists, but is not a directory.";
        return false;
    }

    ZtStr parent = ZtDirName(text);
    if (!parent.isNull() && parent.length() > 0 && !ZtMakeDirs(parent, message))
        return false;

    if (mkdir(text, 0777) != 0 && message != nullptr) {
        int err = errno;
        char buffer[1024];
        if (err == EACCES)
            *message = (parent.isNull() ? ZtStr(".") : parent) + " is not writable.";
        else if (err == EEXIST)
            *message = path + " already exists.";
        else
            *message = path + " " + strerror_r(err, buffer, sizeof buffer);
    }
    // The result depends on what is there now, not on mkdir(): if another process made the
    // directory in between, this is still a success, even though a message may have been set.
    return ZtIsDirectory(text);
}

// The time comes from an opened file, so one that exists but cannot be read gives 0, just like a
// missing one.
time_t ZtFileModTime(const char* name, bool resolve)
{
    ZtStr resolved = resolve ? ZtFindCompressedFile(name) : ZtStr(name);
    if (resolved.isNull())
        return 0;
    int fd = OpenForProbe(resolved.cStr());
    if (fd < 0)
        return 0;
    struct stat st;
    bool known = fstat(fd, &st) == 0;
    close(fd);
    return known ? st.st_mtime : 0;
}

// Call this with the same resolve value as hasChanged(), or the times of two different files may
// be compared. A missing file is stamped 0, so its later appearance counts as a change.
void ZtFileStamp::update(bool resolve)
{
    modTime = ZtFileModTime(TextOf(name), resolve);
}

bool ZtFileStamp::hasChanged(bool resolve) const
{
    if (name.isNull())
        return false;
    // Any difference counts, so a file replaced by an older one or removed since the stamp is
    // reported too.
    return ZtFileModTime(name.cStr(), resolve) != modTime;
}

// The bytes start out uninitialized. Since end is computed from begin, begin has to be the member
// declared first.
ZtByteBuffer::ZtByteBuffer(unsigned n) : begin(new char[n]), end(begin + n) {}

ZtByteBuffer::ZtByteBuffer(ZtByteBuffer&& other) noexcept : begin(other.begin), end(other.end)
{
    // Ownership moves with the pointers; left in place, they would make both destructors delete
    // the same block.
    other.begin = other.end = nullptr;
}

ZtByteBuffer& ZtByteBuffer::operator=(ZtByteBuffer&& other) noexcept
{
    if (this != &other) {
        delete[] begin;
        begin = other.begin;
        end = other.end;
        other.begin = other.end = nullptr;
    }
    return *this;
}

ZtByteBuffer::~ZtByteBuffer()
{
    delete[] begin;
}

// Keeps the bytes before cursor, drops those after it, and makes room for exactly n more: with 10
// used and n of 6 the new block holds 16. The cursor is moved to the same offset in it, while
// other pointers into the old block become invalid.
void ZtByteBuffer::grow(char*& cursor, unsigned n)
{
    size_t used = begin == nullptr ? 0 : static_cast<size_t>(cursor - begin);
    char* block = new char[used + n];
    if (used > 0)
        std::memcpy(block, begin, used);
    delete[] begin;
    begin = block;
    end = block + used + n;
    cursor = block + used;
}

// Writes everything from begin to end, including bytes a caller never filled. An empty buffer
// produces an empty file.
bool ZtByteBuffer::writeFile(const char* name) const
{
    if (!ZtCheckWritableFile(name, &ztErrors))
        return false;
    std::ofstream out(name, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) {
        ztErrors.postErrorText(ZtStr("Unable to create file."));
        return false;
    }
    if (end != begin)
        out.write(begin, static_cast<std::streamsize>(end - begin));
    out.close();
    // A full disk shows only here; the file is then not what was asked for.
    if (!out) {
        ztErrors.postErrorText(ZtStr("Unable to write file."));
        return false;
    }
    return true;
}

bool ZtByteBuffer::readFile(const char* name)
{
    if (!ZtCheckReadableFile(name, &ztErrors))
        return false;
    std::ifstream in(name, std::ios::in | std::ios::binary);
    if (!in) {
        ztErrors.postErrorText(ZtStr("Unable to open file."));
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // A source that cannot be positioned, such as a pipe, reports -1 as its size and is refused
    // before any memory is requested.
    if (size < 0 || !in) {
        ztErrors.postErrorText(ZtStr("Unable to read file."));
        return false;
    }
    char* block = new char[static_cast<size_t>(size)];
    if (size > 0)
        in.read(block, static_cast<std::streamsize>(size));
    // A file that shrank after it was measured delivers fewer bytes than size. The old contents
    // are still untouched here, because they are released only after a complete read.
    if (!in || in.gcount() != size) {
        delete[] block;
        ztErrors.postErrorText(ZtStr("Unable to read file."));
        return false;
    }
    delete[] begin;
    begin = block;
    end = block + size;
    return true;
}
