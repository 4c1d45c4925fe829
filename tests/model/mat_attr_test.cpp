// Guards the material attributes: each class's kind index and type id (no
// type id 6), the packed float form with the position it returns, clones
// that keep class, kind and values, and assign, which copies values within
// a branch and never the kind.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "model/ZaMatAttr.h"

namespace {

struct PackCase {
    const char* what;
    std::unique_ptr<Za_MatAttr> attribute;
    std::vector<float> packed;
};

TEST(MatAttr, PacksTypeIdThenValuesAndReturnsThePositionBehind)
{
    std::vector<PackCase> cases;
    cases.push_back({"emission", std::make_unique<ZaMatEmissionAttr>(0, 0.1f, 0.2f, 0.3f),
                     {1.0f, 0.1f, 0.2f, 0.3f}});
    cases.push_back({"ambient", std::make_unique<ZaMatAmbientAttr>(1, ZtFColor(0.4f, 0.5f, 0.6f)),
                     {2.0f, 0.4f, 0.5f, 0.6f}});
    cases.push_back({"diffuse", std::make_unique<ZaMatDiffuseAttr>(2), {3.0f, 0.0f, 0.0f, 0.0f}});
    cases.push_back({"specular", std::make_unique<ZaMatSpecularAttr>(3, 1.0f, 0.5f, 0.25f),
                     {4.0f, 1.0f, 0.5f, 0.25f}});
    cases.push_back({"shininess", std::make_unique<ZaMatShininessAttr>(4, 30.0f), {5.0f, 30.0f}});
    cases.push_back({"alpha", std::make_unique<ZaMatAlphaAttr>(5, 0.75f), {7.0f, 0.75f}});

    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.what);
        float buffer[8];
        for (float& f : buffer) f = -99.0f;
        float* end = c.attribute->pack(buffer);
        ASSERT_EQ(end - buffer, static_cast<long>(c.packed.size()));
        for (size_t i = 0; i < c.packed.size(); ++i) EXPECT_EQ(buffer[i], c.packed[i]) << i;
        EXPECT_EQ(buffer[c.packed.size()], -99.0f) << "nothing written behind";
        EXPECT_EQ(c.attribute->typeId(), static_cast<int>(c.packed[0]));
    }
}

TEST(MatAttr, KindIsWhatTheCreatorPassed)
{
    ZaMatDiffuseAttr unusual(5, 0.1f, 0.2f, 0.3f);
    EXPECT_EQ(unusual.kind, 5);
    EXPECT_EQ(unusual.typeId(), 3);
    ZaMatAlphaAttr alpha(0, 1.0f);
    EXPECT_EQ(alpha.kind, 0);
    EXPECT_EQ(alpha.typeId(), 7);
}

TEST(MatAttr, CloneKeepsClassKindAndValues)
{
    std::unique_ptr<Za_MatAttr> specular = std::make_unique<ZaMatSpecularAttr>(3, 0.1f, 0.2f, 0.3f);
    std::unique_ptr<Za_MatAttr> copy(specular->clone());
    ASSERT_NE(copy.get(), specular.get());
    EXPECT_EQ(typeid(*copy), typeid(ZaMatSpecularAttr));
    EXPECT_EQ(copy->kind, 3);
    const ZaMatSpecularAttr& s = dynamic_cast<const ZaMatSpecularAttr&>(*copy);
    EXPECT_EQ(s.red, 0.1f);
    EXPECT_EQ(s.green, 0.2f);
    EXPECT_EQ(s.blue, 0.3f);

    std::unique_ptr<Za_MatAttr> shininess = std::make_unique<ZaMatShininessAttr>(4, 12.5f);
    std::unique_ptr<Za_MatAttr> shininessCopy(shininess->clone());
    EXPECT_EQ(typeid(*shininessCopy), typeid(ZaMatShininessAttr));
    EXPECT_EQ(dynamic_cast<const Za_MatFAttr&>(*shininessCopy).value, 12.5f);

    // Deleting through the base pointer destroys the whole object (the
    // sanitizer build reports a mismatched or partial delete).
    Za_MatAttr* raw = new ZaMatAmbientAttr(1, 1.0f, 1.0f, 1.0f);
    delete raw;
}

TEST(MatAttr, AssignCopiesValuesWithinABranchButNeverTheKind)
{
    ZaMatDiffuseAttr target(2, 0.0f, 0.0f, 0.0f);
    ZaMatDiffuseAttr source(4, 0.3f, 0.6f, 0.9f);
    target.assign(source);
    EXPECT_EQ(target.kind, 2);
    EXPECT_EQ(target.red, 0.3f);
    EXPECT_EQ(target.green, 0.6f);
    EXPECT_EQ(target.blue, 0.9f);

    ZaMatAlphaAttr alpha(5, 1.0f);
    alpha.assign(ZaMatShininessAttr(4, 40.0f));
    EXPECT_EQ(alpha.kind, 5);
    EXPECT_EQ(alpha.value, 40.0f);

    // Across branches there is nothing to copy.
    alpha.assign(source);
    EXPECT_EQ(alpha.value, 40.0f);
    target.assign(alpha);
    EXPECT_EQ(target.red, 0.3f);

    target.assign(target);
    EXPECT_EQ(target.green, 0.6f);
}

}  // namespace
