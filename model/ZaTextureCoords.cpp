#include "model/ZaTextureCoords.h"

ZaTextureCoords::~ZaTextureCoords()
{
    // Through a volatile store, so that the clearing survives the optimiser's
    // removal of stores into an object that is about to die.
    *static_cast<volatile uint64_t*>(&marker) = 0;
}
