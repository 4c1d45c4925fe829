#ifndef ZA_MODEL_DATA_WRITER_H
#define ZA_MODEL_DATA_WRITER_H

// The writer of the text model data: an "Orv Graphic Model File" of
// version 2.00, section by section in a fixed order.
//
// Nothing is returned: every failure is posted on ztErrors, the precise
// reason first and each enclosing section's message on top of it, the file
// operation's "Unable to write '<name>'." last. The model data is never
// changed by writing. A name that is null, or that holds a line break
// (which would turn the rest of it into entries of their own), fails its
// section. The section writers are members of the records
// (ZaMDBody::write ...).
//
// On a stream in its default state (classic locale, default flags,
// precision and width) long runs of lines are put together beside the
// stream, on a few worker threads while one file is written, and handed to
// the stream in large pieces; the text, the failures and the messages are
// those of writing line by line. Only the calling thread touches the
// stream and the error chain; the workers only read the model data.

#include <iosfwd>

#include "modelfiles/ZaModelData.h"

// Writes the whole file to an open stream.
void ZaWriteModelData(const ZaModelData& modelData, std::ostream& out);

// Writes the file under the name, compressed when the name ends in ".gz",
// ".Z" or ".jpeg". The file is written beside its final place and put in
// place only when every byte was written, so a failure never leaves a
// truncated file where the old one was. An error already pending when
// this is called makes it post "Unable to open '<name>'." and write
// nothing.
void ZaWriteModelDataFile(const ZaModelData& modelData, const char* fileName);

#endif
