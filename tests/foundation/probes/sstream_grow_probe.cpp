// Child process for the string-stream tests: writes into a ZtOSStream until
// its buffer can no longer be enlarged, so that the test can watch the
// message on standard error and how the process ends.
//   sstream_grow_probe abort     the stream aborts (the default setting)
//   sstream_grow_probe no-abort  aborting is switched off; exits 0 when the
//                                stream went bad with its text intact
// The allocation limit comes from RLIMIT_AS, or, under the address
// sanitizer (which ignores that limit), from the sanitizer options that the
// test passes in the environment.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "foundation/ZtSStream.h"
#include "tests/support/AddressSpace.h"

namespace {

void LimitAddressSpaceOrExit(unsigned long extra) {
#if !defined(__SANITIZE_ADDRESS__)
  if (int failed = LimitAddressSpace(extra)) _exit(failed);
#else
  (void)extra;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const bool abortOnFailure = std::strcmp(argv[1], "abort") == 0;
  if (!abortOnFailure && std::strcmp(argv[1], "no-abort") != 0) return 2;

  LimitAddressSpaceOrExit(16ul << 20);
  static char chunk[1 << 16];
  std::memset(chunk, 'x', sizeof chunk);

  ZtOSStream os;
  os.streamBuf().abortOnFailure = abortOnFailure;
  os << "head";
  for (int i = 0; i < (1 << 16) && !os.bad(); ++i) os.write(chunk, sizeof chunk);
  if (abortOnFailure || !os.bad()) return 3;
  const ZtSStreamBuf& buf = os.streamBuf();
  if (std::strncmp(buf.buffer, "headxxxx", 8) != 0 || buf.capacity % 1024 != 0) return 4;
  return 0;
}
