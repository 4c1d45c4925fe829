// Muscles of the runtime model: a named material reference over a list of
// bodies, in order. Only the object stream carries them, as 'm' records of
// two lines: the material id and the name, then the body ids.
#ifndef MORLOX_MODEL_ZAMUSCLE_H
#define MORLOX_MODEL_ZAMUSCLE_H

#include <iosfwd>

#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"

class ZaMuscle
{
public:
    ZaMuscle();
    ZaMuscle(const ZaMuscle& other);
    ZaMuscle& operator=(const ZaMuscle& other);
    virtual ~ZaMuscle();

    bool hasBodyId(int id) const;
    // Every entry equal to oldId becomes newId.
    void replaceBodyId(int oldId, int newId);

    // The record after its letter. The name is at most 79 characters of the
    // first line, trimmed; the body ids stand on the next line, blank
    // separated, up to its line feed or the end of the stream.
    bool read(std::istream& in);
    // Posts nothing; false when the stream failed. A null name is written
    // as an empty one.
    bool write(std::ostream& out) const;

    ZtStr name;
    int materialId;
    ZtList<int> bodyIds;
};

#endif
