#include "wavefront/ZaWFMaterial.h"
