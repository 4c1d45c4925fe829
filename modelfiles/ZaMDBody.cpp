/*
 * Supplies the starting rotation order of a coordinate system and builds the error texts that name
 * a body.
 */
#include "modelfiles/ZaMDBody.h"

#include "foundation/ZtError.h"
#include "foundation/ZtNumericArray.h"

ZtArray<int> ZaMDDefaultRotationOrder()
{
    return ZtIntArray(3, 3, -1);
}

ZaMDCoordSystem::ZaMDCoordSystem() : rotationOrder(ZaMDDefaultRotationOrder())
{
}

void ZaMDBody::postError(const char* message) const
{
    // A null message counts as an empty text.
    ZtStr text(message ? message : "");
    if (name.isNull()) {
        text += ".";
    } else {
        text += " for body \"";
        text += name;
        text += "\".";
    }
    ZtPostErrorText(text);
}
