/*
 * Output goes to a temporary file that replaces the target when the stream closes without a
 * failure, and files with a compression ending pass through an external program. prepareOutput
 * chooses the file to write and settleOutput renames or removes it; active_ marks the time between
 * the two. For compressed files openCompressed makes a named pipe, starts the program and puts a
 * ZtPipeStreamBuf in place of the stream's own buffer. Closing an output flushes, ends the
 * program's input, waits for its status and then settles the file. An input judges its program
 * when the data ends, or stops it on an early close.
 */
#include "foundation/ZtFStream.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <streambuf>
#include <atomic>
#include <string>

#include "foundation/ZtEnv.h"
#include "foundation/ZtError.h"
#include "foundation/ZtFile.h"

extern char** environ;

namespace {

// The two process-wide instance counters; each constructor takes the next
// number, so that the pipes of streams open at the same time differ.
std::atomic<int> compOutCounter{0};
std::atomic<int> compInCounter{0};

// A program that closes its end of a pipe must not kill the writer: while any
// compressed output stream is open, SIGPIPE is ignored and a broken pipe is a
// failed write.
int sigpipeUsers = 0;
struct sigaction savedSigpipe;

// Calls nest: the first saves the old action and the last RestoreSigpipe puts it back, so streams
// may close in any order.
void IgnoreSigpipe()
{
    if (sigpipeUsers++ > 0)
        return;
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &savedSigpipe);
}

void RestoreSigpipe()
{
    if (sigpipeUsers > 0 && --sigpipeUsers == 0)
        sigaction(SIGPIPE, &savedSigpipe, nullptr);
}

void PostSystemError(int err)
{
    char* text = ZtSystemErrorText(err);
    ZtPostErrorText(ZtStr(text));
    std::free(text);
}

struct CompressionProgram {
    const char* kind;
    const char* writer;
    // Nothing follows the switch in the writer's argument vector, so a null one simply ends the
    // list early.
    const char* writerSwitch;  // null: none
    const char* reader;
    // Must not be null: the file name follows it in the argument vector and would be cut off.
    const char* readerSwitch;
    // compress ends with 2 when its output is not smaller than its input;
    // the output is complete all the same.
    int writerAlsoGood;
};

const CompressionProgram compressionPrograms[] = {
    {"Z", "compress", nullptr, "uncompress", "-c", 2},
    {"gz", "gzip", "-9", "gunzip", "-c", 0},
    {"jpeg", "cjpeg", "-gsi", "djpeg", "-gsi", 0},
};

const CompressionProgram* ProgramFor(const ZtStr& kind)
{
    for (const CompressionProgram& p : compressionPrograms) {
        if (kind == p.kind)
            return &p;
    }
    ZtPostError("Unknown compression extension '%s'.", kind.cStr());
    return nullptr;
}

// A private directory under the temporary directory holding the named pipe
// "<base><instance>.<pid>". False with the reason posted; nothing is left
// behind then.
bool MakePipe(const char* base, int instance, ZtStr& dir, std::unique_ptr<char[]>& name)
{
    std::string pattern = std::string(ZtTempDir()) + "/ztpipeXXXXXX";
    std::unique_ptr<char[]> made(new char[pattern.size() + 1]);
    std::memcpy(made.get(), pattern.c_str(), pattern.size() + 1);
    if (mkdtemp(made.get()) == nullptr) {
        PostSystemError(errno);
        ZtPostError("Unable to create a directory for a named pipe in \"%s\".", ZtTempDir());
        return false;
    }
    name.reset(new char[81]);
    // The path may have up to 80 characters; with a one-digit instance and a five-digit process id
    // it has 41, as in "/var/tmp/ztpipeXXXXXX/compofstream0.12345". A longer one is cut by
    // snprintf and refused below, so that no pipe is made under a shortened name.
    int n = std::snprintf(name.get(), 81, "%s/%s%d.%d", made.get(), base, instance, int(getpid()));
    bool fits = n > 0 && n <= 80;
    if (!fits || mkfifo(name.get(), 0600) != 0) {
        if (fits)
            PostSystemError(errno);
        ZtPostError("Unable to create named pipe \"%s\".", name.get());
        rmdir(made.get());
        name.reset();
        return false;
    }
    dir = ZtStr(made.get());
    return true;
}

