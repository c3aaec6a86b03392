#!/usr/bin/env bash
# The native tests as other processors run them, under QEMU's user-mode
# emulation, from the plain -O2 build (tests/native/Makefile):
#
#   - an x86-64 processor without AVX (Nehalem), where the batch engine
#     must pick the scalar kernels, and one with AVX2 and no AVX-512
#     (Haswell), where it must pick avx2: the dispatch as older processors
#     see it, giving the same bits;
#   - arm64, cross-built with aarch64-linux-gnu-gcc: only the portable
#     kernels exist there, and fused multiply-add is in its baseline, so
#     its objects must hold none of those instructions (the no-contraction
#     pragma of fp_strict.h keeps them out) while the tests' fixed values
#     still come out bit for bit.
#
#   bash tools/qemu.sh
#
# Emulation is slow, so each function gets NIMBREL_TEST_POINTS random
# points (default 20000) rather than the native run's millions.  Installs
# QEMU and the cross compilers from Debian's packages when they are
# missing.  Prints "qemu Nehalem native: ...", "qemu Haswell native: ...",
# "qemu arm native: ..." and "arm fused multiply-add check: ..." lines.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
NATIVE="$ROOT/tests/native"
export NIMBREL_TEST_POINTS=${NIMBREL_TEST_POINTS:-20000}
. "$ROOT/tools/apt-need.sh"
apt_need qemu-user:qemu-x86_64 qemu-user:qemu-aarch64 libsimde-dev:/usr/include/simde/x86/avx512.h \
  gcc-aarch64-linux-gnu:aarch64-linux-gnu-gcc g++-aarch64-linux-gnu:aarch64-linux-gnu-g++ \
  binutils-aarch64-linux-gnu:aarch64-linux-gnu-objdump \
  'libc6-dev-arm64-cross:/usr/aarch64-linux-gnu/include/stdio.h' || {
  echo "qemu: 0 passed, 1 failed"; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
status=0

# run NAME KERNEL COMMAND...: runs the native tests with COMMAND, "auto"
# required to pick KERNEL, and prints their count line as "NAME native: ".
run() {
  local name=$1 kernel=$2 code
  shift 2
  NIMBREL_EXPECT_KERNEL=$kernel "$@" > "$WORK/$name.log" 2>&1
  code=$?
  sed "s/^native: /$name native: /" "$WORK/$name.log"
  [ "$code" -eq 0 ] && return 0
  status=1
  # A run that stopped without counting its failure, as a crash would.
  grep -qE '^native: [0-9]+ passed, [1-9][0-9]* failed$' "$WORK/$name.log" ||
    echo "$name native: 0 passed, 1 failed"
}

# build NAME MAKE-ARGS...: builds tests/native's native_tests, printing the
# compiler's output and a failure line when the build fails.
build() {
  local name=$1
  shift
  make -s -C "$NATIVE" "$@" > "$WORK/$name-build.log" 2>&1 && return 0
  cat "$WORK/$name-build.log"
  echo "$name native: 0 passed, 1 failed"
  status=1
  return 1
}

# The x86-64 runs, alongside the arm64 build and run below; their report
# is printed first.
run_x86() {
  if gcc -dumpmachine | grep -q '^x86_64'; then
    if build qemu build/plain/native_tests; then
      run "qemu Nehalem" scalar qemu-x86_64 -cpu Nehalem "$NATIVE/build/plain/native_tests"
      # QEMU's translator lacks a few of Haswell's system features (pcid,
      # x2apic, tsc-deadline, hle, invpcid, rtm) and warns about each; none
      # is an instruction the noise uses, so they are turned off.  AVX2 and
      # FMA stay, and __builtin_cpu_supports sees them.
      run "qemu Haswell" avx2 qemu-x86_64 -cpu Haswell,-pcid,-x2apic,-tsc-deadline,-hle,-invpcid,-rtm \
        "$NATIVE/build/plain/native_tests"
    fi
  else
    echo "qemu: the x86-64 runs need an x86-64 build machine"
  fi
  return "$status"
}
run_x86 > "$WORK/x86.out" 2>&1 &
x86_pid=$!

ARM=(CC=aarch64-linux-gnu-gcc CXX=aarch64-linux-gnu-g++ BUILD=build/arm64)
run_arm() {
  if build "qemu arm" "${ARM[@]}" build/arm64/native_tests; then
    # The core's objects, as tools/core.mk names them.
    objects=$(make -s --no-print-directory -C "$NATIVE" "${ARM[@]}" print-CORE_OBJS)
    asm=$(cd "$NATIVE" && aarch64-linux-gnu-objdump -d --no-show-raw-insn $objects)
    fused=$(grep -cE '\s(fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)\s' <<< "$asm")
    # A disassembly without floating-point products would pass vacuously.
    products=$(grep -cE '\sfmul\s' <<< "$asm")
    echo "arm objects: $fused fused multiply-adds, $products floating-point multiplications"
    if [ "$fused" -eq 0 ] && [ "$products" -gt 0 ]; then
      echo "arm fused multiply-add check: 1 passed, 0 failed"
    else
      grep -E '\s(fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)\s' <<< "$asm" | head -20
      echo "arm fused multiply-add check: 0 passed, 1 failed"
      status=1
    fi
    run "qemu arm" scalar qemu-aarch64 -L /usr/aarch64-linux-gnu "$NATIVE/build/arm64/native_tests"
  fi
}
run_arm > "$WORK/arm.out" 2>&1

wait "$x86_pid" || status=1
cat "$WORK/x86.out" "$WORK/arm.out"

exit "$status"
