// Guards vertices and their effects: the object-stream vertex text of every
// effect written byte for byte and read back to the same text, stream codes
// (morph 1, bulge 0), merging of flex and flex2 effects with the merge
// counter, every reader and writer message, blend effects left out of the
// stream with the line on standard output and a warning, the flex2 helpers,
// transform, ownership of effects through copies and assignment, the spare
// places of the effect list, shared slider names and the marker word.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <memory>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/ZtError.h"
#include "model/ZaVertex.h"
#include "model/ZaVertexEffect.h"
#include "tests/support/ErrorTexts.h"
#include "tests/support/FailingStream.h"

namespace {

// The vertex text as the object-stream file has it: fixed, 6 decimals.
std::string Written(const ZaVertex& v)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(6);
    EXPECT_TRUE(v.write(out));
    return out.str();
}

// Every field gets a different value, so two fields swapped in the writer or reader change the
// text. The caller owns the effect until it gives it to a vertex.
ZaVertexMorphL1V2Effect* Morph()
{
    auto* m = new ZaVertexMorphL1V2Effect;
    m->op = ZtPoint(1.0f, 2.0f, 3.0f);
    m->vn = 7;
    m->lv = 0.25f;
    m->uv = 0.75f;
    return m;
}

// bo, br, vn and fv differ from one another and bc is all ones, so the text shows the order bo,
// bc, br, vn, fv. As with Morph(), the result belongs to the caller until a vertex takes it.
ZaVertexBulgeEffect* Bulge()
{
    auto* b = new ZaVertexBulgeEffect;
    b->bo = ZtPoint(0.5f, 0.0f, -0.5f);
    b->bc = ZtPoint(1.0f, 1.0f, 1.0f);
    b->br = 2.5f;
    b->vn = 3;
    b->fv = 0.125f;
    return b;
}

// ztErrors is global, so records left by one test would turn up in the next one's
// TakeTextsNewestFirst(). Clearing on both sides also covers tests from other files that run in
// the same program.
class VertexTest : public ::testing::Test
{
protected:
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override { ztErrors.clear(); }
};

// The type in memory and the code in the stream are different numbers: morph is type 0 but code 1,
// bulge is type 1 but code 0. Writing the type directly would make a reader take one for the
// other. Blend gives -1, meaning no code, which is also the value that ends a vertex in the
// stream.
TEST_F(VertexTest, TypesAndStreamCodes)
{
    struct Case {
        std::unique_ptr<Za_VertexEffect> effect;
        int type;
        int code;
    };
    // Filled with push_back because the elements of an initializer list are const, and a Case
    // holding a unique_ptr cannot be copied out of one.
    std::vector<Case> cases;
    cases.push_back({std::make_unique<ZaVertexMorphL1V2Effect>(), 0, 1});
    cases.push_back({std::make_unique<ZaVertexBulgeEffect>(), 1, 0});
    cases.push_back({std::make_unique<ZaVertexFlexEffect>(), 2, 2});
    cases.push_back({std::make_unique<ZaVertexFlex2Effect>(), 3, 3});
    cases.push_back({std::make_unique<ZaVertexBlendEffect>(), 4, -1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.effect->type, c.type);
        EXPECT_EQ(Za_VertexEffect::streamCode(c.type), c.code);
        std::unique_ptr<Za_VertexEffect> copy(c.effect->clone());
        // typeid on the dereferenced pointers compares the dynamic types, so a class that inherits
        // clone() from another effect instead of overriding it would fail here.
        EXPECT_EQ(typeid(*copy), typeid(*c.effect));
        EXPECT_EQ(copy->type, c.type);
    }
    ZaVertexMorphL1V2Effect morph;
    EXPECT_EQ(morph.op.x, 0.0f);
    EXPECT_EQ(morph.op.z, 0.0f);
    ZaVertexBulgeEffect bulge;
    EXPECT_EQ(bulge.bo.y, 0.0f);
    EXPECT_EQ(bulge.bc.z, 0.0f);
}

struct TextCase {
    const char* what;
    // A function rather than a ready list, since each call creates fresh effects that the vertex
    // then owns. Lambdas without captures convert to this pointer type, so a row cannot use local
    // variables.
    std::vector<Za_VertexEffect*> (*effects)();
    ZtPoint position;
    const char* text;
};

