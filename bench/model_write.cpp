// Writing the text model data of a blend-shape model: a 224 x 224 vertex
// grid with one texture coordinate per vertex and its 99,458 textured
// triangles, 52 slider bodies and a BLEND effect per slider that moves
// most of the grid, about 65 MB of text. The model data is built once.
//
// BM_WriteModelDataFile writes the file as the tool does (a temporary file
// beside the target, renamed at the end); BM_WriteModelDataStream writes
// to a stream that drops the bytes, so that only the text is measured.
// BM_RemoveSliderGeometry removes the slider bodies' geometry and vertex
// sets one slider after the other, on model data holding a geometry and a
// vertex set per slider.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include "foundation/ZtError.h"
#include "modelfiles/ZaModelData.h"
#include "modelfiles/ZaModelDataWriter.h"

namespace {

constexpr int kSide = 224;
constexpr int kShapes = 52;

// The z of a shape's vertex as the OBJ text of the speed script gives it:
// five decimals, read back into a float.
float ShapeZ(int shape, int x, int y)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", 0.02 * (shape + 1) * ((x * 7 + y * 3) % 11) / 11.0);
    return std::strtof(text, nullptr);
}

float Decimals(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::strtof(text, nullptr);
}

ZtStr SliderName(int shape)
{
    char text[16];
    std::snprintf(text, sizeof text, "shape%02d", shape);
    return ZtStr(text);
}

void AddBody(ZaModelData& md, const ZtStr& name, int id, const ZtStr& parent)
{
    ZaMDBody body;
    body.name = name;
    body.id.set(id);
    body.parentName = parent;
    md.addBody(body);
}

ZaMDGeometry GridGeometry(const ZtStr& body)
{
    ZaMDGeometry geometry;
    geometry.body = body;
    geometry.verticesName = ZaMDVerticesName(body);
    geometry.textureCoordinates.resize(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            geometry.textureCoordinates[y * kSide + x] =
                ZaTextureCoords(Decimals(double(x) / (kSide - 1), 6), Decimals(double(y) / (kSide - 1), 6));
    ZaMDMaterialGroup group;
    group.material = "skin";
    ZtDArray<ZaMDTVertexIndex> corners((kSide - 1) * (kSide - 1) * 6);
    ZtDArray<int> lengths((kSide - 1) * (kSide - 1) * 2);
    int c = 0;
    for (int y = 0; y + 1 < kSide; ++y)
        for (int x = 0; x + 1 < kSide; ++x) {
            int a = y * kSide + x + 1, b = a + 1, d = a + kSide, e = d + 1;
            const int order[6] = {a, b, e, a, e, d};
            for (int k = 0; k < 6; ++k) corners[c++] = ZaMDTVertexIndex{order[k], order[k]};
        }
    for (int i = 0; i < lengths.count(); ++i) lengths[i] = 3;
    group.texturedPolygons.appendSequences(corners.data(), lengths.data(), lengths.count());
    geometry.addMaterialGroup(group);
    return geometry;
}

ZaMDVertices GridVertices(const ZtStr& body, int shape)
{
    ZaMDVertices set;
    set.name = ZaMDVerticesName(body);
    set.coordinates.resize(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            set.coordinates[y * kSide + x] = ZtPoint(Decimals(x * 0.01, 5), Decimals(y * 0.01, 5),
                                                     shape < 0 ? 0.0f : ShapeZ(shape, x, y));
    return set;
}

// The model data as the tool leaves it before writing: the neutral grid
// with its effects, the slider bodies without geometry.
ZaModelData& BlendModel()
{
    static ZaModelData md;
    if (md.vertices.count() > 0) return md;
    const ZtStr face("face");
    AddBody(md, face, 1, ZtStr("GLOBAL"));
    ZaMDSliderGroup sliders;
    sliders.name = "default";
    ZtDArray<ZtStr> names(kShapes);
    for (int s = 0; s < kShapes; ++s) names[s] = SliderName(s);
    sliders.setSliders(names);
    md.addSliderGroup(sliders);
    ZaMDVertices neutral = GridVertices(face, -1);
    ZaMDVEffects effects;
    for (int s = 0; s < kShapes; ++s) {
        AddBody(md, names[s], s + 2, face);
        ZaMDBlendVEffects blend;
        blend.sliderGroup = "default";
        blend.sliderName = names[s];
        int moved = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) moved += ShapeZ(s, x, y) != 0.0f;
        blend.vectors.resize(moved);
        int k = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                float dz = ShapeZ(s, x, y);
                if (dz != 0.0f) blend.vectors[k++] = ZaMDBlendVEffects::Vector{0.0f, 0.0f, dz, y * kSide + x + 1};
            }
        effects.addBlendEffect(blend);
    }
    neutral.addEffects(effects);
    md.addVertices(neutral);
    md.addGeometry(GridGeometry(face));
    return md;
}

// Counts the bytes and drops them.
class DropBuf : public std::streambuf {
  public:
    long long bytes = 0;

  protected:
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        bytes += n;
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) ++bytes;
        return traits_type::not_eof(c);
    }
};

void BM_WriteModelDataFile(benchmark::State& state)
{
    const ZaModelData& md = BlendModel();
    std::string path = (std::filesystem::temp_directory_path() / "morlox_bench_write.mdl").string();
    for (auto _ : state) {
        ZaWriteModelDataFile(md, path.c_str());
        if (ZtErrorPending()) {
            state.SkipWithError("the model data was not written");
            break;
        }
    }
    ztErrors.clear();
    auto size = std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0;
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_WriteModelDataFile)->Unit(benchmark::kMillisecond);

void BM_WriteModelDataStream(benchmark::State& state)
{
    const ZaModelData& md = BlendModel();
    long long bytes = 0;
    for (auto _ : state) {
        DropBuf drop;
        std::ostream out(&drop);
        ZaWriteModelData(md, out);
        if (ZtErrorPending() || !out) {
            state.SkipWithError("the model data was not written");
            break;
        }
        bytes = drop.bytes;
    }
    ztErrors.clear();
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_WriteModelDataStream)->Unit(benchmark::kMillisecond);

void BM_RemoveSliderGeometry(benchmark::State& state)
{
    const int shapes = int(state.range(0));
    ZaModelData full;
    const ZtStr face("face");
    AddBody(full, face, 1, ZtStr("GLOBAL"));
    full.addVertices(GridVertices(face, -1));
    full.addGeometry(GridGeometry(face));
    ZaMDVertices small;
    ZaMDGeometry smallGeometry;
    for (int s = 0; s < shapes; ++s) {
        ZtStr name = SliderName(s);
        AddBody(full, name, s + 2, face);
        small.name = ZaMDVerticesName(name);
        small.coordinates.resize(16);
        full.addVertices(small);
        smallGeometry.body = name;
        smallGeometry.verticesName = small.name;
        full.addGeometry(smallGeometry);
    }
    for (auto _ : state) {
        state.PauseTiming();
        ZaModelData md(full);
        state.ResumeTiming();
        for (int s = 0; s < shapes; ++s) {
            ZtStr name = SliderName(s);
            md.removeGeometry(name);
            md.removeVertices(ZaMDVerticesName(name));
        }
        if (md.geometries.count() != 1 || md.vertices.count() != 1) {
            state.SkipWithError("the slider geometry was not removed");
            break;
        }
        state.PauseTiming();
        md.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(shapes);
}
BENCHMARK(BM_RemoveSliderGeometry)->RangeMultiplier(4)->Range(64, 4096)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
