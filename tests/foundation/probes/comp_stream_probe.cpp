// Child process for the compression-stream tests that need an environment of
// their own (a PATH with stand-in programs, or without a program) or a fresh
// process (instance numbers count from 0).
//
//   comp_stream_probe write <file> <text>      writes the text, exit 0 when good
//   comp_stream_probe writebig <file> <bytes>  writes that many bytes
//   comp_stream_probe read <file>              prints the content, exit 0 when good
//   comp_stream_probe instances <dir>          prints the pipe names of the
//                                              first two output streams and
//                                              the first input stream
// The texts of the error chain go to standard error, newest first, each as
// "E: " or "W: " and the text, so that a test can compare them exactly.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "foundation/ZtError.h"
#include "foundation/ZtFStream.h"

namespace {

// Prints and empties the chain; true when an error was pending.
bool DumpErrors()
{
    bool pending = ztErrors.errorPending();
    for (const ZtErrorRecord* r = ztErrors.newest(); r != nullptr; r = r->next())
        std::fprintf(stderr, "%s: %s\n", r->isError() ? "E" : "W", r->text().cStr());
    ztErrors.clear();
    return pending;
}

std::string BaseName(const char* path)
{
    if (path == nullptr)
        return "(none)";
    std::string p(path);
    return p.substr(p.rfind('/') + 1);
}

int Write(const char* file, const std::string& text)
{
    bool good;
    {
        ZtCompOFStream out(file);
        if (out.fail()) {
            DumpErrors();
            return 2;
        }
        out << text;
        out.close();
        good = !out.fail();
    }
    bool reported = DumpErrors();
    return good && !reported ? 0 : 1;
}

int Read(const char* file)
{
    ZtCompIFStream in(file);
    if (in.fail()) {
        DumpErrors();
        return 2;
    }
    std::string all;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        all.append(buffer, std::size_t(in.gcount()));
    bool bad = in.bad();
    in.close();
    std::fwrite(all.data(), 1, all.size(), stdout);
    bool reported = DumpErrors();
    return bad || reported ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 4)
        return Write(argv[2], argv[3]);
    if (mode == "writebig" && argc == 4)
        return Write(argv[2], std::string(std::strtoul(argv[3], nullptr, 10), 'x'));
    if (mode == "read" && argc == 3)
        return Read(argv[2]);
    if (mode == "instances" && argc == 3) {
        std::string dir = argv[2];
        ZtCompOFStream a((dir + "/a.gz").c_str());
        ZtCompOFStream b((dir + "/b.gz").c_str());
        a << "a\n";
        b << "b\n";
        std::string outA = BaseName(a.pipeName());
        std::string outB = BaseName(b.pipeName());
        a.close();
        b.close();
        ZtCompIFStream c((dir + "/a.gz").c_str());
        std::string inC = BaseName(c.pipeName());
        std::string line;
        std::getline(c, line);
        c.close();
        std::cout << outA << ' ' << outB << ' ' << inC << ' ' << line << '\n';
        return DumpErrors() ? 1 : 0;
    }
    std::fprintf(stderr, "usage: comp_stream_probe write|writebig|read|instances ...\n");
    return 64;
}
