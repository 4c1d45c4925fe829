#!/bin/sh
# Speed of a whole morlox run against wc -l over the same files.
#
#   bench/tool_speed.sh [<build directory>] [<grid side>] [<blend shapes>]
#
# Generates a grid of side x side vertices with texture coordinates (224 by
# default) and that many blend shapes (52), about 300 MB of OBJ text, then
# times, in this order: wc -l over all files, the plain run, and the run
# with -by_tex on blend files that list vertices and faces in shuffled
# order, each the fastest of three runs. Prints wall time and peak memory
# of each and the ratio to wc -l. Budget: a plain run within 20 times wc -l
# (aim 10), under 512 MiB, and -by_tex within twice the plain run. Run it
# again with a doubled side or shape count to see the growth.
set -e
build=$(cd "${1:-build}" && pwd)
side=${2:-224}
shapes=${3:-52}
work=$(mktemp -d "${TMPDIR:-/tmp}/morlox_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$side" "$shapes" <<'PY'
import os, random, sys
work, side, shapes = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
os.makedirs(work + "/shuffled")
n = side * side
def write(path, offset, order, shuffle_faces):
    # order[k] is the grid vertex listed k-th; faces refer to list positions.
    where = [0] * n
    for k, g in enumerate(order):
        where[g] = k + 1
    out = ["mtllib bench.mtl"]
    for g in order:
        x, y = g % side, g // side
        z = offset * ((x * 7 + y * 3) % 11) / 11.0
        out.append("v %.5f %.5f %.5f" % (x * 0.01, y * 0.01, z))
    for g in order:
        x, y = g % side, g // side
        out.append("vt %.6f %.6f" % (x / (side - 1), y / (side - 1)))
    faces = []
    for y in range(side - 1):
        for x in range(side - 1):
            a, b = y * side + x, y * side + x + 1
            c, d = b + side, a + side
            faces.append((a, b, c))
            faces.append((a, c, d))
    if shuffle_faces:
        random.shuffle(faces)
    out.append("usemtl skin")
    for f in faces:
        out.append("f " + " ".join("%d/%d" % (where[v], where[v]) for v in f))
    with open(path, "w") as fh:
        fh.write("\n".join(out) + "\n")
with open(work + "/bench.mtl", "w") as fh:
    fh.write("newmtl skin\nKd 0.8 0.6 0.5\n")
plain = list(range(n))
write(work + "/neutral.obj", 0.0, plain, False)
random.seed(5)
for s in range(shapes):
    write("%s/shape%02d.obj" % (work, s), 0.02 * (s + 1), plain, False)
    order = plain[:]
    random.shuffle(order)
    write("%s/shuffled/shape%02d.obj" % (work, s), 0.02 * (s + 1), order, True)
PY

cd "$work"
size=$(du -cm neutral.obj shape*.obj | tail -1 | cut -f1)
echo "grid ${side}x${side}, $shapes shapes, ${size} MB of OBJ per set"

# The files just written are flushed first, so that their write-back does
# not run during the timings. Each command runs three times; the fastest
# time and the largest peak memory are kept.
sync
measure() {
    best=""; most=0
    for round in 1 2 3; do
        /usr/bin/time -f "%e %M" -o "$work/time.out" "$@" >/dev/null 2>"$work/run.err" || {
            cat "$work/run.err"; exit 1; }
        read t m < "$work/time.out"
        if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
        [ "$m" -gt "$most" ] && most=$m
    done
    echo "$best $most"
}

set -- $(measure wc -l neutral.obj shape*.obj)
wc_time=$1
set -- $(measure "$build/morlox" plain.mdl face neutral.obj shape*.obj)
plain_time=$1; plain_mem=$2
set -- $(measure "$build/morlox" -by_tex bytex.mdl face neutral.obj shuffled/shape*.obj)
tex_time=$1; tex_mem=$2
cmp -s plain.mdl bytex.mdl && same=yes || same=no

awk -v w="$wc_time" -v p="$plain_time" -v pm="$plain_mem" -v t="$tex_time" -v tm="$tex_mem" \
    -v same="$same" 'BEGIN {
    if (w <= 0) w = 0.01
    printf "wc -l:         %6.2f s\n", w
    printf "morlox:        %6.2f s  %6.1f MiB  %5.1f x wc -l\n", p, pm / 1024, p / w
    printf "morlox -by_tex:%6.2f s  %6.1f MiB  %5.1f x the plain run (same model: %s)\n", t, tm / 1024, t / (p > 0 ? p : 0.01), same
}'
