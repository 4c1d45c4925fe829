#ifndef ZA_MD_BODY_H
#define ZA_MD_BODY_H

// The BODY record of the text model data and its COORDINATE_SYSTEM block.
//
// ZaModelData owns the body records its array points to. Copies are field
// by field (the name strings share their buffers). A new body has a null name, id and
// parent, zero translation and rotation, and the rotation order Z, Y, X.
//
// The write members are the section writers of the text form; they live
// with the rest of the writer in ZaModelDataWriter.cpp.

#include <iosfwd>

#include "foundation/ZtArray.h"
#include "foundation/ZtNullable.h"
#include "foundation/ZtStr.h"
#include "foundation/geometry/ZtPoint.h"

// The three axis codes 3, 2, 1: rotations about Z, then Y, then X.
ZtArray<int> ZaMDDefaultRotationOrder();

class ZaMDCoordSystem {
  public:
    ZaMDCoordSystem();

    // Writes the COORDINATE_SYSTEM block indented by two; posts "Error
    // writing file." when the stream fails.
    void write(std::ostream& out) const;

    ZtPoint translation;
    // Angles about x, y and z, in the file's angle unit.
    ZtPoint rotation;
    // Axis codes in the order the rotations apply: 1 X, 2 Y, 3 Z, -1 unset.
    ZtArray<int> rotationOrder;
};

class ZaMDBody {
  public:
    ZaMDBody() = default;
    ZaMDBody(const ZaMDBody& other) = default;
    ZaMDBody& operator=(const ZaMDBody& other) = default;
    ~ZaMDBody() = default;

    // Posts the message as an error, naming the body: the message and " for
    // body \"<name>\"." or, without a name, the message and ".". The texts
    // are never read as a format.
    void postError(const char* message) const;

    // Writes the BODY section; failures are posted on ztErrors.
    void write(std::ostream& out) const;

    ZtStr name;
    ZtNullable<int> id;
    ZaMDCoordSystem coordinateSystem;
    // "GLOBAL" names the root of the model.
    ZtStr parentName;
};

#endif
