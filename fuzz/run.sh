#!/bin/sh
# Builds the OBJ reader fuzz target with libFuzzer and AddressSanitizer
# against the sources and runs it.
#   fuzz/run.sh [seconds]      (default 600)
# Needs clang++ (Debian package "clang"). Works in build-fuzz/ beside the
# sources; crashing inputs land in build-fuzz/artifacts/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-600}
mkdir -p "$out/corpus" "$out/artifacts"
sources=$(ls "$root"/foundation/*.cpp "$root"/foundation/geometry/*.cpp "$root"/wavefront/*.cpp)
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" -o "$out/obj_read_fuzz" "$root/fuzz/obj_read_fuzz.cpp" $sources
# Seeds: the test files, each behind the byte that chooses the normals mode.
for f in "$root"/tests/wavefront/data/*/*.obj; do
    name=$(basename "$f" .obj)
    [ "$(wc -c < "$f")" -gt 20000 ] && continue
    { printf '0'; cat "$f"; } > "$out/corpus/seed_$name"
done
# The statements of the format, so that mutations reach the blocks.
: > "$out/obj.dict"
for word in v vt vn vp g f fo l usemtl mtllib cstype rat bspline bezier taylor \
            deg surf curv curv2 parm sp trim end stech ctech; do
    printf '"%s "\n' "$word" >> "$out/obj.dict"
done
cat >> "$out/obj.dict" <<'WORDS'
"/"
"//"
"\\\x0A"
"\x0A"
"\x0D\x0A"
"-1"
"1e5"
WORDS
cd "$out"
exec ./obj_read_fuzz -max_total_time="$seconds" -max_len=4096 -dict="$out/obj.dict" \
    -artifact_prefix="$out/artifacts/" "$out/corpus"
