// Limits how much more address space the calling process may map, so that a
// large allocation fails the way it would on a full machine.
#ifndef MORLOX_TESTS_SUPPORT_ADDRESSSPACE_H
#define MORLOX_TESTS_SUPPORT_ADDRESSSPACE_H

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

// Lets the process map only extra more bytes than it has now. Returns 0 when
// the limit is set, 90 when the process's size cannot be read and 91 when the
// limit cannot be set, as exit statuses for a child that cannot go on.
inline int LimitAddressSpace(size_t extra)
{
    unsigned long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    if (pages == 0)
        return 90;
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) + extra;
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 91;
    return 0;
}

#endif
