// Guards light attributes, lights and the lighting model: each attribute's
// kind, code (diffuse and specular share 101) and packed form, copies made
// by kind, the presets, the 'I' and 'G' records written byte for byte and
// read back (what each record leaves out), the clipping of the spot
// exponent with its warning, every read and write message, and which
// attributes copies keep.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/ZtError.h"
#include "model/ZaLight.h"
#include "model/ZaLightingModel.h"
#include "tests/support/FileText.h"
#include "tests/support/Written.h"

namespace {

// Checks lights and lighting models as holders of a list of typed attributes. AttrCases supplies
// one sample of each kind, which the tests add to a light or model, and Kinds reduces the
// resulting list to numbers so that membership and order compare in one step. The record tests go
// from object to text, compare with a stored file, read the text back and write it again. The
// failure tests use broken text or a LineLimit stream and pass the expected message to
// ExpectError. That helper also clears the shared ztErrors list, so the next case starts with an
// empty one.
std::string Fixture(const char* name)
{
    return FixtureText(std::string("poly/") + name);
}

// The kinds come out in list order, so comparing the vectors also catches a duplicate or a
// misplaced attribute.
std::vector<int> Kinds(const ZtList<Za_LightAttr*>& list)
{
    std::vector<int> kinds;
    for (ZtList<Za_LightAttr*>::ConstRange r(list); !r.atEnd(); r.next()) kinds.push_back((*r)->kind);
    return kinds;
}

// The ASSERT returns from this helper only, not from the calling test. It keeps newest() from
// being used when no error is pending.
void ExpectError(const char* message)
{
    ASSERT_TRUE(ztErrors.errorPending()) << message;
    EXPECT_STREQ(ztErrors.newest()->text().cStr(), message);
    ztErrors.clear();
}

struct AttrCase {
    // Names the case in SCOPED_TRACE, so that a failure inside a loop tells which one it was.
    const char* what;
    std::unique_ptr<Za_LightAttr> attr;
    int kind;
    // The code comes first, then the values in the order in which pack writes them.
    std::vector<float> packed;
};

// The samples stand in kind order, 0 to 7. The expected lists of the other tests depend on that
// order, so a new sample belongs at its kind's place. The unique_ptr makes a case movable but not
// copyable, hence the push_back of temporaries.
std::vector<AttrCase> AttrCases()
{
    std::vector<AttrCase> c;
    c.push_back({"diffuse", std::make_unique<ZaLightDiffuseAttr>(0.1f, 0.2f, 0.3f), 0, {101, 0.1f, 0.2f, 0.3f}});
    c.push_back({"ambient", std::make_unique<ZaLightAmbientAttr>(0.4f, 0.5f, 0.6f), 1, {2, 0.4f, 0.5f, 0.6f}});
    c.push_back({"specular", std::make_unique<ZaLightSpecularAttr>(1, 0.5f, 0.25f), 2, {101, 1, 0.5f, 0.25f}});
    c.push_back({"position", std::make_unique<ZaLightPosAttr>(1, 2, 3, 1), 3, {102, 1, 2, 3, 1}});
    c.push_back({"local viewer", std::make_unique<ZaLightLocalViewerAttr>(1), 4, {201, 1}});
    // Only the constant and linear terms are packed; the quadratic 0.25 is held by the attribute
    // but left out of the packed form.
    c.push_back({"attenuation", std::make_unique<ZaLightAttenuationAttr>(1, 0.5f, 0.25f), 5, {202, 1, 0.5f}});
    c.push_back({"spot direction", std::make_unique<ZaLightSpotDirectionAttr>(0, 0, -1), 6, {103, 0, 0, -1}});
    c.push_back({"spot light", std::make_unique<ZaLightSpotLightAttr>(3, 20), 7, {104, 3, 20}});
    return c;
}

TEST(LightAttr, KindsCodesPackingAndCopies)
{
    for (const AttrCase& c : AttrCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.attr->kind, c.kind);
        EXPECT_EQ(c.attr->code(), int(c.packed[0]));
        // The longest packed form is the position with 5 floats, so 8 leave room for the guard
        // value -7 behind it.
        float buffer[8];
        for (float& f : buffer) f = -7.0f;
        // pack returns the position just past the last float it wrote, so the difference is the
        // count, for example 5 for the position.
        float* end = c.attr->pack(buffer);
        ASSERT_EQ(end - buffer, long(c.packed.size()));
        for (size_t i = 0; i < c.packed.size(); ++i) EXPECT_EQ(buffer[i], c.packed[i]) << i;
        // The float after the packed values must still hold the guard, or pack wrote too far.
        EXPECT_EQ(buffer[c.packed.size()], -7.0f);

        std::unique_ptr<Za_LightAttr> copy(ZaCopyLightAttr(*c.attr));
        ASSERT_NE(copy, nullptr);
        // typeid of the dereferenced pointers compares the real classes, so a copy made as the
        // wrong class fails even if its numbers agree. Diffuse and specular, for instance, have
        // the same code and layout.
        EXPECT_EQ(typeid(*copy), typeid(*c.attr));
        float again[8];
        copy->pack(again);
        for (size_t i = 0; i < c.packed.size(); ++i) EXPECT_EQ(again[i], c.packed[i]) << i;
    }

