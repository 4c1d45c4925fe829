#ifndef ZA_MODEL_DATA_READER_H
#define ZA_MODEL_DATA_READER_H

// Recognising a text model-data file: its magic line "Orv Graphic Model
// File" and a version line "v2.00". Failures are posted on ztErrors with
// their reason.

#include <istream>

// Reads the magic line and the version; on success the rest of the version
// line is left in the stream and the version is stored through `version`
// when that is not null.
bool ZaCheckModelDataHeader(std::istream& in, float* version);

// Opens the named file (through its decompressor when the name asks for
// one) and checks its header. A compressed file is read to its end before
// it is closed, so that its program can finish.
bool ZaModelDataFileVersion(const char* fileName, float* version);

#endif
