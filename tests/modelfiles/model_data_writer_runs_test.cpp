// Long runs of lines (coordinates, texture coordinates, BLEND vectors, FLEX
// weights, index lists) are put together beside the stream, on several
// threads when they are long: the text must be the stream's own, byte for
// byte, for numbers of every kind, and a stream that fails anywhere inside
// a run must end up with the same text and the same messages as when each
// line goes through the stream on its own. A stream with a flag that does
// not touch numbers (boolalpha) takes the line-by-line path and is the
// measure for both.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "modelfiles/ZaModelDataWriter.h"
#include "tests/support/ErrorTexts.h"
#include "tests/support/FailingStream.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

namespace {

// Long enough for every run to be put together on worker threads.
constexpr int kLines = 9000;

float RandomFloat(std::mt19937& random)
{
    // Mostly ordinary numbers, now and then any bit pattern at all (NaNs,
    // infinities, denormals, both zeros).
    std::uint32_t bits = random();
    if (bits % 4 != 0) return float(int(bits % 2000001u) - 1000000) / float(1 + bits % 997u);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

ZaModelData BigModel()
{
    std::mt19937 random(4242);
    ZaModelData md;
    ZaMDBody body;
    body.name = "face";
    body.id.set(1);
    body.parentName = "GLOBAL";
    md.addBody(body);

    ZaMDVertices vertices;
    vertices.name = "face_vertices";
    vertices.coordinates.resize(kLines);
    for (int i = 0; i < kLines; ++i)
        vertices.coordinates[i] = ZtPoint(RandomFloat(random), RandomFloat(random), RandomFloat(random));
    ZaMDVEffects effects;
    ZaMDBlendVEffects blend;
    blend.sliderGroup = "default";
    blend.sliderName = "smile";
    blend.vectors.resize(kLines);
    for (int i = 0; i < kLines; ++i)
        blend.vectors[i] = {RandomFloat(random), RandomFloat(random), RandomFloat(random), int(random())};
    effects.addBlendEffect(blend);
    ZaMDFlexVEffects flex;
    flex.body = "jaw";
    flex.weights.resize(kLines);
    for (int i = 0; i < kLines; ++i) flex.weights[i] = {RandomFloat(random), int(random() % 100000u)};
    effects.addFlexEffect(flex);
    vertices.addEffects(effects);
    md.addVertices(vertices);

    ZaMDGeometry geometry;
    geometry.body = "face";
    geometry.verticesName = "face_vertices";
    geometry.textureCoordinates.resize(kLines);
    for (int i = 0; i < kLines; ++i)
        geometry.textureCoordinates[i] = ZaTextureCoords(RandomFloat(random), RandomFloat(random));
    ZaMDMaterialGroup group;
    group.material = "skin";
    // Sequences of 0 to 6 corners, and a few long ones.
    for (int k = 0; k < kLines; ++k) {
        int n = k % 997 == 0 ? 700 : int(random() % 7u);
        std::vector<int> plain(size_t(n) + 1);
        std::vector<ZaMDTVertexIndex> textured(size_t(n) + 1);
        for (int c = 0; c < n; ++c) {
            plain[size_t(c)] = int(random() % 100000u) - 10;
            textured[size_t(c)] = {int(random()), int(random() % 1000u)};
        }
        group.polygons.addSequence(plain.data(), n);
        group.texturedPolygons.addSequence(textured.data(), n);
    }
    geometry.addMaterialGroup(group);
    md.addGeometry(geometry);
    return md;
}

// The text and the messages of writing the model to a stream that takes
// limit characters (all when limit is 0), through the line-by-line path or
// the plain one.
struct Written {
    std::string text;
    Messages messages;
};

Written WriteLimited(const ZaModelData& md, size_t limit, bool lineByLine)
{
    ztErrors.clear();
    LimitedBuf buffer(limit);
    std::ostream out(&buffer);
    if (lineByLine) out.setf(std::ios_base::boolalpha);
    ZaWriteModelData(md, out);
    return {buffer.text, TakeTextsOldestFirst()};
}

std::string WriteWhole(const ZaModelData& md, bool lineByLine)
{
    ztErrors.clear();
    std::ostringstream out;
    if (lineByLine) out.setf(std::ios_base::boolalpha);
    ZaWriteModelData(md, out);
    EXPECT_FALSE(ztErrors.errorPending());
    return out.str();
}

}  // namespace

TEST(ModelDataWriterRunsTest, LongRunsAreTheStreamsTextByteForByte)
{
    const ZaModelData md = BigModel();
    const std::string expected = WriteWhole(md, true);
    ASSERT_GT(expected.size(), size_t(kLines) * 40);
    EXPECT_TRUE(WriteWhole(md, false) == expected);

    // The file is put together the same way.
    TempDir dir;
    std::string path = dir.path() + "/big.mdl";
    ztErrors.clear();
    ZaWriteModelDataFile(md, path.c_str());
    EXPECT_FALSE(ztErrors.errorPending());
    EXPECT_TRUE(ReadWhole(path) == expected);
}

TEST(ModelDataWriterRunsTest, AStreamThatFailsInsideARunEndsAsLineByLine)
{
    const ZaModelData md = BigModel();
    const std::string whole = WriteWhole(md, true);
    std::vector<size_t> limits;
    // Inside each run, near its start and its end, and on the line feed
    // that follows the last coordinate (written after that line's check).
    for (const char* marker : {"  COORDINATES {\n", "      VECTORS {\n", "      WEIGHTS {\n",
                               "  TEXTURE_COORDINATES {\n", "    POLYGONS {\n", "    TEXTURED_POLYGONS {\n"}) {
        size_t at = whole.find(marker);
        ASSERT_NE(at, std::string::npos) << marker;
        size_t start = at + std::strlen(marker);
        size_t end = whole.find("\n  }", start);
        if (end == std::string::npos || end > whole.find("    }", start)) end = whole.find("    }", start);
        ASSERT_NE(end, std::string::npos) << marker;
        for (size_t offset : {size_t(0), size_t(1), size_t(5000), (end - start) / 2, end - start - 1})
            limits.push_back(start + offset);
        limits.push_back(end);
        limits.push_back(end + 1);
    }
    limits.push_back(whole.size() - 1);
    for (size_t limit : limits) {
        Written lineByLine = WriteLimited(md, limit, true);
        Written plain = WriteLimited(md, limit, false);
        ASSERT_FALSE(lineByLine.messages.empty()) << limit;
        EXPECT_EQ(plain.messages, lineByLine.messages) << limit;
        EXPECT_TRUE(plain.text == lineByLine.text) << limit;
        EXPECT_EQ(plain.text.size(), limit);
    }
}