TEST_F(VertexTest, WritesTheObjectStreamTextAndReadsItBack)
{
    // Each coordinate is followed by three blanks. An effect is its code, a blank, its data and a
    // blank, and -1 with a newline ends the vertex. Morph and bulge data end in a newline of their
    // own, which is why the next code, or the -1, then stands after a newline and one blank.
    const std::vector<TextCase> cases = {
        {"no effects", [] { return std::vector<Za_VertexEffect*>{}; }, ZtPoint(1.0f, -2.5f, 3.0f),
         "1.000000   -2.500000   3.000000   -1\n"},
        {"flex2", [] { return std::vector<Za_VertexEffect*>{new ZaVertexFlex2Effect(0.5f, 3)}; },
         ZtPoint(), "0.000000   0.000000   0.000000   3 0.500000 3 -1\n"},
        {"flex", [] { return std::vector<Za_VertexEffect*>{new ZaVertexFlexEffect(0.25f)}; },
         ZtPoint(0.1f, 0.2f, 0.3f), "0.100000   0.200000   0.300000   2 0.250000 -1\n"},
        {"morph", [] { return std::vector<Za_VertexEffect*>{Morph()}; }, ZtPoint(),
         "0.000000   0.000000   0.000000   1 1.000000   2.000000   3.000000   7   0.250000   "
         "0.750000\n -1\n"},
        {"bulge", [] { return std::vector<Za_VertexEffect*>{Bulge()}; }, ZtPoint(),
         "0.000000   0.000000   0.000000   0 0.500000   0.000000   -0.500000   1.000000   "
         "1.000000   1.000000   2.500000   3   0.125000\n -1\n"},
        {"all four",
         [] {
             return std::vector<Za_VertexEffect*>{new ZaVertexFlexEffect(0.5f), Bulge(),
                                                  new ZaVertexFlex2Effect(0.25f, 2), Morph(),
                                                  new ZaVertexFlex2Effect(0.75f, 5)};
         },
         ZtPoint(4.0f, 5.0f, 6.0f),
         "4.000000   5.000000   6.000000   2 0.500000 0 0.500000   0.000000   -0.500000   "
         "1.000000   1.000000   1.000000   2.500000   3   0.125000\n 3 0.250000 2 1 1.000000   "
         "2.000000   3.000000   7   0.250000   0.750000\n 3 0.750000 5 -1\n"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZaVertex v;
        v.setPosition(c.position);
        // addEffect appends without merging and takes ownership, so the order in the list is the
        // order in the text.
        for (Za_VertexEffect* e : c.effects()) v.addEffect(e);
        const std::string text = Written(v);
        EXPECT_EQ(text, c.text);

        ZaVertex back;
        std::istringstream in(text);
        int merged = 0;
        ASSERT_TRUE(back.read(in, &merged));
        EXPECT_TRUE(TakeTextsNewestFirst().empty());
        // Reading merges flex2 effects toward the same body, but the two in the last row go to
        // bodies 2 and 5, so none are merged and the effect counts can be compared directly.
        EXPECT_EQ(merged, 0);
        // Exact comparison works because the positions have few decimals: 0.1f is written as
        // 0.100000 and reads back as the same float. A value needing more than six decimals would
        // not survive.
        EXPECT_EQ(back.x, v.x);
        EXPECT_EQ(back.y, v.y);
        EXPECT_EQ(back.z, v.z);
        ASSERT_EQ(back.effects.count(), v.effects.count());
        for (int i = 0; i < v.effects.count(); ++i)
            EXPECT_EQ(typeid(*back.effects[i]), typeid(*v.effects[i])) << i;
        EXPECT_EQ(Written(back), text);
    }
}

TEST_F(VertexTest, ReadingMergesFlexEffects)
{
    // Two of the five effects merge into earlier ones. The flex weights give 0.25 + 0.5 = 0.75,
    // and the flex2 weights toward body 2 give 0.5 + 0.125 = 0.625. The one toward body 5 stays at
    // 0.25. The list keeps the order of first appearance.
    std::istringstream in("0 0 0 2 0.25 2 0.5 3 0.5 2 3 0.25 5 3 0.125 2 -1");
    ZaVertex v;
    int merged = 0;
    ASSERT_TRUE(v.read(in, &merged));
    EXPECT_EQ(merged, 2);
    ASSERT_EQ(v.effects.count(), 3);
    const auto* flex = dynamic_cast<const ZaVertexFlexEffect*>(v.effects[0]);
    ASSERT_NE(flex, nullptr);
    EXPECT_EQ(flex->weight, 0.75f);
    const auto* toTwo = dynamic_cast<const ZaVertexFlex2Effect*>(v.effects[1]);
    const auto* toFive = dynamic_cast<const ZaVertexFlex2Effect*>(v.effects[2]);
    ASSERT_NE(toTwo, nullptr);
    ASSERT_NE(toFive, nullptr);
    EXPECT_EQ(toTwo->bodyId, 2);
    EXPECT_EQ(toTwo->weight, 0.625f);
    EXPECT_EQ(toFive->bodyId, 5);
    EXPECT_EQ(toFive->weight, 0.25f);

    // Without a counter the merge happens all the same.
    std::istringstream again("0 0 0 2 0.25 2 0.5 -1");
    ZaVertex w;
    ASSERT_TRUE(w.read(again));
    ASSERT_EQ(w.effects.count(), 1);

    // Stream codes: 1 is a morph effect, 0 a bulge effect.
    std::istringstream codes("1 2 3 1 0 0 4 5 0.5 0.5 0 1 1 1 2 2 2 3 4 5 -1");
    // Split up, the text is position 1 2 3; code 1 with op 0 0 4, vn 5, lv 0.5, uv 0.5; code 0
    // with bo 1 1 1, bc 2 2 2, br 3, vn 4, fv 5. The different vn values, 5 and 4, show which data
    // went to which effect.
    ZaVertex c;
    ASSERT_TRUE(c.read(codes));
    ASSERT_EQ(c.effects.count(), 2);
    EXPECT_EQ(c.effects[0]->type, Za_VertexEffect::MorphL1V2);
    EXPECT_EQ(static_cast<ZaVertexMorphL1V2Effect*>(c.effects[0])->vn, 5);
    EXPECT_EQ(c.effects[1]->type, Za_VertexEffect::Bulge);
    EXPECT_EQ(static_cast<ZaVertexBulgeEffect*>(c.effects[1])->vn, 4);
    EXPECT_EQ(static_cast<ZaVertexBulgeEffect*>(c.effects[1])->fv, 5.0f);
}

// Messages are listed newest first. The effect's reader posts the detail and the vertex reader
// then adds which effect failed, so the general message stands before the detail.
struct ReadFailure {
    const char* text;
    std::vector<std::string> messages;
};

TEST_F(VertexTest, ReaderMessages)
{
    // The -1 is required: "1 2 3 2 0.5" has a complete flex effect and still fails, because
    // another effect type is expected after it. 4 is the blend effect's type in memory, but not a
    // stream code, so it is unknown here. 99999999999 does not fit an int, so the extraction fails
    // just as it does for a letter.
    const std::vector<ReadFailure> cases = {
        {"1 2", {"Unable to read x,y and z."}},
        {"1 2 x", {"Unable to read x,y and z."}},
        {"1 2 3", {"Unable to read effect type."}},
        {"1 2 3 2 0.5", {"Unable to read effect type."}},
        {"1 2 3 4 -1", {"Unknown vertex effect type - 4."}},
        {"1 2 3 -2 -1", {"Unknown vertex effect type - -2."}},
        {"0 0 0 1 1 2", {"Unable to read morph effect.", "Unable to read op x,y,z coords for morph effect."}},
        {"0 0 0 1 1 2 3 x 1 1 -1",
         {"Unable to read morph effect.", "Unable to read vn, lv and uv for morph effect."}},
        {"0 0 0 1 1 2 3 4 1", {"Unable to read morph effect.", "Unable to read vn, lv and uv for morph effect."}},
        {"0 0 0 0 1 1", {"Unable to read bulge effect.", "Unable to read bo x,y,z coords for bulge effect."}},
        {"0 0 0 0 1 1 1 2 2", {"Unable to read bulge effect.", "Unable to read bc x,y,z coords for bulge effect."}},
        {"0 0 0 0 1 1 1 2 2 2 3 x 5", {"Unable to read bulge effect.", "Unable to read br, vn and fv for bulge effect."}},
        {"0 0 0 2 w", {"Unable to read flex effect.", "Unable to read weight for flex effect."}},
        {"0 0 0 3 w", {"Unable to read flex2 effect.", "Unable to read weight for flex2 effect."}},
        {"0 0 0 3 0.5 b", {"Unable to read flex2 effect.", "Unable to read body ID for flex2 effect."}},
        {"0 0 0 3 0.5 99999999999", {"Unable to read flex2 effect.", "Unable to read body ID for flex2 effect."}},
    };
    for (const ReadFailure& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        ZaVertex v;
        EXPECT_FALSE(v.read(in));
        EXPECT_EQ(TakeTextsNewestFirst(), c.messages);
    }
    // What was read before the failure stays.
    std::istringstream in("0 0 0 2 0.5 3 1 x");
    ZaVertex v;
    // The flex2 effect gets its weight but no body id, so it is not added, while the flex effect
    // read before it remains. A caller that sees false must therefore expect a partly filled
    // vertex.
    EXPECT_FALSE(v.read(in));
    TakeTextsNewestFirst();
    ASSERT_EQ(v.effects.count(), 1);
    EXPECT_EQ(v.effects[0]->type, Za_VertexEffect::Flex);
}

TEST_F(VertexTest, WriterMessages)
{
    ZaVertex v(1.0f, 2.0f, 3.0f);
    v.addEffect(Morph());
    v.addEffect(Bulge());
    v.addEffect(new ZaVertexFlexEffect(0.5f));
    v.addEffect(new ZaVertexFlex2Effect(0.5f, 1));
    const std::string full = Written(v);
    // The offsets are those of the effects' code digits in the complete text. The later patterns
    // begin with the blank before the code, so they cannot match the end of a longer number, and +
    // 1 steps over that blank.
    const size_t morph = full.find("1 1.000000");
    const size_t bulge = full.find(" 0 0.500000") + 1;
    const size_t flex = full.find(" 2 0.500000") + 1;
    const size_t flex2 = full.find(" 3 0.500000") + 1;

    struct Case {
        size_t limit;
        std::vector<std::string> messages;
    };
    // Each limit stops the output inside one part. morph - 1 cuts the last blank after the
    // position, which still counts as the position failing. The + 5 and + 3 limits end within the
    // effect's first number. full.size() - 1 loses just the final newline. The bulge message names
    // no effect type, unlike the other three.
    const std::vector<Case> cases = {
        {0, {"Unable to write x,y and z."}},
        {morph - 1, {"Unable to write x,y and z."}},
        {morph + 5, {"Unable to write effect.", "Unable to write morph effect data."}},
        {bulge + 5, {"Unable to write effect.", "Unable to write effect data."}},
        {flex + 3, {"Unable to write effect.", "Unable to write flex effect data."}},
        {flex2 + 3, {"Unable to write effect.", "Unable to write flex2 effect data."}},
        {full.size() - 1, {"Unable to write end of vertex."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        LimitedBuf buf(c.limit);
        std::ostream out(&buf);
        // The format has to match Written(), or the offsets taken from its text would point at
        // other places in this output.
        out << std::fixed << std::setprecision(6);
        EXPECT_FALSE(v.write(out));
        EXPECT_EQ(TakeTextsNewestFirst(), c.messages);
    }
}

TEST_F(VertexTest, BlendEffectsAreLeftOutWithALineAndAWarning)
{
    ZaVertex v(1.0f, 0.0f, 0.0f);
    // A blend effect stands on each side of the flex effect, so the writer has to go on after
    // skipping one, and it meets the second with the warning already posted.
    v.addEffect(new ZaVertexBlendEffect(0.1f, 0.2f, 0.3f, "default", "smile"));
    v.addEffect(new ZaVertexFlexEffect(0.5f));
    v.addEffect(new ZaVertexBlendEffect(0.0f, 0.0f, 1.0f, "default", "frown"));

    testing::internal::CaptureStdout();
    const std::string text = Written(v);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The line is printed once for each skipped effect, whereas the warning below is posted once
    // for both.
    EXPECT_EQ(printed, "Unknown effect type\nUnknown effect type\n");
    EXPECT_EQ(text, "1.000000   0.000000   0.000000   2 0.500000 -1\n");
    ASSERT_TRUE(ztErrors.warningPending());
    EXPECT_FALSE(ztErrors.errorPending());
    EXPECT_EQ(TakeTextsNewestFirst(), std::vector<std::string>{
                                  "Blend effect not written: the object-stream vertex has no code for it."});

    // The text stays readable.
    std::istringstream in(text);
    ZaVertex back;
    ASSERT_TRUE(back.read(in));
    ASSERT_EQ(back.effects.count(), 1);

    // Many vertices repeat the warning once; an error in between is kept.
    testing::internal::CaptureStdout();
    Written(v);
    ZtPostError("something else");
    Written(v);
    testing::internal::GetCapturedStdout();
    // The records are warning, error, warning. Each Written() skips two blend effects but adds one
    // warning, and the error in between makes the second call post its warning again. A repeat is
    // dropped only when the same warning has just been posted.
    EXPECT_EQ(TakeTextsNewestFirst().size(), 3u);

    // The blend effect's own read and write touch nothing.
    ZaVertexBlendEffect blend;
    std::istringstream untouched("5 6 7");
    EXPECT_TRUE(blend.read(untouched));
    int next = 0;
    untouched >> next;
    // 5 is still the first value in the stream, so read() returned true without consuming
    // anything.
    EXPECT_EQ(next, 5);
    std::ostringstream nothing;
    EXPECT_TRUE(blend.write(nothing));
    EXPECT_EQ(nothing.str(), "");
}

TEST_F(VertexTest, AddFlexEffectsMergeIntoTheFirstOfTheirKind)
{
    ZaVertex v;
    auto* first = new ZaVertexFlexEffect(0.25f);
    // True means the vertex has taken the effect into its list and owns it, so the pointer must
    // come from new.
    EXPECT_TRUE(v.addFlexEffect(first));
    ZaVertexFlexEffect second(0.5f);
    // False means the weight was added to the existing effect, 0.25 + 0.5 = 0.75, and the argument
    // was not taken. That is why a local object can be passed here; a caller passing one from new
    // would have to delete it.
    EXPECT_FALSE(v.addFlexEffect(&second));
    EXPECT_EQ(first->weight, 0.75f);
    EXPECT_EQ(v.effects.count(), 1);

    auto* toThree = new ZaVertexFlex2Effect(0.25f, 3);
    auto* toFour = new ZaVertexFlex2Effect(0.25f, 4);
    EXPECT_TRUE(v.addFlex2Effect(toThree));
    EXPECT_TRUE(v.addFlex2Effect(toFour));
    ZaVertexFlex2Effect more(0.5f, 4);
    // Flex2 effects merge only toward the same body: the one for body 4 grows to 0.75 and the one
    // for body 3 keeps 0.25.
    EXPECT_FALSE(v.addFlex2Effect(&more));
    EXPECT_EQ(toFour->weight, 0.75f);
    EXPECT_EQ(toThree->weight, 0.25f);
    EXPECT_EQ(v.effects.count(), 3);
    // A flex effect does not merge into a flex2 one, nor the reverse.
    ZaVertex w;
    EXPECT_TRUE(w.addFlex2Effect(new ZaVertexFlex2Effect(0.5f, 0)));
    EXPECT_TRUE(w.addFlexEffect(new ZaVertexFlexEffect(0.5f)));
}

struct NormalizeCase {
    std::vector<float> weights;
    std::vector<float> expected;
};

TEST_F(VertexTest, NormalizeFlex2WeightsOnlyAboveOne)
{
    // Weights are divided by their sum when that is above 1. 0.6 + 0.6 = 1.2 gives 0.5 each, and 1
    // + 1 + 2 = 4 gives 0.25, 0.25 and 0.5. A sum of 1 or less is left alone, so a single 0.25 is
    // not raised to 1. An empty list must not lead to a division.
    const std::vector<NormalizeCase> cases = {
        {{0.6f, 0.6f}, {0.5f, 0.5f}},
        {{0.6f, 0.4f}, {0.6f, 0.4f}},
        {{0.25f}, {0.25f}},
        {{2.0f}, {1.0f}},
        {{1.0f, 1.0f, 2.0f}, {0.25f, 0.25f, 0.5f}},
        {{}, {}},
    };
    for (const NormalizeCase& c : cases) {
        ZaVertex v;
        // The plain flex effect must be neither counted nor scaled. If its 3.0 went into the sum,
        // the single 0.25 would be scaled down too. It takes place 0, so the flex2 effects are
        // found from index 1 on.
        v.addEffect(new ZaVertexFlexEffect(3.0f));
        for (size_t i = 0; i < c.weights.size(); ++i)
            v.addEffect(new ZaVertexFlex2Effect(c.weights[i], static_cast<int>(i)));
        v.normalizeFlex2Weights();
        EXPECT_EQ(static_cast<ZaVertexFlexEffect*>(v.effects[0])->weight, 3.0f);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ(static_cast<ZaVertexFlex2Effect*>(v.effects[int(i) + 1])->weight,
                            c.expected[i]);
    }
}

TEST_F(VertexTest, Flex2BodyHelpers)
{
    struct Case {
        std::vector<int> bodies;
        bool distinct;
        std::vector<int> collected;
    };
    // Distinct means that no body id occurs twice; no flex2 effects at all also counts as
    // distinct. Collected ids come once each, in the order in which they first appear.
    const std::vector<Case> cases = {
        {{}, true, {}},
        {{7}, true, {7}},
        {{7, 7}, false, {7}},
        {{2, 5, 2}, false, {2, 5}},
        {{1, 2, 3}, true, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        ZaVertex v;
        for (int body : c.bodies) {
            // A flex effect before each flex2 one makes sure that the helpers look at the type
            // before they cast and read a body id.
            v.addEffect(new ZaVertexFlexEffect(0.1f));
            v.addEffect(new ZaVertexFlex2Effect(0.1f, body));
        }
        EXPECT_EQ(v.hasDistinctFlex2Bodies(), c.distinct);
        ZtList<int> ids;
        // The list already holds 5, so the helper must append to it rather than replace it, and
        // must compare with what is there. Bodies 2, 5, 2 turn {5} into {5, 2}.
        ids.append(5);
        v.collectFlex2BodyIds(ids);
        std::vector<int> got;
        for (ZtList<int>::Range r(ids); !r.atEnd(); r.next()) got.push_back(*r);
        std::vector<int> expected{5};
        for (int id : c.collected)
            if (id != 5) expected.push_back(id);
        EXPECT_EQ(got, expected);
    }

    ZaVertex v;
    v.addEffect(new ZaVertexFlex2Effect(0.1f, 2));
    v.addEffect(new ZaVertexFlex2Effect(0.1f, 3));
    v.addEffect(new ZaVertexFlex2Effect(0.1f, 2));
    // Both effects toward body 2 change, not just the first, and the one toward 3 is left as it
    // is.
    v.replaceFlex2BodyId(2, 9);
    const int after[] = {9, 3, 9};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<ZaVertexFlex2Effect*>(v.effects[i])->bodyId, after[i]);
}

TEST_F(VertexTest, TransformUsesTheRowVectorWithoutDividing)
{
    ZtCoordSystem translate;
    // The matrix is stored row by row with the translation in the last row, so the origin moves to
    // (1, 2, 3). A column-vector reading would take these values for the w row and leave the point
    // at the origin.
    const float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    std::memcpy(translate.m, t, sizeof t);
    ZaVertex v;
    auto* flex2 = new ZaVertexFlex2Effect(0.5f, 3);
    v.addEffect(flex2);
    v.transform(translate);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);
    ASSERT_EQ(v.effects.count(), 1);
    // The same effect object is still in place: transforming moves the position and does not clone
    // or rebuild the effects.
    EXPECT_EQ(v.effects[0], flex2);
    EXPECT_EQ(flex2->weight, 0.5f);

    // Rows and columns not mixed up; the last column (w) is ignored.
    ZtCoordSystem general;
    const float g[16] = {1, 2, 3, 100, 4, 5, 6, 100, 7, 8, 9, 100, 10, 20, 30, 5};
    std::memcpy(general.m, g, sizeof g);
    ZaVertex p(1.0f, 1.0f, 2.0f);
    p.transform(general);
    // x is 1*1 + 1*4 + 2*7 + 10 = 29, and in the same way y is 43 and z is 57. The w column would
    // give 100 + 100 + 200 + 5 = 405, and dividing by it would make all three results tiny.
    EXPECT_EQ(p.x, 1 + 4 + 14 + 10.0f);
    EXPECT_EQ(p.y, 2 + 5 + 16 + 20.0f);
    EXPECT_EQ(p.z, 3 + 6 + 18 + 30.0f);
}

TEST_F(VertexTest, CopiesCloneAndAssignmentReplacesEffects)
{
    ZaVertex v(1.0f, 2.0f, 3.0f);
    v.addEffect(new ZaVertexFlex2Effect(0.5f, 3));
    v.addEffect(Morph());
    ZaVertex copy(v);
    ASSERT_EQ(copy.effects.count(), 2);
    EXPECT_NE(copy.effects[0], v.effects[0]);
    EXPECT_EQ(Written(copy), Written(v));
    // Changing the clone must leave the original at body 3; a copy that shared the pointers would
    // change both, and both vertices would then free the same effect.
    static_cast<ZaVertexFlex2Effect*>(copy.effects[0])->bodyId = 4;
    EXPECT_EQ(static_cast<ZaVertexFlex2Effect*>(v.effects[0])->bodyId, 3);

    ZaVertex target(9.0f, 9.0f, 9.0f);
    target.addEffect(Bulge());
    // The target's own bulge effect has to be freed and the clones put in its place, not added
    // after it.
    target = v;
    EXPECT_EQ(Written(target), Written(v));

    const std::string before = Written(v);
    Za_VertexEffect* firstEffect = v.effects[0];
    ZaVertex& self = v;
    // Assigning a vertex to itself must leave the effect objects alone. Deleting the old effects
    // before cloning would read freed memory, and the pointer comparison also rules out a needless
    // re-clone.
    v = self;
    EXPECT_EQ(Written(v), before);
    EXPECT_EQ(v.effects[0], firstEffect);
    // The effect list has an assignment of its own, which needs the same self check as that of the
    // vertex.
    v.effects = self.effects;
    EXPECT_EQ(v.effects[0], firstEffect);

    v.reset();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.effects.count(), 0);

    ZtPoint p(4.0f, 5.0f, 6.0f);
    // Setting the position touches the coordinates alone; the two cloned effects stay.
    copy.setPosition(p);
    EXPECT_EQ(copy.y, 5.0f);
    EXPECT_EQ(copy.effects.count(), 2);
}

TEST_F(VertexTest, RemoveEffectMovesTheLastIntoItsPlace)
{
    ZaVertex v;
    Za_VertexEffect* e[4] = {new ZaVertexFlexEffect(0.1f), new ZaVertexFlexEffect(0.2f),
                             new ZaVertexFlexEffect(0.3f), new ZaVertexFlexEffect(0.4f)};
    for (Za_VertexEffect* x : e) v.addEffect(x);
    // The list e0 e1 e2 e3 becomes e0 e3 e2. Removal does not keep the order, so an index held
    // across it may point at another effect, and a loop that removes while counting up would skip
    // the one moved in.
    v.removeEffect(e[1]);
    ASSERT_EQ(v.effects.count(), 3);
    EXPECT_EQ(v.effects[0], e[0]);
    EXPECT_EQ(v.effects[1], e[3]);
    EXPECT_EQ(v.effects[2], e[2]);
    ZaVertexFlexEffect stranger;
    // An effect that is not in the list is ignored and the count stays the same.
    v.removeEffect(&stranger);
    EXPECT_EQ(v.effects.count(), 3);
    v.removeEffect(e[2]);
    EXPECT_EQ(v.effects.count(), 2);
    // Removed effects are the caller's.
    delete e[1];
    delete e[2];
    // Adding after removals must work with the place that was freed, and the vertex owns this
    // effect again.
    v.addEffect(new ZaVertexFlexEffect(0.5f));
    EXPECT_EQ(v.effects.count(), 3);
}

TEST_F(VertexTest, EffectListKeepsSparePlaces)
{
    ZaVertex v;
    int reallocations = 0;
    int last = v.effects.capacity();
    for (int i = 0; i < 1000; ++i) {
        v.addEffect(new ZaVertexFlexEffect(float(i)));
        if (v.effects.capacity() != last) ++reallocations;
        last = v.effects.capacity();
        ASSERT_GE(last, v.effects.count());
    }
    // Growth has to be in proportion to the size. Adding a fixed 16 places at a time would
    // reallocate more than 60 times for 1000 effects.
    EXPECT_LE(reallocations, 10);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(static_cast<ZaVertexFlexEffect*>(v.effects[i])->weight, float(i));

    // Copies clone and keep null entries; clearing passes over them.
    ZaVertexEffects list;
    // Used on its own, the list leaves its effects to the caller until clear() deletes them, so
    // each list here that holds effects from new is cleared before it goes out of scope.
    list.append(new ZaVertexFlexEffect(1.0f));
    list.append(nullptr);
    list.append(new ZaVertexFlexEffect(2.0f));
    {
        ZaVertexEffects copy(list);
        ASSERT_EQ(copy.count(), 3);
        EXPECT_NE(copy[0], list[0]);
        EXPECT_EQ(copy[1], nullptr);
        EXPECT_EQ(static_cast<ZaVertexFlexEffect*>(copy[2])->weight, 2.0f);
        // Shrinking keeps the places and deletes nothing.
        Za_VertexEffect* dropped = copy[2];
        const int places = copy.capacity();
        copy.resize(1);
        EXPECT_EQ(copy.capacity(), places);
        // The shrunken list no longer refers to this clone, so a later clear() would not reach it
        // and it would leak.
        delete dropped;
        copy.append(new ZaVertexFlexEffect(3.0f));
        EXPECT_EQ(copy.count(), 2);
        // This deletes the two clones still in the list. Without it they would leak, as the list's
        // destructor does not delete them.
        copy.clear();
    }
    list.clear();
    EXPECT_EQ(list.count(), 0);
    // The destructor frees only the pointer array.
    ZaVertexFlexEffect kept(4.0f);
    {
        ZaVertexEffects borrowed;
        borrowed.append(&kept);
    }
    EXPECT_EQ(kept.weight, 4.0f);
}

// Polygons and meshes keep their vertices in exact-size arrays, which move
// them bytewise when they grow; the effects must survive that and be freed
// once (the sanitizer build checks).
TEST_F(VertexTest, VerticesInArraysKeepTheirEffects)
{
    ZtDArray<ZaVertex> corners(3);
    for (int i = 0; i < 3; ++i) {
        corners[i].setPosition(ZtPoint(float(i), 0.0f, 0.0f));
        corners[i].addEffect(new ZaVertexFlex2Effect(0.5f, i));
    }
    ZtDArray<ZaVertex> copy(corners);
    // The array grows from 3 to 40 places after the copy was made. The first three vertices must
    // keep their effect pointers, and the new ones must start with empty effect lists.
    corners.resize(40);
    corners[39].addEffect(new ZaVertexFlexEffect(1.0f));
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(corners[i].effects.count(), 1);
        EXPECT_EQ(static_cast<ZaVertexFlex2Effect*>(corners[i].effects[0])->bodyId, i);
        EXPECT_NE(copy[i].effects[0], corners[i].effects[0]);
        EXPECT_EQ(Written(copy[i]), Written(corners[i]));
    }
    EXPECT_EQ(corners[20].effects.count(), 0);
    // The target holds 3 vertices with effects and the source 40, so the old effects have to be
    // released and new clones made for each vertex.
    copy = corners;
    EXPECT_EQ(copy.count(), 40);
    EXPECT_EQ(Written(copy[39]), Written(corners[39]));
    // Vertices 2 and 39, both with effects, are among the 38 dropped here. No assertion follows,
    // so a leak or a double free would show only under a memory checker.
    corners.resize(2);
}

