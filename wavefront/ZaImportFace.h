#ifndef ZA_IMPORT_FACE_H
#define ZA_IMPORT_FACE_H

// Import of one OBJ face as one polygon of the body that the import context
// stands for: corners scaled, repeated positions dropped, polygons of fewer
// than three corners dropped, and the polygon appended to its material's
// group, textured when every corner has a valid texture vertex.

class ZaModel;
class ZaSkinCoordState;
class ZaWFElement;
class ZaWFSkinFile;

void ZaImportFaceElement(ZaModel& model, ZaSkinCoordState& state, ZaWFSkinFile& skin,
                         const ZaWFElement& element, bool removeDuplicates, bool reportRemovals);

#endif
