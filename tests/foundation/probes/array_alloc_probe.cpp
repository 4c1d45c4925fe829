// Asks an array for more memory than the process can get, so that the array
// writes its out-of-memory report and aborts. "huge" requests a block no
// address space can hold from an empty array; "bool" grows a small bool
// array under a lowered address-space limit. Just before the process dies
// the array's count is written to standard output.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "foundation/ZtArray.h"

namespace {

struct Megabyte {
  char bytes[1 << 20];
};

int (*countOfProbedArray)() = nullptr;
ZtArray<Megabyte>* hugeArray = nullptr;
ZtArray<bool>* boolArray = nullptr;

void WriteCount(int) {
  if (countOfProbedArray == nullptr) return;
  char text[32];
  int n = std::snprintf(text, sizeof text, "count %d\n", countOfProbedArray());
  if (n > 0) (void)!write(1, text, static_cast<size_t>(n));
}

// Leaves room for what the process still needs, but not for 2 GB more.
void LimitAddressSpace() {
  unsigned long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) + (256ul << 20);
  setrlimit(RLIMIT_AS, &limit);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  signal(SIGABRT, WriteCount);
  if (std::strcmp(argv[1], "huge") == 0) {
    static ZtArray<Megabyte> array;
    hugeArray = &array;
    countOfProbedArray = [] { return hugeArray->count(); };
    array.resize(0x7fffffff);
  } else if (std::strcmp(argv[1], "bool") == 0) {
    static ZtArray<bool> array;
    boolArray = &array;
    countOfProbedArray = [] { return boolArray->count(); };
    array.resize(10);
    LimitAddressSpace();
    array.resize(0x7fffffff);
  } else {
    return 2;
  }
  std::printf("allocation succeeded\n");
  return 0;
}