TEST_F(VertexTest, BlendEffectsShareTheirSliderNames)
{
    ZtStr group("default");
    ZtStr slider("smile");
    ZaVertexBlendEffect blend(0.1f, 0.2f, 0.3f, group, slider);
    // rep() returns the string's storage, so this checks that the name is shared and not just
    // equal in text.
    EXPECT_EQ(blend.sliderName.rep(), slider.rep());
    std::vector<ZaVertex> vertices(50);
    // Each vertex owns a separate clone of the effect, yet all fifty refer to one slider name. The
    // last vertex and a copied vertex are checked as samples.
    for (ZaVertex& v : vertices) v.addEffect(blend.clone());
    ZaVertex copied(vertices[0]);
    for (const ZaVertex* v : {&vertices[49], &copied}) {
        const auto* b = dynamic_cast<const ZaVertexBlendEffect*>(v->effects[0]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->sliderName.rep(), slider.rep());
        EXPECT_EQ(b->sliderGroup.rep(), group.rep());
        EXPECT_EQ(b->dz, 0.3f);
    }
}

TEST_F(VertexTest, PolygonNormal)
{
    ZtArray<ZaVertex> square(4);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) square[i].setPosition(ZtPoint(corners[i][0], corners[i][1], 2.0f));
    // The square lies in the plane z = 2, so its normal runs along z with length 1. fabs leaves
    // the sign open: the test does not settle which way the normal points for this corner order.
    ZtPoint n = ZaVertexPolygonNormal(square);
    EXPECT_NEAR(n.x, 0.0f, 1e-6);
    EXPECT_NEAR(n.y, 0.0f, 1e-6);
    EXPECT_NEAR(std::fabs(n.z), 1.0f, 1e-6);
    ZtArray<ZaVertex> none;
    // Without corners there is nothing to take a normal from, and the result is the zero vector.
    // Callers must not expect unit length in that case.
    ZtPoint zero = ZaVertexPolygonNormal(none);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
}

