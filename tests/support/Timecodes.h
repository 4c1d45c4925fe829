// Timecodes from their parts, for tests that compare with known values.
#ifndef MORLOX_TESTS_SUPPORT_TIMECODES_H
#define MORLOX_TESTS_SUPPORT_TIMECODES_H

#include "foundation/ZtTimecode.h"

inline ZtTimecode Tc(int h, int m, int s, int f, int rate = 0)
{
    ZtTimecode tc;
    tc.hour = h;
    tc.minute = m;
    tc.second = s;
    tc.frame = f;
    tc.rate = rate;
    return tc;
}

// The packed form of the timecode with these parts.
inline unsigned Packed(int h, int m, int s, int f, int rate = 0)
{
    unsigned packed = 0;
    ZtPackTimecode(Tc(h, m, s, f, rate), packed);
    return packed;
}

#endif
