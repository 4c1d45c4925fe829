#ifndef ZA_MD_SLIDER_GROUP_H
#define ZA_MD_SLIDER_GROUP_H

// The SLIDER_GROUP record of the text model data: a named list of slider
// names, kept in the order given, with an index that lists them in
// ascending name order so that a slider is found by binary search.
//
// Invariant: nameOrder holds a permutation of 0 .. sliders.count() - 1;
// setSliders is the way to keep it.
//
// The write members are the section writers of the text form; they live
// with the rest of the writer in ZaModelDataWriter.cpp.

#include <iosfwd>

#include "foundation/ZtArray.h"
#include "foundation/ZtStr.h"

// -1 when a orders before b, 1 when b orders before a, else 0.
int ZaMDCompareNames(const ZtStr& a, const ZtStr& b);

class ZaMDSliderGroup {
  public:
    // The sliders become the names in the given order; nameOrder their
    // positions sorted by name.
    void setSliders(const ZtArray<ZtStr>& names);

    // Position in sliders of the slider with that name, -1 when none.
    int findSlider(const ZtStr& name) const;

    // Writes the SLIDER_GROUP section; failures are posted on ztErrors.
    void write(std::ostream& out) const;

    ZtStr name;
    ZtDArray<ZtStr> sliders;
    ZtDArray<int> nameOrder;
};

#endif
