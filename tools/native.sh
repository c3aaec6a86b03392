#!/usr/bin/env bash
# The native tests of the noise core: tests/native's "make check" (the
# plain -O2 build and the -O2 -mfma one), with SIMDe installed first so
# that the avx512 kernels also run, emulated, where the processor lacks
# AVX-512.  Given the library the package is installed in, also checks
# that the package's shared library, built with R's flags, holds no fused
# multiply-add: the kernels are compiled for targets that include FMA, so
# only the no-contraction pragma keeps products and sums apart there.
# (tools/compilers.sh checks a -march=native build too, in which every
# object, the binding's included, may use the instruction.)
# First checks that src/Makevars and tools/core.mk, from which the tests
# build the core, name the same sources (tools/core_sources.sh).
#
#   bash tools/native.sh [LIB]
#
# Prints "core sources: N passed, M failed", the tests' "native: N passed,
# M failed" lines and, with LIB, "shared library: N passed, M failed".
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/tools/apt-need.sh"
apt_need libsimde-dev:/usr/include/simde/x86/avx512.h || { echo "native: 0 passed, 1 failed"; exit 1; }

bash "$ROOT/tools/core_sources.sh"
status=$?
make -s -j"$(nproc)" -C "$ROOT/tests/native" check || status=1

if [ $# -gt 0 ]; then
  so="$1/nimbrel2/libs/nimbrel2.so"
  if [ "$(uname -m)" != x86_64 ]; then
    echo "shared library: checked for fused multiply-adds on x86-64 only"
  elif [ ! -f "$so" ]; then
    echo "no $so: is the package installed there?"
    echo "shared library: 0 passed, 1 failed"
    status=1
  else
    asm=$(objdump -d --no-show-raw-insn "$so")
    fused=$(grep -cE 'vf(n)?m(add|sub)' <<< "$asm")
    # Without the kernels' 256- and 512-bit instructions there would be
    # nothing for the check to find.
    ymm=$(grep -c '%ymm' <<< "$asm")
    zmm=$(grep -c '%zmm' <<< "$asm")
    echo "nimbrel2.so: $fused fused multiply-adds; $ymm instructions on ymm, $zmm on zmm registers"
    if [ "$fused" -eq 0 ] && [ "$ymm" -gt 0 ] && [ "$zmm" -gt 0 ]; then
      echo "shared library: 1 passed, 0 failed"
    else
      echo "shared library: 0 passed, 1 failed"
      status=1
    fi
  fi
fi
exit "$status"
