#ifndef ZA_WF_PARAM_VERTEX_H
#define ZA_WF_PARAM_VERTEX_H

// One "vp" record of an OBJ file: a point in the parameter space of a curve
// or surface, u, v and w held in x, y and z, with how many of them the
// statement gave (1 to 3).

#include <cstdint>
#include <istream>

#include "wavefront/ZaWFVertex.h"

class ZaWFParamVertex : public ZaWFVertex {
 public:
  ZaWFParamVertex() : count(0) {}

  uint16_t count;
};

// Reads the rest of the line (whatever its length) and takes up to three
// numbers from it; a line without a readable first number posts "Unable to
// read vertex coordinates.". Values not given stay 0.
void ZaWFReadParamVertex(ZaWFParamVertex& vertex, std::istream& in);

#endif
