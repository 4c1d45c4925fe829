#include "tool/ZaToolRun.h"

#include <cstdlib>  // tells whether the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // Files are read on several threads, each building and freeing a mesh
    // of many small records next to a few large arrays. Left to itself the
    // allocator raises the size it maps separately each time a large array
    // is freed, and later large arrays then land between the small records,
    // so freed meshes cannot be given back and the process keeps growing.
    // A fixed limit keeps large arrays mapped on their own.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    return ZaRunTool(argc, argv);
}
