/*
 * Evaluates, inverts and edits a constant plus a weighted sum over the values of a frame. Reading
 * and writing go through the same id test, so a term that value() skips is also left alone by
 * setValue(). Term i sits at index i of both arrays, and whatever changes the number of terms
 * changes both, which lets loops bounded by the id count index the coefficients without a check.
 * Folding locked terms builds a new combination and leaves its input as it was.
 */
#include "dof/ZaSysVarComb.h"

#include <ostream>

#include "dof/ZaUnlockedTransform.h"

namespace {

bool Usable(int id, const ZtDArray<ZaVar>& vars) { return id >= 1 && id <= vars.count(); }

float VarValue(int id, const ZtDArray<ZaVar>& vars)
{
    // With three values, id 3 reads vars[2], while ids 0 and 4 read as 0.
    return Usable(id, vars) ? vars[id - 1].value() : 0.0f;
}

template <class T>
void AppendOne(ZtDArray<T>& array, const T& value)
{
    array.setSizeFill(array.count() + 1, value);
}

} // namespace

ZaSysVarComb::ZaSysVarComb() : constant_(0.0f) {}

ZaSysVarComb::ZaSysVarComb(const ZtArray<float>& coefficients, const ZtArray<int>& ids, float constant)
    : constant_(constant), coefficients_(coefficients), ids_(ids)
{
    int n = coefficients_.count() < ids_.count() ? coefficients_.count() : ids_.count();
    coefficients_.resize(n);
    ids_.resize(n);
}

ZaSysVarComb::ZaSysVarComb(const ZaSysVarComb& other) = default;

ZaSysVarComb& ZaSysVarComb::operator=(const ZaSysVarComb& other)
{
    if (this == &other)
        return *this;
    constant_ = other.constant_;
    coefficients_ = other.coefficients_;
    ids_ = other.ids_;
    return *this;
}

ZaSysVarComb::~ZaSysVarComb() = default;

void ZaSysVarComb::setTermId(int term, int id)
{
    if (term >= 0 && term < ids_.count())
        ids_[term] = id;
}

float ZaSysVarComb::value(const ZtDArray<ZaVar>& vars) const
{
    float sum = 0.0f;
    for (int i = 0; i < ids_.count(); ++i) {
        if (Usable(ids_[i], vars))
            sum = sum + coefficients_[i] * vars[ids_[i] - 1].value();
    }
    return constant_ + sum;
}

void ZaSysVarComb::setValue(ZtDArray<ZaVar>& vars, float target) const
{
    // The constant is taken off first, so d is what the terms alone have to add up to.
    float d = target - constant_;
    if (ids_.count() == 0)
        return;
    float s = 0.0f;
    float q = 0.0f;
    for (int i = 0; i < ids_.count(); ++i) {
        if (!Usable(ids_[i], vars))
            continue;
        float c = coefficients_[i];
        s = s + c * vars[ids_[i] - 1].value();
        // Example: coefficients 1 and 2, constant 0, both variables 1, target 8. Then s = 3, q = 5
        // and missing = 5, so the variables grow by 1 and 2 and the sum becomes 2 + 2 * 3 = 8.
        q = q + c * c;
    }
    // Written as a negation because a NaN fails every comparison: q <= 0 would let it through to
    // the division.
    if (!(q > 0.0f))
        return;
    float missing = d - s;
    for (int i = 0; i < ids_.count(); ++i) {
        int id = ids_[i];
        if (!Usable(id, vars))
            continue;
        ZaVar& var = vars[id - 1];
        var.setValue(var.value() + missing * coefficients_[i] / q);
    }
}

bool ZaSysVarComb::operator==(const ZaSysVarComb& other) const
{
    if (!(constant_ == other.constant_) || ids_.count() != other.ids_.count())
        return false;
    for (int i = 0; i < ids_.count(); ++i) {
        if (!(coefficients_[i] == other.coefficients_[i]) || ids_[i] != other.ids_[i])
            return false;
    }
    return true;
}

void ZaSysVarComb::addTerm(int id, float coefficient)
{
    AppendOne(ids_, id);
    AppendOne(coefficients_, coefficient);
}

void ZaSysVarComb::removeTerms(const ZtArray<int>& positions)
{
    int n = ids_.count();
    if (n == 0 || positions.count() == 0)
        return;
    // Positions are marked before anything moves, so they may come in any order and a repeated one
    // still removes a single term.
    ZtDArray<bool> drop(n, false);
    for (int i = 0; i < positions.count(); ++i) {
        int p = positions[i];
        if (p >= 0 && p < n)
            drop[p] = true;
    }
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (drop[i])
            continue;
        // kept never exceeds i, so a write hits only entries already read. Dropping position 1 of
        // three terms moves term 2 into slot 1 and ends with kept = 2.
        ids_[kept] = ids_[i];
        coefficients_[kept] = coefficients_[i];
        ++kept;
    }
    ids_.resize(kept);
    coefficients_.resize(kept);
}

void ZaSysVarComb::removeTerm(int position)
{
    ZtArray<int> positions(1, position);
    removeTerms(positions);
}

ZaSysVarComb ZaSysVarComb::foldLockedTerms(const ZaLockedTransformRef& ref, const ZaSysVarComb& comb,
                                           const ZtDArray<ZaVar>& vars)
{
    if (ref.locked == nullptr || !ref.locked->enabled)
        return comb;
    // A first pass counts the survivors so that both result arrays get their exact size before
    // they are filled by index.
    int unlocked = 0;
    for (int i = 0; i < comb.ids_.count(); ++i) {
        if (!ref.isLocked(comb.ids_[i]))
            ++unlocked;
    }
    ZaSysVarComb result;
    result.ids_.resize(unlocked);
    result.coefficients_.resize(unlocked);
    float folded = 0.0f;
    int next = 0;
    for (int i = 0; i < comb.ids_.count(); ++i) {
        int id = comb.ids_[i];
        float c = comb.coefficients_[i];
        if (ref.isLocked(id)) {
            // A constant of 1 and a locked term with coefficient 2 on a value of 3 give a new
            // constant of 7. A locked id without a value reads as 0 here.
            folded = c * VarValue(id, vars) + folded;
        } else {
            result.ids_[next] = id;
            result.coefficients_[next] = c;
            ++next;
        }
    }
    result.constant_ = folded + comb.constant_;
    return result;
}

void ZaSysVarComb::print(std::ostream& os) const
{
    os << "  System Variables:" << '\n';
    for (int i = 0; i < ids_.count(); ++i)
        os << "  " << ids_[i] << '\n';
    os << "  Coefficients:" << '\n';
    for (int i = 0; i < coefficients_.count(); ++i) {
        if (i > 0)
            os << '\n';
        os << "  " << double(coefficients_[i]);
    }
}
