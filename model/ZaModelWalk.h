// Walking helpers over the id-indexed body arrays of models. The helpers
// that read or change one model are members of ZaModel.
#ifndef MORLOX_MODEL_ZAMODELWALK_H
#define MORLOX_MODEL_ZAMODELWALK_H

#include "foundation/ZtArray.h"

class ZaBody;

// For the body and each of its descendants, in child order: the source's
// slot of its id becomes null and the target's slot of its id holds the
// body. An id for which either array has no slot is passed over.
void ZaMoveBodySubtree(ZtArray<ZaBody*>& source, ZtArray<ZaBody*>& target, ZaBody* body);

#endif
