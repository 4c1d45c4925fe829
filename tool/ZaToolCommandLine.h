#ifndef ZA_TOOL_COMMAND_LINE_H
#define ZA_TOOL_COMMAND_LINE_H

// The command line of morlox: its options, the model file, the body name,
// the OBJ paths (the first is the neutral pose) and the slider names taken
// from the base names of the later paths; the usage text, the banner, and
// the path of the ".dof" mapping file written beside the model file.
//
// Reading the command line never ends the process: it says what main is to
// do, and main writes the usage text or the banner, or ends the process
// through InvalidOptionValue.

#include <iosfwd>

#include "foundation/ZtArray.h"
#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"

// The release the usage text and the banner name.
extern const char* const zaToolVersion;
extern const char* const zaToolReleaseDate;

enum class ZaToolAction {
    // Every value was accepted and a model file name was given.
    Run,
    // Too few arguments, or a single argument other than "-v".
    Usage,
    // "-v" alone.
    Banner,
    // An option value was refused; rejectedOption names the option.
    InvalidValue,
};

class ZaToolOptions {
  public:
    // Degree of freedom of the slider bodies: 1 "tx" ... 6 "rz".
    int dof = 2;
    float scale = 1.0f;
    bool matchByTexture = false;
    ZtStr modelFile;
    // Empty (not null) when the command line ends after the model file.
    ZtStr bodyName;
    ZtList<ZtStr> objPaths;
    // One for each OBJ path after the first, in the same order.
    ZtDArray<ZtStr> sliderNames;
    // The option whose value was refused ("-scale", "-transform").
    const char* rejectedOption = nullptr;
};

// Reads the arguments argv[1] ... argv[argc - 1] into the options.
ZaToolAction ZaReadToolCommandLine(int argc, const char* const* argv, ZaToolOptions& options);

// The degree of freedom named "tx" ... "rz" (case-sensitive), 0 for any
// other text.
int ZaToolDofNumber(const char* name);

void ZaWriteToolUsage(std::ostream& out);
void ZaWriteToolBanner(std::ostream& out);

// The ".dof" path of a model file: its directory (the absolute current
// directory for "."), one "/", its base name and ".dof"; the base name and
// ".dof" alone when the model file name has no directory.
ZtStr ZaToolMappingPath(const ZtStr& modelFile);

// Refuses, posting one error for each fault, names that would make the
// written files contradict themselves: a slider name that is empty, equal to
// the body name or to another slider's name, and a model file whose ".dof"
// path is the model file itself. True when everything is acceptable.
bool ZaCheckToolNames(const ZaToolOptions& options);

// Writes "Invalid value specified for " and the option to standard error
// and ends the process with status 1.
[[noreturn]] void InvalidOptionValue(const char* option);

#endif
