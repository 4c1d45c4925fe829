// Child process: sets up a surface whose knot vector cannot be allocated.
// The address space is limited first so that the failure is certain and
// nothing large is ever touched; under the address sanitizer its own
// allocation limit (from the environment) does the same.

#include "foundation/geometry/ZtNurbs.h"

#include <sys/resource.h>

int main()
{
#if !defined(__SANITIZE_ADDRESS__)
    rlimit limit{512L * 1024 * 1024, 512L * 1024 * 1024};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;
#endif
    ZtNurbSurface s;
    s.numU = 200000000; // 1.6 GB of knots
    s.numV = 2;
    s.orderU = 2;
    s.orderV = 2;
    ZtAllocNurbSurface(s, nullptr, nullptr);
    return 0; // not reached: the allocation must end the process
}
