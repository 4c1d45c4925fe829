#ifndef ZT_FILE_H
#define ZT_FILE_H

// The questions every reader and writer asks before it opens a file, and the
// messages that tell a user why a file cannot be used.
//
// ZtCheckReadableFile and ZtCheckWritableFile post the precise reason of a
// failure on an error chain, the cause first and the message naming the
// file on top of it, and return false; a caller adds its own message above
// them. The forms without a chain, and a null chain pointer, use ztErrors.
// The predicates and simple operations post nothing and answer through
// their result only. Nothing here keeps a file open beyond the call.

#include <sys/types.h>

#include <cstdio>
#include <ctime>

#include "foundation/ZtError.h"
#include "foundation/ZtStr.h"

bool ZtCheckReadableFile(const char* path, ZtError* chain);
bool ZtCheckReadableFile(const char* path, ZtError& chain);
bool ZtCheckReadableFile(const char* path);
bool ZtCheckWritableFile(const char* path, ZtError* chain);
bool ZtCheckWritableFile(const char* path, ZtError& chain);
bool ZtCheckWritableFile(const char* path);
// ZtCheckReadableFile on ztErrors for ZtFindCompressedFile(name).
bool ZtCheckReadableResolvedFile(const char* name);

// access() with the existence, read, write or execute test.
bool ZtFileExists(const char* path);
bool ZtIsReadable(const char* path);
bool ZtIsWritable(const char* path);
bool ZtIsExecutable(const char* path);
// The same tests, on ZtFindCompressedFile(name) when resolve is set.
bool ZtFileExists(const ZtStr& name, bool resolve = false);
bool ZtIsReadable(const ZtStr& name, bool resolve = false);
bool ZtIsWritable(const ZtStr& name, bool resolve = false);

// A regular file with its owner-execute bit set.
bool ZtIsExecutableFile(const char* path);
bool ZtIsDirectory(const char* path);
bool ZtIsFifo(const char* path);
bool ZtIsSocket(const char* path);
// The size in bytes, 0 when the file cannot be examined.
off_t ZtFileSize(const char* path);
bool ZtRemoveFile(const char* path);
bool ZtRemoveDir(const ZtStr& path);
bool ZtChangeDir(const ZtStr& path);
FILE* ZtFOpen(const char* path, const char* mode);
// Sets the modification time to now and keeps the access time; 0 on
// success, -1 when the file cannot be examined or changed.
int ZtTouchFile(const char* path);

// True when the name ends in ".Z", ".gz" or ".jpeg" (tested in that order,
// case-sensitive) with at least one character before it; the kind word is
// the ending without its dot.
bool ZtCompressionKind(const char* name, ZtStr* kindWord);
// The name when that file exists, else the name with ".gz", else with ".Z"
// appended when that exists, else the name.
ZtStr ZtFindCompressedFile(const char* name);
// A name longer than two characters that ends in ".gz" or ".Z" loses the
// ending, which goes to ext (dot included); any other name is returned as it
// is with ext null. A name of at most two characters leaves ext untouched.
ZtStr ZtStripCompressionExt(const char* name, ZtStr* ext);

// Copies the file in chunks, posting "Couldn't open ...", "Couldn't
// create ...", "Error reading from ..." or "Error writing to ..." on the chain
// when a step fails. The destination stays as far as it was written.
bool ZtCopyFile(const char* from, const char* to, ZtError* chain);
bool ZtCopyFile(const char* from, const char* to, ZtError& chain);

// Makes the directory and every missing parent. True exactly when the path
// is a directory in the end; otherwise the reason goes to *message (when
// message is not null). Posts nothing.
bool ZtMakeDirs(const ZtStr& path, ZtStr* message);

// The modification time of the file (after ZtFindCompressedFile when resolve
// is set), 0 when it cannot be opened for reading or examined.
time_t ZtFileModTime(const char* name, bool resolve = false);

// A file and its modification time when it was last read, so that a reader
// can tell whether the file changed since.
class ZtFileStamp {
  public:
    ZtFileStamp() : modTime(0) {}
    explicit ZtFileStamp(const ZtStr& fileName) : name(fileName), modTime(0) {}

    // modTime becomes the file's current modification time.
    void update(bool resolve = false);
    // False for a stamp without a name; otherwise whether the file's
    // modification time differs from modTime.
    bool hasChanged(bool resolve = false) const;

    ZtStr name;
    time_t modTime;
};

// One block of bytes between begin and end, owned by the buffer (allocated
// with new[], freed by the destructor). A writer keeps its own cursor inside
// the block and calls grow when it needs more room.
class ZtByteBuffer {
  public:
    ZtByteBuffer() : begin(nullptr), end(nullptr) {}
    // A block of n bytes, not initialised.
    explicit ZtByteBuffer(unsigned n);
    ZtByteBuffer(const ZtByteBuffer&) = delete;
    ZtByteBuffer& operator=(const ZtByteBuffer&) = delete;
    ZtByteBuffer(ZtByteBuffer&& other) noexcept;
    ZtByteBuffer& operator=(ZtByteBuffer&& other) noexcept;
    ~ZtByteBuffer();

    size_t size() const { return static_cast<size_t>(end - begin); }

    // A new block of exactly the bytes before cursor plus n, holding those
    // bytes; cursor moves to the same offset in it.
    void grow(char*& cursor, unsigned n);
    static void grow(ZtByteBuffer& buffer, char*& cursor, unsigned n) { buffer.grow(cursor, n); }
    // Writes the bytes from begin to end to a new or truncated file, after
    // ZtCheckWritableFile on ztErrors. False with the reason posted.
    bool writeFile(const char* name) const;
    // Replaces the block by the whole content of the file, after
    // ZtCheckReadableFile on ztErrors. False with the reason posted.
    bool readFile(const char* name);

    char* begin;
    char* end;
};

#endif
