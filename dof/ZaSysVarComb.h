// ZaSysVarComb: a linear combination of system variables,
//   constant + coefficient 1 * variable(id 1) + coefficient 2 * ...
// the amount by which a combination transform moves its body.
//
// The variables are the values of one frame (ZtDArray<ZaVar>); a term's id
// counts from 1 and addresses value id - 1. A term is used only when its id
// lies from 1 to the number of values: reading skips the others (a missing
// value reads as 0), writing never touches them. The two term arrays always
// have the same count. Everything is single precision.
#ifndef MORLOX_DOF_ZASYSVARCOMB_H
#define MORLOX_DOF_ZASYSVARCOMB_H

#include <iosfwd>

#include "foundation/ZtArray.h"
#include "motion/ZaVar.h"

class ZaLockedTransformRef;

class ZaSysVarComb {
public:
    // Constant 0, no terms.
    ZaSysVarComb();
    // Copies of both arrays. Arrays of different counts are cut to the
    // shorter one, so that every coefficient has its id.
    ZaSysVarComb(const ZtArray<float>& coefficients, const ZtArray<int>& ids, float constant);
    ZaSysVarComb(const ZaSysVarComb& other);
    ZaSysVarComb& operator=(const ZaSysVarComb& other);
    ~ZaSysVarComb();

    float constant() const { return constant_; }
    void setConstant(float constant) { constant_ = constant; }
    int numTerms() const { return ids_.count(); }
    const ZtDArray<float>& coefficients() const { return coefficients_; }
    const ZtDArray<int>& termIds() const { return ids_; }
    float coefficient(int term) const { return coefficients_[term]; }
    int termId(int term) const { return ids_[term]; }
    // Changes the id of one term (renumbering); a term outside the
    // combination is ignored.
    void setTermId(int term, int id);

    // constant + the sum of the usable terms, in term order.
    float value(const ZtDArray<ZaVar>& vars) const;
    // Moves the variables of the usable terms by least squares so that the
    // value becomes target: each receives (target - value) * coefficient /
    // (sum of squared coefficients). Nothing changes when that sum is not
    // positive (no usable term, all coefficients 0, not a number).
    void setValue(ZtDArray<ZaVar>& vars, float target) const;

    // Equal constants and equal terms pairwise, in order; floats compare
    // exactly, so a NaN is equal to nothing.
    bool operator==(const ZaSysVarComb& other) const;
    bool operator!=(const ZaSysVarComb& other) const { return !(*this == other); }

    void addTerm(int id, float coefficient);
    // Removes the terms at the given 0-based positions; the others keep
    // their order, positions outside the terms are ignored.
    void removeTerms(const ZtArray<int>& positions);
    void removeTerm(int position);

    // The combination with every term whose id the reference locks folded
    // into the constant (at the variable's present value); the unlocked
    // terms keep their order. Without an enabled lock set it is a copy.
    static ZaSysVarComb foldLockedTerms(const ZaLockedTransformRef& ref, const ZaSysVarComb& comb,
                                        const ZtDArray<ZaVar>& vars);

    // "  System Variables:", one line "  id" per term, "  Coefficients:",
    // then "  coefficient" per term with line ends between them and none
    // after the last. The constant is not written.
    void print(std::ostream& os) const;

private:
    float constant_;
    ZtDArray<float> coefficients_;
    ZtDArray<int> ids_;
};

#endif
