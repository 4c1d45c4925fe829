/*
 * Paths are handled as text in std::string and handed back as ZtStr; only ZtCurrentDir and
 * ZtExecutablePath ask the system. ZtDirName and ZtBaseName share the helpers that drop a trailing
 * separator and find the last one, and ZtSplitPath builds on ZtDirName. ZtAbsolutePath puts a base
 * in front of a relative path, then normalises the components. The ZtStr overloads forward to the
 * const char* ones through TextOf, which keeps null apart from empty.
 */
#include "foundation/ZtPath.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The length is narrowed to int, so the text must not be longer than INT_MAX.
ZtStr ToStr(const std::string& s)
{
    return ZtStr(s.data(), static_cast<int>(s.size()));
}

const char* TextOf(const ZtStr& s)
{
    return s.isNull() ? nullptr : s.cStr();
}

// The path with one trailing '/' dropped, or else one trailing '\'.
std::string WithoutTrailingSeparator(const char* path)
{
    std::string copy(path);
    if (!copy.empty() && (copy.back() == '/' || copy.back() == '\\'))
        copy.pop_back();
    return copy;
}

// The last '/' of the text, or the last '\' when it holds no '/'.
std::string::size_type LastSeparator(const std::string& text)
{
    std::string::size_type pos = text.rfind('/');
    if (pos == std::string::npos)
        pos = text.rfind('\\');
    return pos;
}

} // namespace

bool ZtIsAbsolutePath(const ZtStr& path)
{
    return !path.isNull() && path.length() > 0 && path.cStr()[0] == '/';
}

ZtStr ZtJoinPath(const ZtStr& dir, const ZtStr& name)
{
    std::string joined;
    if (!dir.isNull() && dir.length() > 0) {
        joined = dir.cStr();
        if (joined.back() != '/')
            joined += '/';
    }
    if (!name.isNull())
        joined += name.cStr();
    return ToStr(joined);
}

ZtStr ZtJoinPathExt(const ZtStr& dir, const ZtStr& base, const ZtStr& ext)
{
    std::string name;
    if (!base.isNull())
        name = base.cStr();
    name += '.';
    // The dot is added even when ext is null or empty: base "mesh" then gives "mesh.".
    if (!ext.isNull())
        name += ext.cStr();
    return ZtJoinPath(dir, ToStr(name));
}

// "/a/b/" becomes "/a/b" and gives "/a"; "a/" becomes "a", which has no separator left, and gives
// null.
ZtStr ZtDirName(const char* path)
{
    if (path == nullptr || path[0] == '\0' || std::strcmp(path, "/") == 0)
        return ZtStr();
    std::string copy = WithoutTrailingSeparator(path);
    std::string::size_type sep = LastSeparator(copy);
    if (sep == std::string::npos)
        return ZtStr();
    // The prefix before a leading separator is empty, so the root is named explicitly: "/mesh"
    // gives "/".
    if (sep == 0)
        return ZtStr("/");
    return ToStr(copy.substr(0, sep));
}

ZtStr ZtDirName(const ZtStr& path)
{
    return ZtDirName(TextOf(path));
}

ZtStr ZtBaseName(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return ZtStr();
    std::string copy = WithoutTrailingSeparator(path);
    std::string::size_type sep = LastSeparator(copy);
    // The untouched path is returned, not the shortened copy: "/" stays "/" and "mesh/" stays
    // "mesh/", while "a/mesh/" gives "mesh".
    if (sep == std::string::npos)
        return ZtStr(path);
    return ToStr(copy.substr(sep + 1));
}

ZtStr ZtBaseName(const ZtStr& path)
{
    return ZtBaseName(TextOf(path));
}

