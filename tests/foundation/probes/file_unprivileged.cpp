// Runs one file check as an ordinary user, so that permission bits count:
// started as root it first becomes the user "nobody" (id 65534).
//
//   file_unprivileged readable|writable|makedirs PATH
//
// Prints "result 1" or "result 0", then for the checks every record of the
// error chain newest first ("E " or "W " and the text), for makedirs the
// message. Exits 77 when it cannot give up root.

#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "foundation/ZtError.h"
#include "foundation/ZtFile.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    if (geteuid() == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            return 77;
    }
    const char* op = argv[1];
    const char* path = argv[2];
    ZtError chain;
    bool result;
    ZtStr message;
    if (std::strcmp(op, "readable") == 0)
        result = ZtCheckReadableFile(path, &chain);
    else if (std::strcmp(op, "writable") == 0)
        result = ZtCheckWritableFile(path, &chain);
    else if (std::strcmp(op, "makedirs") == 0)
        result = ZtMakeDirs(ZtStr(path), &message);
    else
        return 2;
    std::printf("result %d\n", result ? 1 : 0);
    for (const ZtErrorRecord* r = chain.newest(); r != nullptr; r = r->next())
        std::printf("%s %s\n", r->isError() ? "E" : "W", r->text().cStr());
    if (!message.isNull())
        std::printf("message %s\n", message.cStr());
    return 0;
}
