// Reader throughput: a 224 x 224 vertex grid with texture coordinates and
// quads, written once to a temporary file and read back through the named
// file form. Reports megabytes of OBJ text per second. BM_ObjReadFile reads
// (and frees) the file named by MORLOX_BENCH_OBJ, /tmp/bw/shape00.obj when
// unset, and is skipped when that file does not exist.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/ZtError.h"
#include "wavefront/ZaWFObjFile.h"

namespace {

// Gives 224 * 224 = 50176 vertices and 223 * 223 = 49729 quads, the element count that BM_ObjRead
// checks for.
constexpr int kSide = 224;

std::string GridText()
{
    std::ostringstream out;
    out << "# generated grid\nmtllib grid.mtl\ng grid\n";
    // Fixed notation with six decimals prints 1 as 1.000000, so the numbers don't vary between
    // short and exponent forms.
    out.setf(std::ios::fixed);
    out.precision(6);
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i)
            out << "v " << i * 0.01 << ' ' << j * 0.01 << ' ' << (i * j % 7) * 0.001 << '\n';
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i)
            out << "vt " << double(i) / (kSide - 1) << ' ' << double(j) / (kSide - 1) << '\n';
    out << "usemtl grid\n";
    for (int j = 0; j + 1 < kSide; ++j) {
        for (int i = 0; i + 1 < kSide; ++i) {
            // OBJ indices start at 1 and run row by row: j = 1, i = 0 gives a = 225, b = 226, c =
            // 450, d = 449, which walks round the cell without crossing. One number serves both
            // index kinds because the v and vt lines share the same order.
            int a = j * kSide + i + 1;
            int b = a + 1;
            int c = a + kSide + 1;
            int d = a + kSide;
            out << "f " << a << '/' << a << ' ' << b << '/' << b << ' ' << c << '/' << c << ' '
                << d << '/' << d << '\n';
        }
    }
    return out.str();
}

void BM_ObjRead(benchmark::State& state)
{
    std::string text = GridText();
    std::string path =
        (std::filesystem::temp_directory_path() / "morlox_bench_grid.obj").string();
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before the first read.
    std::ofstream(path, std::ios::binary) << text;
    for (auto _ : state) {
        ZaWFObjFile file;
        file.read(path.c_str(), false);
        if (ZtErrorPending() || file.elements.size() != size_t((kSide - 1) * (kSide - 1))) {
            state.SkipWithError("the grid did not read back");
            break;
        }
        benchmark::DoNotOptimize(file.vertices.data());
    }
    // Errors left pending here would make the next benchmark's ZtErrorPending check fail.
    ztErrors.clear();
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    // This kind of counter is multiplied by the iteration count, so it takes the megabytes of a
    // single read.
    state.counters["MB/s"] = benchmark::Counter(double(text.size()) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ObjRead)->Unit(benchmark::kMillisecond);

void BM_ObjReadFile(benchmark::State& state)
{
    const char* env = std::getenv("MORLOX_BENCH_OBJ");
    std::string path = env != nullptr ? env : "/tmp/bw/shape00.obj";
    std::error_code ec;
    // The error_code overload reports a missing file through ec instead of throwing.
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        state.SkipWithError("no OBJ file to read");
        return;
    }
    for (auto _ : state) {
        ZaWFObjFile file;
        file.read(path.c_str(), false);
        // The face count of an arbitrary file isn't known, so only an empty result counts as a
        // failure.
        if (ZtErrorPending() || file.elements.empty()) {
            state.SkipWithError("the file did not read");
            break;
        }
        benchmark::DoNotOptimize(file.vertices.data());
    }
    ztErrors.clear();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_ObjReadFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
