#ifndef ZA_TEXTURE_MATCH_H
#define ZA_TEXTURE_MATCH_H

// Puts the vertex set of a blend body into the order of the neutral body
// (id 1) when the blend OBJ file lists its vertices in another order: every
// textured polygon of the neutral geometry is paired with the first
// textured polygon of the blend geometry's group of the same material whose
// corners, in the same order from the first on, carry exactly equal texture
// coordinates, and the paired corners pair the vertices.
//
// The pairs of all material groups are collected first (the first pairing
// of a blend vertex wins) and the blend set is rebuilt once: each blend
// position goes to the slot of its neutral vertex, a slot that receives
// none holds (0, 0, 0), and pairs that lead outside the set are left out.
// The polygons of the blend geometry are not changed.
//
// Finding the first matching blend polygon goes through an index of the
// blend polygons by their corner coordinates, so matching costs n log n.
// A blend body or neutral geometry that is missing, a neutral geometry that
// is not the body's only one, and a material without a partner group are no
// faults: nothing is done for them.

#include "modelfiles/ZaModelData.h"

// Matches the body of that id; 0 when every neutral textured polygon found
// its partner, else the number (from 1, within its material group) of the
// first neutral textured polygon without one, and the blend set unchanged.
int ZaMatchTexturedPolygons(ZaModelData& modelData, int blendBodyId);

// The same; a neutral polygon without a partner writes "Error: No match for
// neutral textured polygon <number>." to standard error and ends the
// process with status 1.
void MatchByTextureCoordinates(ZaModelData& modelData, int blendBodyId);
// That report of the polygon numbered `unmatched`, and the end of the process.
[[noreturn]] void ZaReportUnmatchedPolygon(int unmatched);

#endif
