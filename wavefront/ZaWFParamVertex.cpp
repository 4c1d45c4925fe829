#include "wavefront/ZaWFParamVertex.h"

#include "foundation/ZtError.h"
#include "foundation/ZtSStream.h"
#include "foundation/ZtStr.h"
#include "wavefront/ZaWFStatement.h"

void ZaWFReadParamVertex(ZaWFParamVertex& vertex, std::istream& in)
{
    ZtStr line;
    line.readLine(in);
    if (line.isNull())
        line = "";
    ZtISStream text(line.cStr());
    double v[3] = {0, 0, 0};
    int n = 0;
    while (n < 3 && ZaWFReadDouble(text, v[n]))
        ++n;
    if (n == 0) {
        ZtPostError("Unable to read vertex coordinates.");
        return;
    }
    // A failed extraction may have stored a value of its own; only the
    // numbers read count.
    vertex.x = float(v[0]);
    vertex.y = n > 1 ? float(v[1]) : 0.0f;
    vertex.z = n > 2 ? float(v[2]) : 0.0f;
    vertex.count = uint16_t(n);
}