// Builds a T in local storage through make and returns its marker as read while it lives and after
// its destructor has run. The storage must be aligned for T, and the destructor is called by hand,
// as an object made by placement new in a local array must not be deleted.
template <class T, class Make>
std::pair<uint64_t, uint64_t> MarkerLife(Make make)
{
    alignas(T) unsigned char storage[sizeof(T)] = {};
    T* object = make(storage);
    // Taken while the object is alive, because the member may not be named through the pointer
    // once the destructor has run.
    const size_t offset = reinterpret_cast<unsigned char*>(&object->marker) - storage;
    uint64_t alive = object->marker;
    object->~T();
    // Read back through volatile access: the object's lifetime has ended,
    // and the compiler may otherwise take its storage as never written.
    uint64_t dead = 0;
    const volatile unsigned char* bytes = storage + offset;
    for (size_t i = 0; i < sizeof dead; ++i)
        reinterpret_cast<unsigned char*>(&dead)[i] = bytes[i];
    return {alive, dead};
}

TEST_F(VertexTest, EffectMarkersAreSetByEveryConstructorAndClearedByTheDestructor)
{
    ZaVertexFlex2Effect source(0.5f, 1);
    // With the source's marker at 0, a copy constructor that copied the marker instead of setting
    // it would give 0 and fail. The blend effect below is prepared in the same way.
    source.marker = 0;
    ZaVertexBlendEffect blend;
    blend.marker = 0;
    using Life = std::pair<uint64_t, uint64_t>;
    const std::pair<const char*, Life> lives[] = {
        {"morph", MarkerLife<ZaVertexMorphL1V2Effect>(
                      [](void* p) { return new (p) ZaVertexMorphL1V2Effect; })},
        {"bulge", MarkerLife<ZaVertexBulgeEffect>([](void* p) { return new (p) ZaVertexBulgeEffect; })},
        {"flex", MarkerLife<ZaVertexFlexEffect>([](void* p) { return new (p) ZaVertexFlexEffect(0.5f); })},
        {"flex2 copy",
         MarkerLife<ZaVertexFlex2Effect>([&](void* p) { return new (p) ZaVertexFlex2Effect(source); })},
        {"blend", MarkerLife<ZaVertexBlendEffect>([](void* p) {
             return new (p) ZaVertexBlendEffect(1.0f, 2.0f, 3.0f, "g", "s");
         })},
        {"blend copy",
         MarkerLife<ZaVertexBlendEffect>([&](void* p) { return new (p) ZaVertexBlendEffect(blend); })},
    };
    for (const auto& life : lives) {
        SCOPED_TRACE(life.first);
        // The literal fixes the value itself, so changing kMarker fails here, while the check of
        // the clone further down follows the constant.
        EXPECT_EQ(life.second.first, 0x821714u);
        EXPECT_EQ(life.second.second, 0u);
    }
    std::unique_ptr<Za_VertexEffect> clone(source.clone());
    EXPECT_EQ(clone->marker, Za_VertexEffect::kMarker);
}

}  // namespace
