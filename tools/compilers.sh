#!/usr/bin/env bash
# The package built as users with their own compiler settings build it,
# each build's values compared with those of the default build, bit for
# bit.  Each build reads its settings from a private Makevars file
# (R_MAKEVARS_USER, as ~/.R/Makevars would give them) and installs into a
# scratch library; the builds run side by side, without documentation,
# byte-compiling or the test load:
#
#   clang         clang -O2
#   gcc-native    gcc -O3 -march=native
#   gcc-O0        gcc -O0
#   clang-fast    clang -O2 -ffp-contract=fast, which fuses products and
#                 sums whatever the sources say: it must match all the same,
#                 or warn at load with the kernels that disagree set aside
#
# The first three must load without a warning or a kernel set aside, hold
# no fused multiply-add (with -march=native every object may use them, so
# this checks that no source computes outside fp_strict.h's rule), and
# give the default build's values (tools/compilers_fixture.R) on every
# kernel and thread count.  The default build is the package installed in
# LIB (.lib unless given).  Installs clang and its OpenMP runtime from
# Debian's packages when they are missing.
#
#   bash tools/compilers.sh [LIB]
#
# Prints a line per build and "compilers: N passed, M failed".
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
LIB=$(cd "${1:-$ROOT/.lib}" && pwd)
export R_LIBS="$LIB${R_LIBS:+:$R_LIBS}"
. "$ROOT/tools/apt-need.sh"
apt_need clang:clang libomp-dev:'/usr/lib/llvm-*/lib/libomp.so' ||
  { echo "compilers: 0 passed, 1 failed"; exit 1; }
if [ ! -f "$LIB/nimbrel2/DESCRIPTION" ]; then
  echo "no nimbrel2 in $LIB: install it first (make install)"
  echo "compilers: 0 passed, 1 failed"
  exit 1
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
R CMD build --no-build-vignettes --no-manual "$ROOT" > build.log 2>&1 ||
  { cat build.log; echo "compilers: 0 passed, 1 failed"; exit 1; }
tarball=$(ls nimbrel2_*.tar.gz)

# A build's Makevars: the C and C++ compilers and their flags.
makevars() {
  local cc=$1 cxx=$2 flags=$3
  printf '%s\n' "CC = $cc" "CFLAGS = $flags" "CXX = $cxx" "CXXFLAGS = $flags" \
    "CXX17 = $cxx" "CXX17FLAGS = $flags"
}
makevars clang clang++ "-O2" > clang.mk
makevars gcc g++ "-O3 -march=native" > gcc-native.mk
makevars gcc g++ "-O0" > gcc-O0.mk
makevars clang clang++ "-O2 -ffp-contract=fast" > clang-fast.mk
builds="clang gcc-native gcc-O0 clang-fast"

for b in $builds; do
  mkdir -p "lib-$b"
  R_MAKEVARS_USER="$WORK/$b.mk" R CMD INSTALL --no-docs --no-html --no-byte-compile \
    --no-test-load --library="lib-$b" "$tarball" > "$b.log" 2>&1 &
done
wait

Rscript "$ROOT/tools/compilers_fixture.R" "$LIB" default.rds > default.out 2>&1 ||
  { cat default.out; echo "compilers: 0 passed, 1 failed"; exit 1; }
passed=0
failed=0
for b in $builds; do
  if [ ! -f "lib-$b/nimbrel2/libs/nimbrel2.so" ]; then
    tail -n 30 "$b.log"
    echo "$b: did not build"
    failed=$((failed + 1))
    continue
  fi
  fused=$(objdump -d --no-show-raw-insn "lib-$b/nimbrel2/libs/nimbrel2.so" | grep -cE 'vf(n)?m(add|sub)')
  if ! Rscript "$ROOT/tools/compilers_fixture.R" "lib-$b" "$b.rds" > "$b.out" 2>&1; then
    cat "$b.out"
    echo "$b: the values could not be made"
    failed=$((failed + 1))
    continue
  fi
  rule=exact
  [ "$b" = clang-fast ] && rule=fused
  if verdict=$(Rscript "$ROOT/tools/compilers_fixture.R" --compare default.rds "$b.rds" \
    "$fused" "$rule" 2>&1); then
    echo "$b: passed: $verdict"
    passed=$((passed + 1))
  else
    echo "$b: failed: $verdict"
    failed=$((failed + 1))
  fi
done
echo "compilers: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
