/*
 * Reports on standard error how many elements and bytes a failed array allocation wanted, then
 * aborts the process.
 */
#include "foundation/ZtArray.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

void ZtArrayAllocationFailure(int count, std::size_t bytes) {
  std::fprintf(stderr, "\nUnable to allocate memory!\nAttempted to allocate %d elements, total size: %" PRIu64 ".\n\n",
               count, static_cast<std::uint64_t>(bytes));
  std::fflush(stderr);
  std::abort();
}
