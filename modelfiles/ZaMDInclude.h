#ifndef ZA_MD_INCLUDE_H
#define ZA_MD_INCLUDE_H

// The INCLUDE record of the text model data: another model-data file to be
// merged in, with the offset added to its body ids and the suffix appended
// to its body names. Plain value; copies share the string buffers.
//
// The write members are the section writers of the text form; they live
// with the rest of the writer in ZaModelDataWriter.cpp.

#include <iosfwd>

#include "foundation/ZtStr.h"

class ZaMDInclude {
  public:
    // No offset and an empty suffix, the format's defaults.
    ZaMDInclude() : bodyIdOffset(0), bodyNameSuffix("") {}

    // Writes the INCLUDE section at the top level, or (writeNested) with
    // every line indented by two more blanks. The file name is written with
    // the data directory contracted to its variable.
    void write(std::ostream& out) const;
    void writeNested(std::ostream& out) const;

    ZtStr fileName;
    int bodyIdOffset;
    ZtStr bodyNameSuffix;
};

#endif