void RemovePipe(ZtStr& dir, std::unique_ptr<char[]>& name)
{
    // The pipe goes first because rmdir removes only an empty directory. Clearing both values
    // afterwards makes a further call do nothing.
    if (name)
        unlink(name.get());
    if (!dir.isNull())
        rmdir(dir.cStr());
    name.reset();
    dir = ZtStr();
}

// Both ends of the named pipe, opened without waiting for a peer: the read
// end first (never blocks when non-blocking), then the write end, which a
// present reader lets open at once. Both close on exec; the read end is
// made blocking again. False with the reason posted.
bool OpenPipeEnds(const char* pipe, int& readEnd, int& writeEnd)
{
    readEnd = open(pipe, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Skipped after a failed first open, so that errno still belongs to that one.
    writeEnd = readEnd < 0 ? -1 : open(pipe, O_WRONLY | O_CLOEXEC);
    if (readEnd < 0 || writeEnd < 0) {
        PostSystemError(errno);
        ZtPostError("Unable to open named pipe \"%s\".", pipe);
        if (readEnd >= 0)
            close(readEnd);
        readEnd = writeEnd = -1;
        return false;
    }
    // The flag belongs to the open pipe and would follow it into the program, whose reads of a
    // still empty pipe would then fail instead of waiting.
    int flags = fcntl(readEnd, F_GETFL);
    if (flags >= 0)
        fcntl(readEnd, F_SETFL, flags & ~O_NONBLOCK);
    return true;
}

// Starts the program at path with the argument vector, its standard input
// from inFd (or /dev/null when inFd < 0) and its standard output to outFd;
// no other descriptor reaches it and SIGPIPE has its default action there.
// Returns 0 or the error number.
int SpawnWithPipe(const char* path, const char* const argv[], int inFd, int outFd, pid_t* pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in this order in the new process: the copies onto 0 and 1 must be made
    // before everything from 3 up is closed. Standard error stays shared with this process.
    if (inFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, inFd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across a program start, and IgnoreSigpipe may be in force.
    // The empty mask below lets the SIGTERM from stopProgram through even if the calling thread
    // blocks it.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // posix_spawn returns the error number itself, so callers report rc and not errno.
    int rc = posix_spawn(pid, path, &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

int WaitFor(pid_t pid)
{
    int raw = 0;
    pid_t done;
    do {
        done = waitpid(pid, &raw, 0);
    } while (done < 0 && errno == EINTR);
    return done == pid ? raw : -1;
}

// Posts the failure of a program that ended with the raw wait status; true
// when it ended well.
bool JudgeProgram(int raw, const CompressionProgram& p, bool writing, const ZtStr& file)
{
    const char* program = writing ? p.writer : p.reader;
    const char* doing = writing ? "compressing" : "uncompressing";
    if (raw != -1 && WIFEXITED(raw)) {
        int code = WEXITSTATUS(raw);
        // Status 2 from compress passes when writing; the same status from gzip, or from
        // uncompress when reading, counts as a failure.
        if (code == 0 || (writing && code == p.writerAlsoGood))
            return true;
        ZtPostError("Command '%s' exited with status %d while %s\n'%s'.", program, code, doing, file.cStr());
    } else if (raw != -1 && WIFSIGNALED(raw)) {
        ZtPostError("Command '%s' was ended by signal %d while %s\n'%s'.", program, WTERMSIG(raw), doing,
                    file.cStr());
    } else {
        ZtPostError("Command '%s' could not be waited for while %s\n'%s'.", program, doing, file.cStr());
    }
    if (!writing)
        ZtPostError("Unable to decompress file.");
    return false;
}

// The ending of a name after its last '/', or the whole name.
std::string::size_type BaseStart(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

} // namespace

// One end of a pipe to a started program, buffered in both directions.
class ZtPipeStreamBuf : public std::streambuf {
  public:
    // Takes over the descriptor and the program: the destructor closes the one and reaps the other
    // if that has not happened yet. The reading area starts with nothing to read, so the first
    // read goes to underflow.
    ZtPipeStreamBuf(int fd, bool reading, pid_t pid, const CompressionProgram& program, const ZtStr& file,
                    std::ios* owner)
        : fd_(fd), reading_(reading), pid_(pid), program_(program), file_(file), owner_(owner),
          buffer_(new char[BufferSize]), reaped_(false), failed_(false), atEnd_(false)
    {
        if (reading_)
            setg(buffer_.get(), buffer_.get() + PutBack, buffer_.get() + PutBack);
        else
            setp(buffer_.get(), buffer_.get() + BufferSize);
    }
    ZtPipeStreamBuf(const ZtPipeStreamBuf&) = delete;
    ZtPipeStreamBuf& operator=(const ZtPipeStreamBuf&) = delete;
    ~ZtPipeStreamBuf() override
    {
        closeFd();
        if (!reaped_)
            stopProgram();
    }

    bool isOpen() const { return fd_ >= 0; }

    void closeFd()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

    // Waits for the program and judges how it ended (posting a failure);
    // a second call answers as the first.
    bool waitProgram()
    {
        // The program is marked as reaped before the wait, because its process id may belong to
        // another process later. When writing, the descriptor must be closed before this call, or
        // the program keeps waiting for more input and the wait does not end.
        if (!reaped_) {
            reaped_ = true;
            if (!JudgeProgram(WaitFor(pid_), program_, !reading_, file_))
                failed_ = true;
        }
        return !failed_;
    }

    // The end of reading before the end of the input: a program that has
    // already ended is judged; one that still runs is stopped silently.
    void stopProgram()
    {
        if (reaped_)
            return;
        int raw = 0;
        pid_t done;
        do {
            done = waitpid(pid_, &raw, WNOHANG);
        } while (done < 0 && errno == EINTR);
        if (done == pid_) {
            reaped_ = true;
            if (!JudgeProgram(raw, program_, !reading_, file_))
                failed_ = true;
            return;
        }
        closeFd();
        kill(pid_, SIGTERM);
        // The status is dropped: being ended by our own SIGTERM is no failure.
        WaitFor(pid_);
        reaped_ = true;
    }

    bool failed() const { return failed_; }

  protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (failed_) {
            // The failure stays visible to every further read.
            owner_->setstate(std::ios_base::badbit);
            return traits_type::eof();
        }
        if (atEnd_ || fd_ < 0 || !reading_)
            return traits_type::eof();
        // Keep a few characters for putting back.
        std::size_t keep = std::size_t(gptr() - eback());
        // After 100 characters have been used, the last 16 move to bytes 0 to 15 and up to 65520
        // new ones follow from byte 16. memmove is needed because the two ranges can overlap.
        if (keep > PutBack)
            keep = PutBack;
        std::memmove(buffer_.get() + PutBack - keep, gptr() - keep, keep);
        ssize_t n;
        do {
            n = read(fd_, buffer_.get() + PutBack, BufferSize - PutBack);
        } while (n < 0 && errno == EINTR);
        if (n > 0) {
            setg(buffer_.get() + PutBack - keep, buffer_.get() + PutBack, buffer_.get() + PutBack + n);
            return traits_type::to_int_type(*gptr());
        }
        // Zero bytes mean that the program closed its output, which is not yet success: one that
        // failed halfway looks the same until its status is known.
        atEnd_ = true;
        if (n < 0) {
            PostSystemError(errno);
            ZtPostError("Unable to read the output of command '%s' for\n'%s'.", program_.reader, file_.cStr());
            failed_ = true;
        }
        // The program has closed its output; it ends now and tells how it went.
        closeFd();
        if (!waitProgram() || failed_) {
            failed_ = true;
            // Returning end-of-file sets no badbit by itself, so without this a cut-off file would
            // read like a complete one.
            owner_->setstate(std::ios_base::badbit);
        }
        return traits_type::eof();
    }

    int_type overflow(int_type c) override
    {
        // A successful flush empties the buffer, so there is room for c afterwards. With
        // end-of-file as c this is just a flush.
        if (!flushOut())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override
    {
        if (reading_)
            return 0;
        return flushOut() ? 0 : -1;
    }

  private:
    static constexpr std::size_t BufferSize = 65536;
    static constexpr std::size_t PutBack = 16;

    bool flushOut()
    {
        // A write failure is final: the position reached is not kept, and sending the buffer again
        // from its start would repeat bytes already written.
        if (reading_ || fd_ < 0 || writeFailed_)
            return false;
        const char* p = pbase();
        const char* end = pptr();
        while (p < end) {
            ssize_t n = write(fd_, p, std::size_t(end - p));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                writeFailed_ = true;
                return false;
            }
            p += n;
        }
        setp(buffer_.get(), buffer_.get() + BufferSize);
        return true;
    }

    int fd_;
    bool reading_;
    pid_t pid_;
    const CompressionProgram& program_;
    ZtStr file_;
    std::ios* owner_;
    std::unique_ptr<char[]> buffer_;
    bool reaped_;
    bool failed_;
    bool atEnd_;
    bool writeFailed_ = false;
};

// ---------------------------------------------------------------------------
// ZtOFStream

ZtOFStream::ZtOFStream() : active_(false), inPlace_(false) {}

ZtOFStream::ZtOFStream(const char* name, std::ios_base::openmode mode) : active_(false), inPlace_(false)
{
    open(name, mode);
}

// A stream destroyed while open keeps its output as close does; call discard first to drop it.
ZtOFStream::~ZtOFStream()
{
    finish(true);
}

bool ZtOFStream::is_open() const
{
    return active_ || std::ofstream::is_open();
}

void ZtOFStream::open(const char* name, std::ios_base::openmode mode)
{
    if (is_open() || name == nullptr || name[0] == '\0') {
        setstate(std::ios_base::failbit);
        return;
    }
    bool append = (mode & std::ios_base::app) != 0;
    if (!prepareOutput(name, append, nullptr)) {
        setstate(std::ios_base::failbit);
        return;
    }
    std::ofstream::open(writePath_.cStr(), mode | std::ios_base::out);
    if (!std::ofstream::is_open()) {
        settleOutput(false);
        setstate(std::ios_base::failbit);
        return;
    }
    clear();
}

// With a non-null fd the caller gets the open file; with null no descriptor stays open and the
// caller opens writePath_ by name. After true the caller owes one settleOutput. After false
// nothing has been posted: openCompressed reports errno, and the plain open just sets failbit.
bool ZtOFStream::prepareOutput(const char* name, bool append, int* fd)
{
    target_ = ZtStr(name);
    renameTo_ = ZtStr(name);
    inPlace_ = false;

    struct stat st;
    bool exists = stat(name, &st) == 0;
    // Devices and pipes are written as they are; appending keeps what is there.
    bool inPlace = append || (exists && !S_ISREG(st.st_mode));
    int made = -1;
    if (!inPlace) {
        std::string real(name);
        struct stat link;
        // rename would replace the link itself, so the file it leads to becomes the target and the
        // link stays.
        if (exists && lstat(name, &link) == 0 && S_ISLNK(link.st_mode)) {
            char* resolved = realpath(name, nullptr);
            if (resolved != nullptr) {
                real = resolved;
                std::free(resolved);
            }
        }
        std::string::size_type base = BaseStart(real);
        // The file lies beside the target because rename cannot cross file systems: "maps/a.gz" is
        // written as "maps/.a.gz.XXXXXX" with the X characters filled in.
        std::string pattern = real.substr(0, base) + "." + real.substr(base) + ".XXXXXX";
        std::unique_ptr<char[]> temp(new char[pattern.size() + 1]);
        std::memcpy(temp.get(), pattern.c_str(), pattern.size() + 1);
        made = mkostemp(temp.get(), O_CLOEXEC);
        if (made >= 0) {
            // The new file gets the mode (and, where allowed, the owner) the
            // replaced one had, else what a plain create would give.
            mode_t mask = umask(0);
            // umask reports the mask only by setting one, so the old mask is put back at once.
            // With mask 022 a new file gets 0644 in place of mkostemp's 0600.
            umask(mask);
            fchmod(made, exists ? (st.st_mode & 07777) : (0666 & ~mask));
            if (exists && fchown(made, st.st_uid, st.st_gid) != 0) {
                // Keeping our own ownership is all that can be done.
            }
            writePath_ = ZtStr(temp.get());
            renameTo_ = ZtStr(real.c_str());
        } else if (exists && access(name, W_OK) == 0) {
            // No room for a file beside it: the target itself is written.
            inPlace = true;
        } else {
            return false;
        }
    }
    if (inPlace) {
        // The target's old content is not kept aside here, so settleOutput cannot bring it back.
        inPlace_ = true;
        writePath_ = target_;
        if (fd != nullptr) {
            made = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
            if (made < 0)
                return false;
        }
    }
    if (fd != nullptr)
        *fd = made;
    else if (made >= 0)
        ::close(made);
    active_ = true;
    return true;
}

bool ZtOFStream::settleOutput(bool keep)
{
    if (!active_)
        return true;
    // Cleared first, so that a second call returns true without touching a file.
    active_ = false;
    bool ok = true;
    if (!inPlace_) {
        if (keep) {
            // rename exchanges the file in one step: other processes see the old file or the
            // finished new one.
            if (rename(writePath_.cStr(), renameTo_.cStr()) != 0) {
                int err = errno;
                unlink(writePath_.cStr());
                PostSystemError(err);
                ZtPostError("Unable to replace \"%s\".", target_.cStr());
                ok = false;
            }
        } else {
            unlink(writePath_.cStr());
        }
    }
    writePath_ = ZtStr();
    return ok;
}

void ZtOFStream::finish(bool keep)
{
    if (!active_) {
        if (std::ofstream::is_open())
            std::ofstream::close();
        return;
    }
    // Taken before closing: a stream that had already failed gets its temporary file removed, and
    // no message is posted for it here.
    bool good = keep && !fail();
    if (std::ofstream::is_open()) {
        std::ofstream::close();
        if (fail() && good) {
            ZtPostError("Unable to write \"%s\".", target_.cStr());
            good = false;
        }
    }
    // settleOutput stands first so that it runs in every case; behind !good it would be skipped
    // and the temporary file left over. discard ends here too, so it leaves failbit set.
    if (!settleOutput(good) || !good)
        setstate(std::ios_base::failbit);
}

void ZtOFStream::close()
{
    finish(true);
}

void ZtOFStream::discard()
{
    finish(false);
}

// ---------------------------------------------------------------------------
// ZtCompOFStream

ZtCompOFStream::ZtCompOFStream() : instance_(compOutCounter++) {}

ZtCompOFStream::ZtCompOFStream(const char* name, std::ios_base::openmode mode) : instance_(compOutCounter++)
{
    open(name, mode);
}

ZtCompOFStream::~ZtCompOFStream()
{
    finish(true);
}

void ZtCompOFStream::open(const char* name, std::ios_base::openmode mode)
{
    if (is_open()) {
        setstate(std::ios_base::failbit);
        return;
    }
    if (name == nullptr)
        name = "";
    ZtStr kind;
    if (!ZtCompressionKind(name, &kind)) {
        if (!ZtCheckWritableFile(name)) {
            setstate(std::ios_base::failbit);
            return;
        }
        ZtOFStream::open(name, mode);
        return;
    }
    if (openCompressed(name, kind, mode))
        clear();
    else
        setstate(std::ios_base::failbit);
}

// The mode goes unused: a compressed file is written anew, not appended to. The program is looked
// up before the output is prepared, so that a missing one leaves the target as it was. A failing
// step undoes the steps before it.
bool ZtCompOFStream::openCompressed(const char* name, const ZtStr& kind, std::ios_base::openmode)
{
    if (!ZtCheckWritableFile(name))
        return false;
    const CompressionProgram* program = ProgramFor(kind);
    if (program == nullptr)
        return false;
    if (!MakePipe("compofstream", instance_, pipeDir_, pipeName_))
        return false;
    ZtStr full;
    if (!ZtFindOnPath(program->writer, &full)) {
        ZtPostError("Cannot find command '%s' to compress\n'%s'.\nThis command needs to be in your path.",
                    program->writer, name);
        removePipe();
        return false;
    }
    int out = -1;
    if (!prepareOutput(name, false, &out)) {
        PostSystemError(errno);
        ZtPostError("Unable to create \"%s\".", name);
        removePipe();
        return false;
    }
    int readEnd, writeEnd;
    if (!OpenPipeEnds(pipeName_.get(), readEnd, writeEnd)) {
        ::close(out);
        settleOutput(false);
        removePipe();
        return false;
    }
    const char* argv[] = {program->writer, program->writerSwitch, nullptr};
    pid_t pid = 0;
    // Our copies are closed once the start has been tried: while we held a read end, writing to a
    // dead program would fill the pipe and block instead of failing.
    int rc = SpawnWithPipe(full.cStr(), argv, readEnd, out, &pid);
    ::close(readEnd);
    ::close(out);
    if (rc != 0) {
        PostSystemError(rc);
        ZtPostError("Unable to start command '%s' to compress\n'%s'.", program->writer, name);
        ::close(writeEnd);
        settleOutput(false);
        removePipe();
        return false;
    }
    // Called just before pipeBuf_ is set, because finish restores the signal when it finds
    // pipeBuf_ set.
    IgnoreSigpipe();
    pipeBuf_.reset(new ZtPipeStreamBuf(writeEnd, false, pid, *program, targetName(), this));
    // The qualified name is needed because the file stream's own rdbuf takes no argument and hides
    // this one.
    std::basic_ios<char>::rdbuf(pipeBuf_.get());
    return true;
}

void ZtCompOFStream::finish(bool keep)
{
    if (!pipeBuf_) {
        ZtOFStream::finish(keep);
        removePipe();
        return;
    }
    bool good = keep && !fail();
    // Flush, close and wait have to come in this order: buffered bytes need an open pipe, and the
    // program ends after its input does. A discard goes the same way, and the file is removed
    // afterwards.
    bool flushed = pipeBuf_->pubsync() == 0;
    // End of input for the program; it finishes its file and ends.
    pipeBuf_->closeFd();
    bool programOk = pipeBuf_->waitProgram();
    RestoreSigpipe();
    if (good && programOk && !flushed)
        ZtPostError("Unable to write \"%s\".", targetName().cStr());
    good = good && flushed && programOk;

    // Setting a buffer clears the error state, so the state is saved and put back. The stream must
    // leave the pipe buffer before reset deletes it.
    std::ios_base::iostate state = rdstate();
    std::basic_ios<char>::rdbuf(std::ofstream::rdbuf());
    clear(state);
    pipeBuf_.reset();
    if (!settleOutput(good) || !good)
        setstate(std::ios_base::failbit);
    removePipe();
}

void ZtCompOFStream::removePipe()
{
    RemovePipe(pipeDir_, pipeName_);
}

// ---------------------------------------------------------------------------
// ZtCompIFStream

ZtCompIFStream::ZtCompIFStream() : instance_(compInCounter++), compressed_(false) {}

ZtCompIFStream::ZtCompIFStream(const char* name, std::ios_base::openmode mode)
    : instance_(compInCounter++), compressed_(false)
{
    open(name, mode);
}

ZtCompIFStream::~ZtCompIFStream()
{
    close();
}

bool ZtCompIFStream::is_open() const
{
    return pipeBuf_ != nullptr || std::ifstream::is_open();
}

void ZtCompIFStream::open(const char* name, std::ios_base::openmode mode)
{
    if (pipeBuf_ || std::ifstream::is_open()) {
        setstate(std::ios_base::failbit);
        return;
    }
    if (name == nullptr)
        name = "";
    ZtStr path(name);
    // A name without a compression ending may stand for a compressed file; the path that comes
    // back is judged by its own ending.
    if (!ZtCompressionKind(name, nullptr))
        path = ZtFindCompressedFile(name);
    ZtStr kind;
    compressed_ = ZtCompressionKind(path.cStr(), &kind);
    if (compressed_ && ZtFileExists(path.cStr())) {
        if (openCompressed(path, kind, mode))
            clear();
        else
            setstate(std::ios_base::failbit);
        return;
    }
    if (!ZtCheckReadableFile(name)) {
        setstate(std::ios_base::failbit);
        return;
    }
    std::ifstream::open(path.cStr(), mode | std::ios_base::in);
    if (!std::ifstream::is_open())
        setstate(std::ios_base::failbit);
}

// Success means that the program has started. A damaged file shows up later, as badbit on a read
// or on close.
bool ZtCompIFStream::openCompressed(const ZtStr& path, const ZtStr& kind, std::ios_base::openmode)
{
    if (!ZtCheckReadableFile(path.cStr()))
        return false;
    const CompressionProgram* program = ProgramFor(kind);
    if (program == nullptr)
        return false;
    if (!MakePipe("compifstream", instance_, pipeDir_, pipeName_))
        return false;
    ZtStr full;
    if (!ZtFindOnPath(program->reader, &full)) {
        ZtPostError("Cannot find command '%s' to uncompress\n'%s'.\nThis command needs to be in your path.",
                    program->reader, path.cStr());
        removePipe();
        return false;
    }
    int readEnd, writeEnd;
    if (!OpenPipeEnds(pipeName_.get(), readEnd, writeEnd)) {
        removePipe();
        return false;
    }
    // A name that starts with '-' would be taken for a switch.
    ZtStr argument = path.cStr()[0] == '-' ? ZtStr("./") + path : path;
    const char* argv[] = {program->reader, program->readerSwitch, argument.cStr(), nullptr};
    pid_t pid = 0;
    // With -1 the program gets an empty standard input; it opens the file by its name. Our write
    // end is closed afterwards, since the end of the data is seen once no writer is left.
    int rc = SpawnWithPipe(full.cStr(), argv, -1, writeEnd, &pid);
    ::close(writeEnd);
    if (rc != 0) {
        PostSystemError(rc);
        ZtPostError("Unable to start command '%s' to uncompress\n'%s'.", program->reader, path.cStr());
        ZtPostError("Unable to decompress file.");
        ::close(readEnd);
        removePipe();
        return false;
    }
    pipeBuf_.reset(new ZtPipeStreamBuf(readEnd, true, pid, *program, path, this));
    std::basic_ios<char>::rdbuf(pipeBuf_.get());
    return true;
}

void ZtCompIFStream::close()
{
    if (!pipeBuf_) {
        if (std::ifstream::is_open())
            std::ifstream::close();
        removePipe();
        return;
    }
    // Closing before the end of the data is no error by itself, but a program that has already
    // ended badly is reported.
    pipeBuf_->stopProgram();
    // Read before reset deletes the buffer. badbit is set last because putting the saved state
    // back would wipe it out.
    bool failed = pipeBuf_->failed();
    std::ios_base::iostate state = rdstate();
    std::basic_ios<char>::rdbuf(std::ifstream::rdbuf());
    clear(state);
    pipeBuf_.reset();
    removePipe();
    if (failed)
        setstate(std::ios_base::badbit);
}

void ZtCompIFStream::removePipe()
{
    RemovePipe(pipeDir_, pipeName_);
}
