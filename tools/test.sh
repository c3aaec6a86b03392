#!/usr/bin/env bash
# Runs every test suite and ends with "N passed, M failed", summing them:
# testthat (with noise_explorer() driven in headless Chromium), the
# sources' layout and lints, the seamless grids under a shifted C library
# sine and cosine
# (tools/libm_shim.sh), the native tests, the C interface from a client
# package, the package as other compilers and flags build it
# (tools/compilers.sh), R CMD check --as-cran, the documentation site built
# with no network and checked in headless Chromium, the
# sanitizer run, valgrind, a short fuzz run (tools/fuzz.sh documents the
# longer one) and the native tests under QEMU as other processors.
# Installs what is missing first. Each suite prints a line
# "<suite>: N passed, M failed"; a suite that fails without one counts as
# one failure. The screenshots the browser tests take go to screenshots/.
set -u
cd "$(dirname "$0")/.."
ROOT=$(pwd)
LIB="$ROOT/.lib"
export R_LIBS="$LIB${R_LIBS:+:$R_LIBS}"
export NIMBREL2_SCREENSHOTS="$ROOT/screenshots"
# Every build (the package's, the sanitizer's, R CMD check's, the
# dependencies') compiles on all the cores.
export MAKEFLAGS="${MAKEFLAGS:--j$(nproc 2>/dev/null || echo 2)}"

Rscript tools/deps.R "$LIB" cpp11 testthat || { echo "0 passed, 1 failed"; exit 1; }
bash tools/test-deps.sh "$LIB" || { echo "0 passed, 1 failed"; exit 1; }
bash tools/install.sh "$LIB" > "$LIB/install.log" 2>&1 || {
  cat "$LIB/install.log"; echo "0 passed, 1 failed"; exit 1; }

total_pass=0
total_fail=0
run_suite() {
  local name=$1; shift
  echo "== $name"
  local out status start=$SECONDS
  out=$("$@" 2>&1)
  status=$?
  echo "$out"
  echo "-- $name: $((SECONDS - start)) s"
  local counts
  counts=$(echo "$out" | grep -E '^[A-Za-z -]+: [0-9]+ passed, [0-9]+ failed$' |
    sed -E 's/.*: ([0-9]+) passed, ([0-9]+) failed$/\1 \2/')
  local p=0 f=0 a b
  while read -r a b; do
    [ -n "$a" ] || continue
    p=$((p + a)); f=$((f + b))
  done <<< "$counts"
  if [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
  total_pass=$((total_pass + p))
  total_fail=$((total_fail + f))
}

run_suite testthat Rscript tools/testthat.R
# The sources' layout and lints (.clang-format, .lintr).
run_suite style bash tools/style.sh
run_suite "libm shim" bash tools/libm_shim.sh
run_suite native bash tools/native.sh "$LIB"
# The C interface from a client package built against the header.
run_suite client bash tools/client.sh
# The package built with clang, gcc -O3 -march=native, gcc -O0 and clang
# -ffp-contract=fast, each build's values against the default build's.
run_suite compilers bash tools/compilers.sh "$LIB"
run_suite "R CMD check" bash -c 'bash tools/check.sh && echo "R CMD check: 1 passed, 0 failed"'
# The pkgdown site, built into docs/ with no network but the loopback
# (tools/offline.sh), each page opened in headless Chromium, and its search
# tried from disk (tools/site-check.R).
run_suite site bash -c '
  bash tools/offline.sh bash tools/site.sh --no-install docs > "$1/site.log" 2>&1 ||
    { cat "$1/site.log"; exit 1; }
  Rscript tools/site-check.R docs "$NIMBREL2_SCREENSHOTS"' _ "$LIB"
# Hardening: sanitizers, valgrind and a short fuzz run; each installs the
# tools it needs from Debian's packages when they are missing.
run_suite sanitizer bash tools/sanitize.sh
run_suite valgrind bash tools/valgrind.sh
run_suite fuzz bash tools/fuzz.sh 180
# The native tests as older x86-64 processors and arm64 run them, in QEMU.
run_suite qemu bash tools/qemu.sh

echo "$total_pass passed, $total_fail failed"
[ "$total_fail" -eq 0 ]
