/*
 * Keeps slider names in the given order beside an index sorted by name, which setSliders builds
 * and findSlider halves; both must agree on the order of names.
 */
#include "modelfiles/ZaMDSliderGroup.h"

int ZaMDCompareNames(const ZtStr& a, const ZtStr& b)
{
    if (a < b) return -1;
    if (b < a) return 1;
    return 0;
}

void ZaMDSliderGroup::setSliders(const ZtArray<ZtStr>& names)
{
    int n = names.count();
    ZtArray<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    // The sort works on a copy, so sliders keeps the given order: c, a, b gives nameOrder 1, 2, 0.
    ZtArray<ZtStr> sorted(names);
    sorted.sortWithIndex(order, 0, 0, n - 1);
    nameOrder = order;
    sliders = names;
}

int ZaMDSliderGroup::findSlider(const ZtStr& name) const
{
    int lo = 0;
    int hi = nameOrder.count() - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int candidate = nameOrder[mid];
        if (candidate < 0 || candidate >= sliders.count()) return -1;
        int c = ZaMDCompareNames(name, sliders[candidate]);
        if (c == 0) return candidate;
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}
