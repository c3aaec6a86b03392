#!/usr/bin/env bash
# Runs the benchmarks and writes bench/RESULTS.md.  Not part of CI; takes
# twenty minutes and needs about 9 GB of memory (the raster comparison
# makes a 20000 x 15000 grid in memory).
#
# Installs what the benchmarks need into the project-local library .lib
# (bench and ambient from CRAN, and nimbrel2 built from this tree), runs the
# R scripts under bench/ and the native benchmark of the C core
# (bench/native, `make run`, compiled with R's own C flags), and assembles
# the figures with bench/report.R.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
LIB="$ROOT/.lib"
export R_LIBS="$LIB${R_LIBS:+:$R_LIBS}"

# One package per call: checking for bench first would load an older rlang
# than the one ambient installs, and the check after installing would fail.
for pkg in cpp11 ambient bench; do
  Rscript tools/deps.R "$LIB" "$pkg"
done
# The thread and interrupt benchmarks start processes through callr and
# processx.
. tools/apt-need.sh
apt_need r-cran-callr:/usr/lib/R/site-library/callr
bash tools/install.sh "$LIB" > "$LIB/bench-install.log" 2>&1 || {
  cat "$LIB/bench-install.log"; exit 1; }

OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

echo "== native benchmark"
FLAGS="$(R CMD config CFLAGS) $(R CMD config CPICFLAGS)"
make -s -C bench/native clean
make -s -C bench/native run FLAGS="$FLAGS" | tee "$OUT/native.md"

for script in per_point gradient fractal threads interrupts latency fields memory spaces; do
  echo "== $script"
  Rscript "bench/$script.R" "$OUT"
done

# Rasters written by terra (from Debian's packages, as tools/test-deps.sh
# installs them): some minutes and 10 GB of disk in the temporary folder.
if Rscript -e 'quit(status = !requireNamespace("terra", quietly = TRUE))'; then
  echo "== rast"
  Rscript bench/rast.R "$OUT"
  echo "== sphere"
  Rscript bench/sphere.R "$OUT"
fi

Rscript bench/report.R "$OUT" bench/RESULTS.md
echo "Wrote bench/RESULTS.md"
