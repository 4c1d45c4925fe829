#ifndef ZT_FSTREAM_H
#define ZT_FSTREAM_H

// File streams of the system's own formats.
//
// ZtOFStream is the plain output file stream. It never writes over a good
// file while it works: the bytes go to a temporary file beside the target
// ("." + base name + a unique ending, in the same directory), which replaces
// the target only when the stream is closed in a good state. A stream that
// failed, or was dropped with discard(), leaves the target as it was and
// removes its temporary file; a process that dies while writing leaves the
// target untouched. A target that exists but is no regular file (a device,
// a pipe) and a stream opened for appending are written in place. A target
// reached through a symbolic link is replaced where the link points.
//
// ZtCompOFStream and ZtCompIFStream behave like ordinary file streams, but
// a name ending in ".Z", ".gz" or ".jpeg" (case-sensitive, with at least
// one character before it) is written or read through an external program:
// compress/uncompress, gzip/gunzip or cjpeg/djpeg. The program is started
// directly from an argument vector (no shell; any character in a file name
// is just part of the name), found on PATH, and joined to the stream by a
// named pipe "compofstream<instance>.<pid>" or "compifstream<instance>.<pid>"
// in a private directory (mode 0700) under "/var/tmp". Pipe and directory
// exist while the stream is open and are removed when it closes.
//
// Closing a compressed output stream waits for its program; the target is
// replaced only when every byte was written and the program ended well. A
// compressed input stream waits for its program when the input ends: a
// program that failed puts the stream in the bad state (and keeps it there
// at every further read) with the failure posted on ztErrors, naming the
// program and the file. Closing an input stream before its end judges a
// program that has already ended the same way and stops one that still runs
// without a message.
//
// Every failure is posted on ztErrors and shows as the stream's fail state.
// An error already pending before an open does not affect the open.

#include <sys/types.h>

#include <fstream>
#include <memory>

#include "foundation/ZtStr.h"

// The buffer between a compression stream and the pipe of its program.
class ZtPipeStreamBuf;

class ZtOFStream : public std::ofstream {
  public:
    ZtOFStream();
    // Opens name for output (an existing file is replaced on close); the
    // fail state is set when that is impossible. Posts nothing.
    explicit ZtOFStream(const char* name, std::ios_base::openmode mode = std::ios_base::out);
    ZtOFStream(const ZtOFStream&) = delete;
    ZtOFStream& operator=(const ZtOFStream&) = delete;
    // Closes as close() does.
    ~ZtOFStream() override;

    // Fails (fail state, nothing posted) when the stream is already open or
    // the file cannot be opened.
    void open(const char* name, std::ios_base::openmode mode = std::ios_base::out);
    // Flushes and closes; a stream still good puts its output in place of the
    // target, any other is dropped. A failure that only shows here is posted
    // and leaves the fail state set.
    void close();
    // Drops everything written; the target stays as it was (a target written
    // in place keeps what reached it).
    void discard();
    bool is_open() const;
    // The buffer the stream works through (the pipe's while one is open).
    std::streambuf* rdbuf() const { return std::basic_ios<char>::rdbuf(); }

  protected:
    // Prepares the file that receives the bytes for the target name and
    // records it. With fd the file is created and its descriptor (close on
    // exec) goes to *fd; otherwise the caller opens writePath() itself.
    bool prepareOutput(const char* name, bool append, int* fd);
    // The file that receives the bytes: the temporary file, or the target.
    const ZtStr& writePath() const { return writePath_; }
    const ZtStr& targetName() const { return target_; }
    // Puts the written file in place (keep) or removes it; false with the
    // reason posted when the rename fails.
    bool settleOutput(bool keep);
    // What close() does; compressed streams add their program.
    virtual void finish(bool keep);

    bool active_;

  private:
    ZtStr target_;
    ZtStr writePath_;
    ZtStr renameTo_;
    bool inPlace_;
};

class ZtCompOFStream : public ZtOFStream {
  public:
    ZtCompOFStream();
    explicit ZtCompOFStream(const char* name, std::ios_base::openmode mode = std::ios_base::out);
    ~ZtCompOFStream() override;

    void open(const char* name, std::ios_base::openmode mode = std::ios_base::out);

    // The named pipe's path while a compressed file is open, else null.
    const char* pipeName() const { return pipeName_ ? pipeName_.get() : nullptr; }
    int instance() const { return instance_; }

  protected:
    void finish(bool keep) override;

  private:
    bool openCompressed(const char* name, const ZtStr& kind, std::ios_base::openmode mode);
    void removePipe();

    std::unique_ptr<char[]> pipeName_;
    int instance_;
    ZtStr pipeDir_;
    std::unique_ptr<ZtPipeStreamBuf> pipeBuf_;
};

class ZtCompIFStream : public std::ifstream {
  public:
    ZtCompIFStream();
    explicit ZtCompIFStream(const char* name, std::ios_base::openmode mode = std::ios_base::in);
    ZtCompIFStream(const ZtCompIFStream&) = delete;
    ZtCompIFStream& operator=(const ZtCompIFStream&) = delete;
    ~ZtCompIFStream() override;

    void open(const char* name, std::ios_base::openmode mode = std::ios_base::in);
    void close();
    bool is_open() const;
    // The buffer the stream works through (the pipe's while one is open).
    std::streambuf* rdbuf() const { return std::basic_ios<char>::rdbuf(); }

    // Whether the file that was finally opened has a compression extension.
    bool compressed() const { return compressed_; }
    const char* pipeName() const { return pipeName_ ? pipeName_.get() : nullptr; }
    int instance() const { return instance_; }

  private:
    bool openCompressed(const ZtStr& path, const ZtStr& kind, std::ios_base::openmode mode);
    void removePipe();

    std::unique_ptr<char[]> pipeName_;
    int instance_;
    bool compressed_;
    ZtStr pipeDir_;
    std::unique_ptr<ZtPipeStreamBuf> pipeBuf_;
};

#endif