void ZtSplitPath(const char* path, ZtStr* dir, ZtStr* base, ZtStr* ext)
{
    // Requested parts are nulled before path is read, so path must not point into the text of one
    // of them. Doing it first also leaves no old value behind on the early return.
    if (dir)
        *dir = ZtStr();
    if (base)
        *base = ZtStr();
    if (ext)
        *ext = ZtStr();
    if (path == nullptr)
        return;

    ZtStr dirPart = ZtDirName(path);
    std::string rest(path);
    if (!dirPart.isNull()) {
        // The directory part is always a prefix of the path.
        rest.erase(0, static_cast<std::string::size_type>(dirPart.length()));
        // A path split at '\' (it holds no '/') loses that separator too, so
        // that the base name never starts with one.
        bool backslashPath = std::strchr(path, '/') == nullptr;
        // With directory "/" the separator is already gone with the prefix: "/mesh.obj" leaves
        // "mesh.obj", so there may be nothing to drop here.
        if (!rest.empty() && (rest[0] == '/' || (backslashPath && rest[0] == '\\')))
            rest.erase(0, 1);
    }
    if (dir)
        *dir = dirPart;

    // Searching only the rest keeps dots in directories out: "v1.2/mesh" has no ext.
    // "/lib/a.tar.gz" gives base "a.tar" and ext "gz".
    std::string::size_type dot = rest.rfind('.');
    if (dot != std::string::npos) {
        if (base)
            *base = ToStr(rest.substr(0, dot));
        if (ext)
            *ext = ToStr(rest.substr(dot + 1));
    } else if (!rest.empty() && base) {
        *base = ToStr(rest);
    }
}

void ZtSplitPath(const ZtStr& path, ZtStr* dir, ZtStr* base, ZtStr* ext)
{
    ZtSplitPath(TextOf(path), dir, base, ext);
}

// Works on the text alone and follows no symbolic links, so ".." after a link removes the link's
// name. The path need not exist.
ZtStr ZtAbsolutePath(const char* path, const char* base)
{
    std::string full;
    if (path != nullptr && path[0] == '/') {
        full = path;
    } else {
        // An empty base stands for the root, as full then starts with the added '/'. A relative
        // base recurses once, with a null base that selects the current directory. The text is
        // copied into baseDir before the temporary ZtStr goes away.
        std::string baseDir;
        if (base == nullptr)
            baseDir = ZtCurrentDir().cStr();
        else if (base[0] == '/' || base[0] == '\0')
            baseDir = base;
        else
            baseDir = ZtAbsolutePath(base, nullptr).cStr();
        full = baseDir + "/" + (path ? path : "");
    }

    // Components from left to right on a stack: the same result as taking
    // the last component off and normalising its parent first, in one pass.
    std::vector<std::string> parts;
    std::string::size_type pos = 0;
    // "/a/b/../c" pushes a and b, pops b, pushes c and gives "/a/c". A position equal to the size
    // yields one empty part, which is ignored, and then the loop ends.
    while (pos <= full.size()) {
        std::string::size_type next = full.find('/', pos);
        if (next == std::string::npos)
            next = full.size();
        std::string part = full.substr(pos, next - pos);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = next + 1;
    }

    if (parts.empty())
        return ZtStr("/");
    std::string result;
    for (const std::string& part : parts) {
        result += '/';
        result += part;
    }
    return ToStr(result);
}

ZtStr ZtAbsolutePath(const ZtStr& path, const char* base)
{
    return ZtAbsolutePath(TextOf(path), base);
}

ZtStr ZtCurrentDir()
{
    char buffer[4096];
    // getcwd fails when the path and its terminator exceed the buffer. On Linux it can also
    // succeed with a text that does not start with '/', hence the second test.
    if (getcwd(buffer, sizeof buffer) == nullptr || buffer[0] != '/') {
        std::fputs("Could not get absolute path of current working directory.\n", stderr);
        std::exit(1);
    }
    return ZtStr(buffer);
}

ZtStr ZtExecutablePath()
{
    static const char link[] = "/proc/self/exe";
    // readlink writes no terminator and cuts silently, so the returned count is the length and a
    // full buffer proves nothing. A path of 25 bytes fills 10, then 20, and is accepted at 40.
    std::vector<char> buffer(10);
    for (;;) {
        ssize_t n = readlink(link, buffer.data(), buffer.size());
        if (n < 0) {
            std::fprintf(stderr, "Unable to read link %s\n", link);
            return ZtStr();
        }
        // A text that fills the buffer may have been cut: try a larger one.
        if (static_cast<size_t>(n) < buffer.size())
            return ZtStr(buffer.data(), static_cast<int>(n));
        buffer.resize(buffer.size() * 2);
    }
}
