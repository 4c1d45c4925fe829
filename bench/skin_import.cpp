// Skin import of a million-vertex mesh: a 1000 x 1000 grid of vertices with
// one texture vertex each and its 998001 textured quads, split over two
// materials, imported into the model data of one body. The skin is built
// once; each iteration imports it into fresh model data. Reports the time
// per import and the vertices per second.
//
// A second case imports an OBJ file read once beforehand, as the tool does
// with every blend shape: the file named by MORLOX_BENCH_OBJ, else
// /tmp/bw/shape00.obj; the case is skipped when there is no such file.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/ZtError.h"
#include "model/ZaModel.h"
#include "modelfiles/ZaModelData.h"
#include "wavefront/ZaImportSkin.h"
#include "wavefront/ZaWFSkinFile.h"

namespace {

constexpr int kSide = 1000;

void BuildGrid(ZaWFSkinFile& skin)
{
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            skin.addVertex(ZaWFVertex(i * 0.01f, j * 0.01f, float(i * j % 7) * 0.001f));
            skin.addTextureVertex(ZaWFVertex(float(i) / (kSide - 1), float(j) / (kSide - 1), 0));
        }
    ZaWFElement quad;
    quad.kind = "f";
    for (int j = 0; j + 1 < kSide; ++j)
        for (int i = 0; i + 1 < kSide; ++i) {
            const int a = j * kSide + i + 1;
            const int corners[4] = {a, a + 1, a + kSide + 1, a + kSide};
            quad.vertexIndices.resize(4);
            quad.textureIndices.resize(4);
            for (int k = 0; k < 4; ++k) {
                quad.vertexIndices[k] = corners[k];
                quad.textureIndices[k] = corners[k];
            }
            quad.vertexCount = 4;
            quad.material = j < kSide / 2 ? "upper" : "lower";
            skin.addElement(quad);
        }
}

void BM_SkinImport(benchmark::State& state)
{
    ZaWFSkinFile skin;
    BuildGrid(skin);
    for (auto _ : state) {
        ZaModelData data;
        ZaMDBody body;
        body.name = "grid";
        body.id = 1;
        body.parentName = "GLOBAL";
        data.addBody(body);
        ZaImportSkin(data, 1, skin, true, false, 1.0f);
        if (ZtErrorPending() || data.vertices.count() != 1 ||
            data.vertices[0]->coordinates.count() != kSide * kSide) {
            state.SkipWithError("the grid was not imported");
            break;
        }
        ztErrors.clear();
        benchmark::DoNotOptimize(data.geometries.data());
    }
    state.counters["vertices/s"] = benchmark::Counter(double(kSide) * kSide * state.iterations(),
                                                      benchmark::Counter::kIsRate);
}

std::string ObjPath()
{
    const char* named = std::getenv("MORLOX_BENCH_OBJ");
    return named && *named ? named : "/tmp/bw/shape00.obj";
}

void BM_SkinImportFile(benchmark::State& state)
{
    const std::string path = ObjPath();
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("no OBJ file to import");
        return;
    }
    ZaWFSkinFile skin;
    if (skin.load(path.c_str(), false)) {
        state.SkipWithError("the OBJ file did not read");
        ztErrors.clear();
        return;
    }
    ztErrors.clear();
    for (auto _ : state) {
        ZaModelData data;
        ZaMDBody body;
        body.name = "shape";
        body.id = 1;
        body.parentName = "GLOBAL";
        data.addBody(body);
        ZaImportSkin(data, 1, skin, true, false, 1.0f);
        if (ZtErrorPending() || data.vertices.count() != 1) {
            state.SkipWithError("the file was not imported");
            break;
        }
        ztErrors.clear();
        benchmark::DoNotOptimize(data.geometries.data());
    }
    state.counters["faces/s"] = benchmark::Counter(
        double(skin.elements.size()) * state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_SkinImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SkinImportFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
