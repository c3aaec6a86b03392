#!/usr/bin/env bash
# Builds nimbrel2 and the native tests with gcc's AddressSanitizer and
# UndefinedBehaviorSanitizer (float-cast-overflow added, which gcc's
# "undefined" leaves out; nothing recovers, so the first report stops the
# run), then runs the whole testthat suite and the native tests under them.
#
#   bash tools/sanitize.sh
#
# The flags go in a private Makevars used for this build only, and the
# package goes into a scratch library.  R itself is not instrumented: the
# sanitizer runtime is preloaded into it, with leak detection off, since R
# leaves its own memory to the operating system at exit, and with a
# smaller quarantine of freed blocks, so that the lifecycle test's bound on
# resident memory measures our tables rather than the quarantine filling.
# The native tests run with leak detection on.  Both suites run the batch
# engine with every kernel the processor has, each selected in turn
# (testthat's test-engine.R through noise_simd(), the native tests through
# nimbrel_simd_select()), and the native tests also run the avx512 kernels
# emulated over SIMDe where the processor lacks AVX-512; they check
# NIMBREL_TEST_POINTS random points per function and kernel, 100000 here
# (the instrumented build is several times slower).  Prints "sanitizer
# testthat: N passed, M failed" and "sanitizer native: N passed, M
# failed"; any sanitizer report is a failure.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
. "$ROOT/tools/apt-need.sh"
apt_need libsimde-dev:/usr/include/simde/x86/avx512.h || {
  echo "sanitizer native: 0 passed, 1 failed"; exit 1; }
export R_LIBS="$ROOT/.lib${R_LIBS:+:$R_LIBS}"
SAN="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
REPORT='ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer'

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
LIB="$WORK/lib"
mkdir -p "$LIB"

failed_build() {
  cat "$1"
  echo "sanitizer $2: 0 passed, 1 failed"
}

# report SUITE LOG STATUS: prints the suite's log with its count line renamed
# and returns non-zero when the suite failed, printed a sanitizer report, or
# died without a count line.
report() {
  sed "s/^$1: /sanitizer $1: /" "$2"
  if grep -qE "$REPORT" "$2" || { [ "$3" -ne 0 ] && ! grep -q "^$1: " "$2"; }; then
    echo "sanitizer $1: 0 passed, 1 failed"
    return 1
  fi
  return "$3"
}

# R package: built from the tarball, as tools/install.sh does, with the
# sanitizer flags on every compile and link.
cat > "$WORK/Makevars" <<EOF
CC = gcc $SAN
CXX = g++ -std=gnu++17 $SAN
CXX11 = g++ $SAN
CXX14 = g++ $SAN
CXX17 = g++ $SAN
CFLAGS = -g -O1
CXXFLAGS = -g -O1
CXX11FLAGS = -g -O1
CXX14FLAGS = -g -O1
CXX17FLAGS = -g -O1
EOF
# Native tests of the C core, leak detection on: built and run alongside
# the package's build and tests, their report printed after those.
run_native() {
  if make -s -C tests/native CC=gcc CXX=g++ BUILD=build/asan FLAGS="-O1 -g $SAN" \
       build/asan/native_tests > "$WORK/native-build.log" 2>&1; then
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 NIMBREL_TEST_POINTS=100000 \
      tests/native/build/asan/native_tests > "$WORK/native.log" 2>&1
    report native "$WORK/native.log" $?
  else
    failed_build "$WORK/native-build.log" native
    return 1
  fi
}
run_native > "$WORK/native.out" 2>&1 &
native_pid=$!

testthat_status=1
if (Rscript tools/deps.R "$ROOT/.lib" cpp11 testthat &&
    cd "$WORK" && R CMD build --no-build-vignettes --no-manual "$ROOT" &&
    R_MAKEVARS_USER="$WORK/Makevars" R CMD INSTALL --no-test-load --library="$LIB" \
      nimbrel2_*.tar.gz) > "$WORK/install.log" 2>&1; then
  LD_PRELOAD=$(gcc -print-file-name=libasan.so) \
  ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=32 UBSAN_OPTIONS=print_stacktrace=1 R_LIBS="$LIB:$R_LIBS" \
    Rscript tools/testthat.R > "$WORK/testthat.log" 2>&1
  report testthat "$WORK/testthat.log" $?
  testthat_status=$?
else
  failed_build "$WORK/install.log" testthat
fi

wait "$native_pid"
native_status=$?
cat "$WORK/native.out"

[ "$testthat_status" -eq 0 ] && [ "$native_status" -eq 0 ]
