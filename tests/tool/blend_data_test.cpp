// Blend data: each slider's vertex set minus the neutral one becomes one
// BLEND effect in an EFFECTS block of its own, keeping only differences
// longer than 0.01 (indices from 1, ascending); a slider that moves nothing
// adds nothing; missing sets and wrong vertex counts are posted, and the
// effects of earlier sliders stay.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "tool/ZaBlendData.h"

namespace {

// Builds small models in memory, runs GenerateBlendData on them and compares the effects left on
// the neutral vertex set as text. BlendSetup supplies the neutral set and the slider group; a test
// adds the slider shapes with AddSet before it calls run(), and Effects() turns the outcome into
// one string per block. Messages go to the process-wide chain ztErrors, which outlives a setup, so
// the table loops clear it after each case.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The set goes in under a name made from the body name: "face" is found again as "face_vertices".
void AddSet(ZaModelData& data, const char* body, const std::vector<ZtPoint>& points)
{
    ZaMDVertices set;
    set.name = ZaMDVerticesName(body);
    set.coordinates.resize(int(points.size()));
    for (size_t i = 0; i < points.size(); ++i) set.coordinates[int(i)] = points[i];
    data.addVertices(set);
}

// The path list starts with the neutral file and so is one longer than the names: the file of
// slider i is path i + 1. The sliders' vertex sets are not added here, which lets a test leave one
// out or give it a wrong size.
struct BlendSetup {
    ZaModelData data;
    ZaMDSliderGroup group;
    ZtList<ZtStr> paths;
    ZtDArray<ZtStr> names;

