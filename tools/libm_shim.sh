#!/usr/bin/env bash
# The seamless grids, surface normals and noise on the sphere take nothing
# from the C library's sine, cosine and arctangents: with a shim preloaded
# into R that moves every result of sin, cos, sincos, sinpi, cospi, atan and
# atan2 one ulp (tools/libm_shim.c), R's own sin(), cos(), sinpi(), cospi(),
# atan() and atan2() change, and noise_tileable(), noise_loop(),
# surface_normals(), noise_sphere(), sphere_gradient() and noise_rast(sphere
# = TRUE) give identical results.
#
#   bash tools/libm_shim.sh
#
# Uses the nimbrel2 installed in a library on R_LIBS.  Prints "libm shim:
# N passed, M failed".
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

if ! gcc -shared -fPIC -O2 -Wall -o "$WORK/libm_shim.so" "$ROOT/tools/libm_shim.c" -ldl -lm ||
   ! Rscript "$ROOT/tools/libm_shim.R" values "$WORK/plain.rds" ||
   ! LD_PRELOAD="$WORK/libm_shim.so" Rscript "$ROOT/tools/libm_shim.R" values "$WORK/shifted.rds"; then
  echo "libm shim: 0 passed, 1 failed"
  exit 1
fi
Rscript "$ROOT/tools/libm_shim.R" compare "$WORK/plain.rds" "$WORK/shifted.rds"
