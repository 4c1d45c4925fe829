// Guards the linear combination of system variables: its value over the
// terms whose ids the frame holds (others read as nothing), the
// least-squares write that reaches the target and never touches a
// variable outside the frame, equality in term order, removing terms by
// position, folding locked terms into the constant, and the print form.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "dof/ZaSysVarComb.h"
#include "dof/ZaUnlockedTransform.h"

namespace {

// Builds a frame in which values[0] belongs to variable id 1, since ids count from 1 and the array
// from 0.
ZtDArray<ZaVar> Vars(std::vector<float> values)
{
    ZtDArray<ZaVar> vars(static_cast<int>(values.size()));
    for (int i = 0; i < vars.count(); ++i)
        vars[i] = ZaVar(values[static_cast<size_t>(i)]);
    return vars;
}

std::vector<float> Values(const ZtDArray<ZaVar>& vars)
{
    std::vector<float> v;
    for (int i = 0; i < vars.count(); ++i)
        v.push_back(vars[i].value());
    return v;
}

// Terms are pairs of id and coefficient, added in the order given. Repeated ids and ids outside
// the frame are kept as terms; the tests below depend on that.
ZaSysVarComb Comb(float constant, std::vector<std::pair<int, float>> terms)
{
    ZaSysVarComb c;
    c.setConstant(constant);
    for (auto& t : terms)
        c.addTerm(t.first, t.second);
    return c;
}

std::vector<int> Ids(const ZaSysVarComb& c)
{
    return std::vector<int>(c.termIds().data(), c.termIds().data() + c.numTerms());
}

// The length comes from numTerms and not from the coefficient array, so this relies on the two
// arrays having equal counts, which the constructor test checks.
std::vector<float> Coefficients(const ZaSysVarComb& c)
{
    return std::vector<float>(c.coefficients().data(), c.coefficients().data() + c.numTerms());
}

TEST(SysVarComb, ValueUsesOnlyTermsInsideTheFrame)
{
    ZtDArray<ZaVar> vars = Vars({1.0f, 2.0f, 4.0f});
    struct Case {
        ZaSysVarComb comb;
        float value;
    };
    // Worked through for the second case: 1 + 2 * 1 + 0.5 * 4 = 5, with variable 3 read from the
    // last place of the frame. The numbers are exact in binary, so plain equality is enough.
    const Case cases[] = {
        {Comb(0.5f, {}), 0.5f},
        {Comb(1, {{1, 2}, {3, 0.5f}}), 5.0f},
        {Comb(1, {{1, 1}, {4, 100}}), 2.0f},  // id 4 is past the frame
        {Comb(0, {{0, 100}, {2, 1}}), 2.0f},  // id 0 names no variable
        {Comb(0, {{-3, 100}, {2, 1}}), 2.0f},
        {Comb(0, {{2, 1}, {2, 1}}), 4.0f},    // a repeated id counts twice
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.comb.value(vars), c.value);
    // With an empty frame no term can be read, which leaves the constant.
    ZtDArray<ZaVar> none;
    EXPECT_EQ(Comb(3, {{1, 1}}).value(none), 3.0f);
}

// Each variable moves by its coefficient times the missing amount, divided by the sum of the
// squared coefficients. In the first case the value is 1 and the target 5, so 4 is missing; the
// squares sum to 8 and both variables move by 2 * 4 / 8 = 1.
TEST(SysVarComb, SetValueSpreadsTheChangeByLeastSquares)
{
    struct Case {
        const char* name;
        ZaSysVarComb comb;
        std::vector<float> before;
        float target;
        std::vector<float> after;
    };
    // A sum of squares that is zero or NaN gives nothing to divide by, so the frame must stay as
    // it was. Skipped ids must not count in the sum either: in the last case the sum is 1 and
    // variable 2 moves by the full 4; with three terms counted it would move by 4/3.
    const Case cases[] = {
        {"two equal terms", Comb(1, {{1, 2}, {2, 2}}), {0, 0}, 5, {1, 1}},
        {"from a present value", Comb(0, {{1, 1}, {2, -1}}), {3, 1}, 0, {2, 2}},
        {"no terms", Comb(1, {}), {7, 7}, 5, {7, 7}},
        {"zero coefficients", Comb(0, {{1, 0}, {2, 0}}), {7, 7}, 5, {7, 7}},
        {"NaN coefficient", Comb(0, {{1, NAN}}), {7, 7}, 5, {7, 7}},
        {"every id past the frame", Comb(0, {{3, 1}, {0, 1}}), {7, 7}, 5, {7, 7}},
        {"ids past the frame skipped", Comb(0, {{2, 1}, {9, 1}, {-1, 1}}), {0, 0}, 4, {0, 4}},
    };
    for (const Case& c : cases) {
        ZtDArray<ZaVar> vars = Vars(c.before);
        c.comb.setValue(vars, c.target);
        EXPECT_EQ(Values(vars), c.after) << c.name;
    }
    // With distinct ids the value afterwards is the target.
    ZaSysVarComb comb = Comb(0.25f, {{1, 0.5f}, {2, -3}, {3, 1.25f}});
    ZtDArray<ZaVar> vars = Vars({0.1f, 0.2f, 0.3f});
    comb.setValue(vars, -2.0f);
    // Rounding in the division and the additions can leave the value slightly off the target,
    // hence a tolerance.
    EXPECT_NEAR(comb.value(vars), -2.0f, 1e-6);
}

// Three coefficients meet two ids, and the surplus coefficient is dropped. Both remaining terms
// name variable 1, so the value is 0 + 1 + 1 = 2.
TEST(SysVarComb, ConstructorKeepsTheTermArraysTogether)
{
    ZtArray<float> coefficients(3, 1.0f);
    ZtArray<int> ids(2, 1);
    ZaSysVarComb comb(coefficients, ids, 0);
    EXPECT_EQ(comb.numTerms(), 2);
    EXPECT_EQ(comb.coefficients().count(), 2);
    ZtDArray<ZaVar> vars = Vars({1});
    EXPECT_EQ(comb.value(vars), 2.0f);
}

// Combinations with the same terms in another order compare unequal although they give the same
// value, so inequality here does not mean a different result. A NaN constant makes a combination
// unequal even to itself.
TEST(SysVarComb, EqualityInTermOrder)
{
    ZaSysVarComb a = Comb(1, {{1, 2}, {3, 4}});
    EXPECT_TRUE(a == Comb(1, {{1, 2}, {3, 4}}));
    EXPECT_FALSE(a == Comb(1, {{3, 4}, {1, 2}}));
    EXPECT_FALSE(a == Comb(2, {{1, 2}, {3, 4}}));
    EXPECT_FALSE(a == Comb(1, {{1, 2}}));
    EXPECT_FALSE(a == Comb(1, {{1, 2}, {3, 5}}));
    EXPECT_FALSE(a == Comb(1, {{1, 2}, {2, 4}}));
    ZaSysVarComb n = Comb(NAN, {});
    EXPECT_FALSE(n == n);
}

TEST(SysVarComb, RemoveTermsByPosition)
{
    struct Case {
        std::vector<int> positions;
        std::vector<int> ids;
    };
    // Positions refer to the list before any removal: {3, 1} takes out the fourth and second terms
    // whatever the order. A repeated position removes one term, and positions outside the list are
    // ignored.
    const Case cases[] = {
        {{0}, {2, 3, 4}},
        {{3, 1}, {1, 3}},
        {{1, 1}, {1, 3, 4}},
        {{-1, 4, 100}, {1, 2, 3, 4}},
        {{}, {1, 2, 3, 4}},
        {{0, 1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        ZaSysVarComb comb = Comb(0, {{1, 10}, {2, 20}, {3, 30}, {4, 40}});
        ZtArray<int> positions(static_cast<int>(c.positions.size()));
        for (int i = 0; i < positions.count(); ++i)
            positions[i] = c.positions[static_cast<size_t>(i)];
        comb.removeTerms(positions);
        EXPECT_EQ(Ids(comb), c.ids);
        std::vector<float> expected;
        // Coefficients were set to ten times their id, so this shows that each id kept its own
        // coefficient.
        for (int id : c.ids)
            expected.push_back(10.0f * id);
        EXPECT_EQ(Coefficients(comb), expected);
    }
    ZaSysVarComb comb = Comb(0, {{1, 10}, {2, 20}});
    comb.removeTerm(1);
    EXPECT_EQ(Ids(comb), std::vector<int>({1}));
    comb.removeTerm(5);
    EXPECT_EQ(Ids(comb), std::vector<int>({1}));
}

TEST(SysVarComb, FoldLockedTermsIntoTheConstant)
{
    // Needed just to form the reference that carries the locks; the checks below concern the
    // combination alone.
    ZaTranslation anyTransform(XAxis, 1);
    ZaLockedVariables locks;
    locks.enabled = true;
    locks.ids = {2};
    ZtDArray<ZaVar> vars = Vars({0, 0.5f, 0, 0, 9});
    ZaSysVarComb comb = Comb(1, {{2, 3}, {5, 4}});

    // Variable 2 is locked at 0.5, so its term adds 3 * 0.5 to the constant: 1 + 1.5 = 2.5.
    // Variable 5 is free and keeps its term.
    ZaSysVarComb folded = ZaSysVarComb::foldLockedTerms(ZaLockedTransformRef(&anyTransform, &locks), comb, vars);
    EXPECT_EQ(folded.constant(), 2.5f);
    EXPECT_EQ(Ids(folded), std::vector<int>({5}));
    EXPECT_EQ(Coefficients(folded), std::vector<float>({4}));
    // The folded combination has the same value in this frame.
    EXPECT_EQ(folded.value(vars), comb.value(vars));

    // A locked id past the frame folds nothing in.
    locks.ids = {2, 7};
    // Both ids are locked, so both terms go. Variable 2 adds 2 * 0.5, giving 2, while id 7 has no
    // value in a frame of five and adds nothing.
    ZaSysVarComb past = Comb(1, {{7, 3}, {2, 2}});
    folded = ZaSysVarComb::foldLockedTerms(ZaLockedTransformRef(&anyTransform, &locks), past, vars);
    EXPECT_EQ(folded.constant(), 2.0f);
    EXPECT_EQ(folded.numTerms(), 0);

    // The copy still lists id 2, which comb uses, so it is the flag alone that prevents folding. A
    // null lock pointer has the same effect.
    ZaLockedVariables disabled = locks;
    disabled.enabled = false;
    EXPECT_TRUE(ZaSysVarComb::foldLockedTerms(ZaLockedTransformRef(&anyTransform, &disabled), comb, vars) == comb);
    EXPECT_TRUE(ZaSysVarComb::foldLockedTerms(ZaLockedTransformRef(&anyTransform, nullptr), comb, vars) == comb);
}

TEST(SysVarComb, PrintListsIdsThenCoefficientsWithoutTheConstant)
{
    std::ostringstream os;
    Comb(5, {{3, 2}, {12, -0.5f}}).print(os);
    // Line breaks stand between the coefficients, with none after the last one. With no terms the
    // text instead ends in the break that follows the heading. The constant 5 appears in neither,
    // so combinations that differ just in their constant print alike.
    EXPECT_EQ(os.str(), "  System Variables:\n  3\n  12\n  Coefficients:\n  2\n  -0.5");
    std::ostringstream empty;
    Comb(5, {}).print(empty);
    EXPECT_EQ(empty.str(), "  System Variables:\n  Coefficients:\n");
}

} // namespace