    // A kind that does not fit the class, or no kind at all, is not copied.
    ZaLightDiffuseAttr odd(1, 1, 1);
    // kind is a plain writable field and can disagree with the object's class. The copy must check
    // both, since treating this diffuse object as a spot light would read members it does not
    // have.
    odd.kind = Za_LightAttr::SpotLight;
    EXPECT_EQ(ZaCopyLightAttr(odd), nullptr);
    odd.kind = 12;
    EXPECT_EQ(ZaCopyLightAttr(odd), nullptr);
}

TEST(Light, NewLightAndAddAttributeByKind)
{
    ZaLight light;
    EXPECT_EQ(light.id, 0);
    EXPECT_FALSE(light.on);
    EXPECT_EQ(light.flag1 + light.flag2 + light.flag3, 0);
    EXPECT_EQ(light.attributes.count(), 0u);

    for (const AttrCase& c : AttrCases()) light.addAttribute(*c.attr);
    // Kind 4, the local viewer, is missing: a light's addAttribute leaves it out without failing,
    // so the lookup at the end of this block gives null.
    EXPECT_EQ(Kinds(light.attributes), (std::vector<int>{0, 1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(light.diffuseAttr()->red, 0.1f);
    EXPECT_EQ(light.specularAttr()->blue, 0.25f);
    EXPECT_EQ(light.positionAttr()->w, 1.0f);
    EXPECT_EQ(light.attenuationAttr()->quadratic, 0.25f);
    EXPECT_EQ(light.spotDirectionAttr()->z, -1.0f);
    EXPECT_EQ(light.spotLightAttr()->cutoff, 20.0f);
    EXPECT_EQ(light.findAttribute(Za_LightAttr::LocalViewer), nullptr);

    ZaLightingModel model;
    // A model takes all eight kinds, including those that its record and its copies drop.
    for (const AttrCase& c : AttrCases()) model.addAttribute(*c.attr);
    EXPECT_EQ(Kinds(model.attributes), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(model.ambientAttr()->green, 0.5f);
}

TEST(Light, PresetsAppendTheirAttributesInOrder)
{
    struct Case {
        const char* what;
        // A pointer to member lets one loop run the four presets, each on a new light.
        void (ZaLight::*preset)();
        // The order matters as well as the set, because the record lists the attributes in the
        // order of the list.
        std::vector<int> kinds;
    } cases[] = {
        {"point", &ZaLight::addPointLightAttributes, {3, 1, 0, 2, 5}},
        {"directional", &ZaLight::addDirectionalLightAttributes, {1, 0, 2, 5, 3}},
        {"spot", &ZaLight::addSpotLightAttributes, {3, 6, 7, 1, 0, 2, 5}},
        {"ambient", &ZaLight::addAmbientLightAttributes, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZaLight light;
        (light.*c.preset)();
        EXPECT_EQ(Kinds(light.attributes), c.kinds);
    }
    ZaLight directional;
    directional.addDirectionalLightAttributes();
    // In homogeneous coordinates a w of 0 denotes a direction instead of a place, which is what
    // sets this preset's position apart.
    EXPECT_EQ(directional.positionAttr()->w, 0.0f);
    EXPECT_EQ(directional.specularAttr()->red, 1.0f);
    ZaLight spot;
    spot.addSpotLightAttributes();
    EXPECT_EQ(spot.spotLightAttr()->exponent, 0.0f);
    EXPECT_EQ(spot.spotLightAttr()->cutoff, 20.0f);
    EXPECT_EQ(spot.attenuationAttr()->constant, 1.0f);
    ZaLight ambient;
    ambient.addAmbientLightAttributes();
    EXPECT_EQ(ambient.diffuseAttr()->red, 0.0f);
}

TEST(Light, RecordIsWrittenExactlyAndReadBack)
{
    ZaLight light;
    light.id = 5;
    light.on = true;
    light.addSpotLightAttributes();  // its specular and attenuation are not written
    // The preset's exponent is 0; a different value here, and three unequal colour parts, make a
    // swapped or skipped field show up in the text.
    light.spotLightAttr()->exponent = 2.0f;
    light.diffuseAttr()->red = 0.1f;
    light.diffuseAttr()->green = 0.2f;
    light.diffuseAttr()->blue = 0.3f;
    EXPECT_EQ(Written(light), Fixture("light.txt"));

    // The record letter is removed, as read begins at the light id.
    std::istringstream in(Fixture("light.txt").substr(1));
    ZaLight back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.id, 5);
    EXPECT_TRUE(back.on);
    // The spot preset gives 3, 6, 7, 1, 0, 2, 5. The last two are not in the text, so five remain,
    // in the same order.
    EXPECT_EQ(Kinds(back.attributes), (std::vector<int>{3, 6, 7, 1, 0}));
    EXPECT_EQ(back.specularAttr(), nullptr);
    // 0.1 has no exact binary form, so equality holds only if the text carries enough digits to
    // give back the same float.
    EXPECT_EQ(back.diffuseAttr()->red, 0.1f);
    EXPECT_EQ(back.diffuseAttr()->green, 0.2f);
    EXPECT_EQ(back.diffuseAttr()->blue, 0.3f);
    EXPECT_EQ(Written(back), Fixture("light.txt"));
    EXPECT_FALSE(ztErrors.hasRecords());
}

TEST(Light, SpotExponentIsClippedWithAWarning)
{
    // The range 0 to 128 includes both ends: exactly 128 or 0 passes silently. A null warning
    // means that no record at all may be posted.
    struct Case {
        const char* value;
        float used;
        const char* warning;
    } cases[] = {
        {"200", 128.0f,
         "Warning while reading light id 8.\nSpot light exponent (200.000000) should be between 0.0 and "
         "128.0.  Value clipped to 128.000000."},
        {"-5", 0.0f,
         "Warning while reading light id 8.\nSpot light exponent (-5.000000) should be between 0.0 and "
         "128.0.  Value clipped to 0.000000."},
        {"128", 128.0f, nullptr},
        {"0", 0.0f, nullptr},
        {"64.5", 64.5f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The text is id 8, on, then code 104 with exponent and cutoff, then the 0 that ends the
        // attribute list.
        std::istringstream in(std::string("8 1\n104 ") + c.value + " 45\n0\n");
        ZaLight light;
        // Clipping is not a failure: read still succeeds and goes on to the cutoff, and only a
        // warning is left behind.
        ASSERT_TRUE(light.read(in));
        ASSERT_NE(light.spotLightAttr(), nullptr);
        EXPECT_EQ(light.spotLightAttr()->exponent, c.used);
        EXPECT_EQ(light.spotLightAttr()->cutoff, 45.0f);
        if (c.warning) {
            ASSERT_TRUE(ztErrors.warningPending());
            EXPECT_STREQ(ztErrors.newest()->text().cStr(), c.warning);
            EXPECT_FALSE(ztErrors.newest()->hasNext());
        } else {
            EXPECT_FALSE(ztErrors.hasRecords());
        }
        ztErrors.clear();
    }
}

TEST(Light, ReadFailuresPostTheirMessages)
{
    // The texts stop or go wrong at successive steps. In the last one the colour attribute is
    // complete but no code follows, which fails too: the list must be closed by an explicit 0, not
    // by the end of the text. Code 105 is unknown and rejected at once.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "Unable to read light id."},
        {"1", "Unable to read light on/off status."},
        {"1 1", "Unable to read light attribute status."},
        {"1 1 101 0.5 0.5", "Unable to read light color attribute."},
        {"1 1 2 x", "Unable to read light ambient attribute."},
        {"1 1 102 0 0 1", "Unable to read light position attribute."},
        {"1 1 103 0 0", "Unable to read light spot direction attribute."},
        {"1 1 104 1", "Unable to read light spot light attribute."},
        {"1 1 105 1 2 3 0", "Invalid light attribute."},
        {"1 1 101 1 1 1", "Unable to read light attribute status."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        ZaLight light;
        EXPECT_FALSE(light.read(in));
        ExpectError(c.message);
    }
}

// A stream that takes the given number of lines and fails after.
struct LineLimit : std::streambuf {
    explicit LineLimit(int n) : left(n) {}
    int left;
    // The buffer has no put area, so each character written arrives here.
    int_type overflow(int_type c) override
    {
        // Returning eof makes the ostream set badbit, which is how write learns of the failure.
        if (left <= 0) return traits_type::eof();
        // The newline itself is still accepted; the limit bites on the first character of the next
        // line.
        if (c == '\n') --left;
        return c;
    }
};

TEST(Light, WriteFailuresNameTheLineThatFailed)
{
    struct Case {
        Za_LightAttr* attr;
        const char* message;
    } cases[] = {
        {new ZaLightDiffuseAttr(1, 1, 1), "Unable to write color attribute data."},
        {new ZaLightAmbientAttr(1, 1, 1), "Unable to write ambient attribute data."},
        {new ZaLightPosAttr(1, 1, 1, 1), "Unable to write position attribute data."},
        {new ZaLightSpotDirectionAttr(1, 1, 1), "Unable to write spot direction attribute data."},
        {new ZaLightSpotLightAttr(1, 1), "Unable to write spot light attribute data."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ZaLight light;
        // The list stores the table's pointer itself, not a copy, so each entry may go into one
        // light only.
        light.attributes.append(c.attr);
        // One line lets the id and on/off line through, so the attribute's line is the first to
        // fail. The buffer is declared before the stream that uses it and so outlives it.
        LineLimit one(1);
        std::ostream out(&one);
        EXPECT_FALSE(light.write(out));
        ExpectError(c.message);
    }
    ZaLight light;
    LineLimit none(0);
    std::ostream out(&none);
    EXPECT_FALSE(light.write(out));
    ExpectError("Unable to write id and flag indicating whether the light is on or off.");

    // The closing line failing is a failure too.
    LineLimit first(1);
    // This light has no attributes, so its second line is already the closing one.
    std::ostream closing(&first);
    EXPECT_FALSE(light.write(closing));
}

TEST(LightingModel, RecordIsWrittenExactlyAndReadBack)
{
    ZaLightingModel model;
    model.id = 3;
    model.on = true;
    // addAttribute copies its argument, so passing a temporary is fine.
    model.addAttribute(ZaLightAmbientAttr(0.2f, 0.2f, 0.2f));
    model.addAttribute(ZaLightAttenuationAttr(1.0f, 0.5f, 0.25f));
    model.addAttribute(ZaLightLocalViewerAttr(1.0f));
    model.addAttribute(ZaLightDiffuseAttr(1, 1, 1));  // not carried by the record
    EXPECT_EQ(Written(model), Fixture("lighting_model.txt"));

    std::istringstream in(Fixture("lighting_model.txt").substr(1));
    ZaLightingModel back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.id, 3);
    EXPECT_TRUE(back.on);
    // The order of adding is kept, 1, 5, 4, and the diffuse attribute is gone.
    EXPECT_EQ(Kinds(back.attributes), (std::vector<int>{1, 5, 4}));
    const ZaLightAttenuationAttr* a = nullptr;
    // kind picks the node and dynamic_cast confirms its class; if either is wrong, a stays null
    // and the ASSERT stops the test before it is used.
    for (ZtList<Za_LightAttr*>::ConstRange r(back.attributes); !r.atEnd(); r.next())
        if ((*r)->kind == Za_LightAttr::Attenuation) a = dynamic_cast<const ZaLightAttenuationAttr*>(*r);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->constant, 1.0f);
    EXPECT_EQ(a->linear, 0.5f);
    // The model was given 0.25, but the record holds only the constant and linear terms, so the
    // quadratic one comes back as 0.
    EXPECT_EQ(a->quadratic, 0.0f);
    EXPECT_EQ(Written(back), Fixture("lighting_model.txt"));
    EXPECT_FALSE(ztErrors.hasRecords());
}

TEST(LightingModel, ReadAndWriteFailuresPostTheirMessages)
{
    // The point of failure again moves along the record: "1 0 202 1" has one of the two
    // attenuation values, and "1 0 2 1 1" two of the three colours. An unknown type is named by
    // number in the message.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "Unable to read lighting model id."},
        {"1", "Unable to read lighting model on/off status."},
        {"1 0 x", "Unable to read lighting model attribute type."},
        {"1 0 2 1 1", "Unable to read lighting model ambient attribute."},
        {"1 0 201", "Unable to read lighting model local viewer attribute."},
        {"1 0 202 1", "Unable to read lighting model attenuation attribute."},
        {"1 0 3 1 1 1 0", "Unknown lighting model attribute type 3."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        ZaLightingModel model;
        EXPECT_FALSE(model.read(in));
        ExpectError(c.message);
    }

    struct WriteCase {
        Za_LightAttr* attr;
        const char* message;
    } writes[] = {
        {new ZaLightAmbientAttr(1, 1, 1), "Unable to write ambient attribute data."},
        {new ZaLightLocalViewerAttr(1), "Unable to write local viewer attribute data."},
        {new ZaLightAttenuationAttr(1, 1, 1), "Unable to write attenuation attribute data."},
    };
    for (const WriteCase& c : writes) {
        SCOPED_TRACE(c.message);
        ZaLightingModel model;
        model.attributes.append(c.attr);
        // As with the lights, the first line passes and the attribute's own line fails.
        LineLimit one(1);
        std::ostream out(&one);
        EXPECT_FALSE(model.write(out));
        ExpectError(c.message);
    }
    ZaLightingModel model;
    LineLimit none(0);
    std::ostream out(&none);
    EXPECT_FALSE(model.write(out));
    ExpectError("Unable to write id and flag indicating whether the lighting model is on or off.");
}

TEST(Light, CopiesKeepOnlyTheAttributesTheyUse)
{
    ZaLight light;
    light.id = 4;
    light.on = true;
    light.flag1 = 1;
    light.flag2 = 2;
    light.flag3 = 3;
    // Appending directly bypasses addAttribute, which would refuse the local viewer. The light
    // thus holds all eight kinds, and the copy can be seen to drop some.
    for (const AttrCase& c : AttrCases()) light.attributes.append(ZaCopyLightAttr(*c.attr));
    ZaLight copy(light);
    EXPECT_EQ(copy.id, 4);
    EXPECT_TRUE(copy.on);
    // flag1 and flag2 start again at 0 in the copy, while flag3 is carried over.
    EXPECT_EQ(copy.flag1, 0);
    EXPECT_EQ(copy.flag2, 0);
    EXPECT_EQ(copy.flag3, 3);
    // The local viewer (4) and the attenuation (5) are not copied.
    EXPECT_EQ(Kinds(copy.attributes), (std::vector<int>{0, 1, 2, 3, 6, 7}));
    // The attributes are duplicated, so changing the copy leaves the original alone.
    EXPECT_NE(copy.diffuseAttr(), light.diffuseAttr());

    ZaLight assigned;
    // The target starts with five attributes of its own; any that survived the assignment would
    // appear as extra kinds.
    assigned.addPointLightAttributes();
    assigned = light;
    EXPECT_EQ(Kinds(assigned.attributes), (std::vector<int>{0, 1, 2, 3, 6, 7}));

    // Self-assignment must change nothing. An ordinary assignment would drop kinds 4 and 5, and
    // one that emptied the target first would lose its source, so all eight must still be there.
    ZaLight& same = light;
    light = same;
    EXPECT_EQ(Kinds(light.attributes), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(light.id, 4);

    ZaLightingModel model;
    model.id = 2;
    model.on = true;
    for (const AttrCase& c : AttrCases()) model.addAttribute(*c.attr);
    ZaLightingModel modelCopy(model);
    EXPECT_EQ(modelCopy.id, 2);
    EXPECT_TRUE(modelCopy.on);
    // A model's copy keeps just the three kinds that its record can carry.
    EXPECT_EQ(Kinds(modelCopy.attributes), (std::vector<int>{1, 4, 5}));
    ZaLightingModel& modelSame = model;
    model = modelSame;
    EXPECT_EQ(Kinds(model.attributes), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    light.clear();
    EXPECT_EQ(light.id, 0);
    EXPECT_FALSE(light.on);
    EXPECT_EQ(light.flag3, 0);
    EXPECT_EQ(light.attributes.count(), 0u);
    model.clear();
    EXPECT_EQ(model.attributes.count(), 0u);
    // With the list empty the accessor returns null, so callers must test its result.
    EXPECT_EQ(model.ambientAttr(), nullptr);
}

}  // namespace
