#!/bin/sh
# Runs morlox on the example face: the neutral mesh and its blend shapes
# become <build>/face.mdl and <build>/face.dof.
#   examples/run.sh [<build directory>]
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
cd "$here"
"$build/morlox" "$build/face.mdl" face neutral.obj \
    smile.obj jaw_open.obj blink_left.obj blink_right.obj brows_up.obj