    BlendSetup(const std::vector<ZtPoint>& neutral, const std::vector<const char*>& sliders)
    {
        AddSet(data, "face", neutral);
        group.name = "default";
        paths.append(ZtStr("neutral.obj"));
        names.resize(int(sliders.size()));
        for (size_t i = 0; i < sliders.size(); ++i) {
            names[int(i)] = sliders[i];
            paths.append(ZtStr((std::string("shapes/") + sliders[i] + ".obj").c_str()));
        }
        group.setSliders(names);
    }
    void run() { GenerateBlendData(data, "face", group, paths, names); }
    // The set must still be in the model, as the result of the lookup is dereferenced at once.
    const ZaMDVertices& neutral() { return *data.findVertices("face_vertices"); }
};

// The effects of the neutral set as "slider: index dx dy dz; ..." per block.
std::vector<std::string> Effects(const ZaMDVertices& set)
{
    std::vector<std::string> blocks;
    for (ZtList<ZaMDVEffects*>::ConstRange b(set.effects); !b.atEnd(); b.next()) {
        // A block without blend effects still yields an entry, an empty string, so it cannot pass
        // for no block at all.
        std::string text;
        EXPECT_EQ((*b)->flexEffects.count(), 0u);
        for (ZtList<ZaMDBlendVEffects*>::ConstRange e((*b)->blendEffects); !e.atEnd(); e.next()) {
            text += std::string((*e)->sliderGroup.cStr()) + "/" + (*e)->sliderName.cStr() + ":";
            for (int i = 0; i < (*e)->vectors.count(); ++i) {
                const ZaMDBlendVEffects::Vector& v = (*e)->vectors[i];
                // Room for an int of up to 11 characters, three %g numbers of up to 13 each and
                // four blanks: 54 at most.
                char buffer[96];
                std::snprintf(buffer, sizeof buffer, " %d %g %g %g", v.index, v.dx, v.dy, v.dz);
                text += buffer;
            }
        }
        blocks.push_back(text);
    }
    return blocks;
}

TEST(BlendData, KeepsOnlyDifferencesLongerThanAHundredth)
{
    const float nearest = 0.01f;  // just below 0.01
    // The two are neighbouring floats, about 0.0099999998 and 0.0100000007, so the cases with them
    // pin the limit to one float step. With the six digits of %g the second prints as 0.01.
    const float above = std::nextafter(nearest, 1.0f);
    // An effect holds shape minus neutral: (-1, -2, 5) against (-1, 0, 5) gives "3 0 -2 0". Two
    // components of 0.008 make a length of about 0.0113, over the limit though each is below it. A
    // NaN length is not greater than anything, so that vertex drops out, while the next one keeps
    // its own index 2.
    const struct {
        const char* what;
        std::vector<ZtPoint> shape;
        const char* effect;  // null: no block at all
    } cases[] = {
        {"identical", {{0, 0, 0}, {1, 2, 3}, {-1, 0, 5}}, nullptr},
        {"first vertex only", {{0, 0, 0.5f}, {1, 2, 3}, {-1, 0, 5}}, "default/smile: 1 0 0 0.5"},
        {"last vertex only", {{0, 0, 0}, {1, 2, 3}, {-1, -2, 5}}, "default/smile: 3 0 -2 0"},
        {"nearest float to 0.01 dropped", {{nearest, 0, 0}, {1, 2, 3}, {-1, 0, 5}}, nullptr},
        {"next float above kept", {{0, above, 0}, {1, 2, 3}, {-1, 0, 5}},
         "default/smile: 1 0 0.01 0"},
        {"length counts, not components", {{0.008f, 0.008f, 0}, {1, 2, 3}, {-1, 0, 5}},
         "default/smile: 1 0.008 0.008 0"},
        {"not a number dropped", {{kNaN, 0, 0}, {1, 2, 3.5f}, {-1, 0, 5}},
         "default/smile: 2 0 0 0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BlendSetup s({{0, 0, 0}, {1, 2, 3}, {-1, 0, 5}}, {"smile"});
        AddSet(s.data, "smile", c.shape);
        s.run();
        EXPECT_FALSE(ztErrors.hasRecords());
        ztErrors.clear();
        std::vector<std::string> expected;
        if (c.effect) expected.push_back(c.effect);
        EXPECT_EQ(Effects(s.neutral()), expected);
    }
}

TEST(BlendData, OneBlockPerMovingSliderInSliderOrder)
{
    // The group lists the sliders in the given order, whatever their names.
    BlendSetup s({{0, 0, 0}, {1, 1, 1}}, {"zed", "still", "alpha"});
    AddSet(s.data, "zed", {{0, 1, 0}, {1, 1, 1}});
    AddSet(s.data, "still", {{0, 0, 0}, {1, 1, 1}});
    // Both vertices move, by (0, 2, 0) and (0, 0, 2), which gives "1 0 2 0 2 0 0 2". The first
    // would be 0 1 0 if it were measured from zed instead of the neutral shape.
    AddSet(s.data, "alpha", {{0, 2, 0}, {1, 1, 3}});
    s.run();
    EXPECT_FALSE(ztErrors.hasRecords());
    EXPECT_EQ(Effects(s.neutral()),
              (std::vector<std::string>{"default/zed: 1 0 1 0", "default/alpha: 1 0 2 0 2 0 0 2"}));
    // The slider sets themselves are left as they were.
    EXPECT_EQ(s.data.findVertices("zed_vertices")->effects.count(), 0u);
}

// The bad slider stands between two good ones: a single block means that smile was kept and that
// frown, after the failure, added nothing.
TEST(BlendData, FailuresArePostedAndEarlierEffectsStay)
{
    const struct {
        const char* what;
        bool neutral;
        int secondCount;  // -1: no set for the second slider
        const char* message;
        size_t blocks;
    } cases[] = {
        {"no neutral set", false, 2, "Could not find vertices named \"face_vertices\".", 0},
        {"no second set", true, -1, "Could not find vertices named \"blink_vertices\".", 1},
        {"one vertex fewer", true, 1,
         "Wrong number of vertices (1) in file \"shapes/blink.obj\".  Should be 2 vertices.", 1},
        {"one vertex more", true, 3,
         "Wrong number of vertices (3) in file \"shapes/blink.obj\".  Should be 2 vertices.", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BlendSetup s({{0, 0, 0}, {1, 1, 1}}, {"smile", "blink", "frown"});
        if (!c.neutral) s.data.removeVertices("face_vertices");
        AddSet(s.data, "smile", {{0, 1, 0}, {1, 1, 1}});
        // These points all differ from the neutral ones, so effects taken from a set of the wrong
        // size would show as a second block.
        if (c.secondCount >= 0)
            AddSet(s.data, "blink", std::vector<ZtPoint>(size_t(c.secondCount), ZtPoint(5, 5, 5)));
        AddSet(s.data, "frown", {{0, 3, 0}, {1, 1, 1}});
        s.run();
        ASSERT_TRUE(ztErrors.errorPending());
        EXPECT_STREQ(ztErrors.newest()->text().cStr(), c.message);
        EXPECT_EQ(ztErrors.newest()->next(), nullptr);
        ztErrors.clear();
        if (c.neutral) {
            EXPECT_EQ(Effects(s.neutral()).size(), c.blocks);
        }
    }
}

} // namespace
