#!/bin/sh
# Builds a reader's fuzz target with libFuzzer and AddressSanitizer against
# the sources and runs it.
#   fuzz/run.sh [obj|mtl] [seconds]      (default: obj, 600 seconds)
# Needs clang++ (Debian package "clang"). Works in build-fuzz/ beside the
# sources; crashing inputs land in build-fuzz/artifacts/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_BUILD_DIR:-$root/build-fuzz}
target=obj
case "${1:-}" in
    obj|mtl) target=$1; shift ;;
esac
seconds=${1:-600}
out=$out/$target
mkdir -p "$out/corpus" "$out/artifacts"
sources=$(ls "$root"/foundation/*.cpp "$root"/foundation/geometry/*.cpp "$root"/model/*.cpp \
             "$root"/modelfiles/*.cpp "$root"/motion/*.cpp "$root"/dof/*.cpp "$root"/wavefront/*.cpp)
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" -o "$out/${target}_read_fuzz" "$root/fuzz/${target}_read_fuzz.cpp" $sources
if [ "$target" = mtl ]; then
    for f in "$root"/tests/wavefront/data/mtl/*.mtl "$root"/tests/wavefront/data/mtl/*/*.mtl; do
        [ -f "$f" ] && cp "$f" "$out/corpus/seed_$(basename "$f")"
    done
    cd "$out"
    exec ./mtl_read_fuzz -max_total_time="$seconds" -max_len=4096 \
        -artifact_prefix="$out/artifacts/" "$out/corpus"
fi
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
