#!/usr/bin/env bash
# Fuzzes every function of the noise core that takes doubles (_fastFloor,
# the arctangents, and all evaluators and orientations of both variants)
# with libFuzzer, under AddressSanitizer and UndefinedBehaviorSanitizer,
# each evaluator also through its batch function with every kernel the
# processor runs and with the avx512 kernels emulated over SIMDe
# (installed when missing); see
# fuzz/fuzz_noise.cpp for what each input is checked for.
#
#   bash tools/fuzz.sh [SECONDS]
#
# spends about SECONDS of wall time fuzzing (default 180, the short run of
# tools/test.sh), spread over the ten targets and the available cores,
# then prints the executions and corpus size of each target and
# "fuzz: N passed, M failed", counting targets.  The target "angles" fuzzes
# the arctangents, per point and through every kernel.  The corpus lives in a
# scratch folder unless FUZZ_DIR names one to keep and grow, e.g. the
# longer run (an hour, corpus kept in the gitignored fuzz/corpus):
#
#   FUZZ_DIR=fuzz/corpus bash tools/fuzz.sh 3600
#
# A failing input is printed in hex.  With FUZZ_DIR set it also stays there
# as crash-<target>-..., next to the targets built in FUZZ_DIR/bin; replay
# it with FUZZ_DIR/bin/fuzz_<target> FILE.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_TOTAL=${1:-180}
. "$ROOT/tools/apt-need.sh"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Sets CXX and CC to the newest clang++ (clang++-N, then plain clang++) on
# the PATH that links a libFuzzer target, and its C compiler.
find_clang() {
  local cxx
  for cxx in $(compgen -c | grep -E '^clang\+\+(-[0-9]+)?$' | sort -u | sort -t- -k2,2nr); do
    command -v "${cxx/clang++/clang}" > /dev/null || continue
    if echo 'extern "C" int LLVMFuzzerTestOneInput(const char *, unsigned long) { return 0; }' |
      "$cxx" -x c++ -fsanitize=fuzzer - -o "$WORK/probe" > /dev/null 2>&1; then
      CXX=$cxx
      CC=${cxx/clang++/clang}
      return 0
    fi
  done
  return 1
}
# Debian's default clang and its runtime only when no clang on the PATH
# has libFuzzer.
find_clang || {
  apt_need clang:clang++ \
    libclang-rt-dev:/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a && find_clang
} || { echo "fuzz: no clang++ with libFuzzer"; echo "fuzz: 0 passed, 1 failed"; exit 1; }
echo "fuzz: building with $CXX"
X86=$("$CXX" -dumpmachine | grep '^x86_64')
if [ -n "$X86" ]; then
  apt_need libsimde-dev:/usr/include/simde/x86/avx512.h || { echo "fuzz: 0 passed, 1 failed"; exit 1; }
fi
DIR=${FUZZ_DIR:-$WORK/corpus}
mkdir -p "$DIR"
DIR=$(cd "$DIR" && pwd)
BIN=${FUZZ_DIR:+$DIR/bin}
BIN=${BIN:-$WORK/bin}

SAN="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
TARGETS="floor angles fast2 fast3 fast4 smooth2 smooth3 smooth4 smooth_continuous3 smooth_continuous4"

build() {
  set -e
  mkdir -p "$BIN"
  cd "$BIN"
  # The core as tools/core.mk builds it, instrumented, with the batch
  # engine, which the core's fields call into and the targets compare with
  # the per-point functions; on x86-64 also the avx512 kernels emulated
  # over SIMDe, at -O2, since SIMDe's portable intrinsics at -O1 would take
  # most of the time.  Built afresh each time, as FUZZ_DIR may hold objects
  # of another compiler.
  make -B -s -f "$ROOT/tools/core.mk" BUILD=fuzzed CC="$CC" CXX="$CXX" \
    FLAGS="-O1 -g $SAN -fsanitize=fuzzer-no-link" \
    EMULATED_FLAGS="-O2 -g $SAN -fsanitize=fuzzer-no-link" fuzzed/core.a
  emulated=
  [ -z "$X86" ] || emulated=-DFUZZ_EMULATED_AVX512
  # The C sources again with gcc -O2, the plain build, whose global
  # symbols become plain_<name>; its calls into the batch engine stay
  # with the instrumented one.
  make -B -s -f "$ROOT/tools/core.mk" BUILD=plain CC=gcc FLAGS=-O2 plain/core_c.a
  nm -g --defined-only plain/core_c.a | awk 'NF == 3 { print $3, "plain_" $3 }' | sort -u > plain.syms
  objcopy --redefine-syms=plain.syms plain/core_c.a plain.a
  # One target per core at a time.
  printf '%s\n' $TARGETS | xargs -P "$(nproc)" -I{} \
    "$CXX" -std=c++17 -O1 -g -ffp-contract=off $SAN -fsanitize=fuzzer $emulated \
      -DFUZZ_TARGET="\"{}\"" -I"$ROOT/src/noise" -I"$ROOT/fuzz" \
      "$ROOT/fuzz/fuzz_noise.cpp" plain.a fuzzed/core.a -o "fuzz_{}"
  "$CXX" -std=c++17 -O1 -I"$ROOT/src/noise" -I"$ROOT/fuzz" "$ROOT/fuzz/seeds.cpp" -o make_seeds
  ./make_seeds seeds > /dev/null
}
# Not run as a condition: there bash would ignore the set -e inside.
(build) > "$WORK/build.log" 2>&1
if [ $? -ne 0 ]; then
  cat "$WORK/build.log"
  echo "fuzz: 0 passed, 1 failed"
  exit 1
fi

# Up to one target per core at a time, each for an equal share of the time.
set -- $TARGETS
cores=$(nproc)
batches=$(( ($# + cores - 1) / cores ))
per_target=$(( SECONDS_TOTAL / batches ))
[ "$per_target" -ge 5 ] || per_target=5

run_target() {
  local t=$1 max_len
  # Evaluator inputs are a selector byte and the coordinates; floor inputs
  # may hold several doubles.
  case $t in
    floor | angles) max_len=64 ;;
    *) max_len=$(( 1 + 8 * ${t: -1} )) ;;
  esac
  mkdir -p "$DIR/$t"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$BIN/fuzz_$t" -max_total_time="$per_target" -max_len="$max_len" -timeout=30 \
      -dict="$BIN/seeds/doubles.dict" -print_final_stats=1 \
      -artifact_prefix="$DIR/crash-$t-" "$DIR/$t" "$BIN/seeds/$t" > "$WORK/$t.log" 2>&1
  echo $? > "$WORK/$t.status"
}

running=0
for t in $TARGETS; do
  if [ "$running" -ge "$cores" ]; then wait -n; running=$((running - 1)); fi
  run_target "$t" &
  running=$((running + 1))
done
wait

passed=0
failed=0
for t in $TARGETS; do
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$WORK/$t.log")
  corpus=$(grep -oE 'corp: [0-9]+' "$WORK/$t.log" | tail -1 | cut -d' ' -f2)
  if [ "$(cat "$WORK/$t.status")" -eq 0 ]; then
    passed=$((passed + 1))
    echo "fuzz_$t: ${execs:-?} executions in ${per_target}s, corpus ${corpus:-?} inputs"
  else
    failed=$((failed + 1))
    echo "fuzz_$t: FAILED"
    grep -v -E '^#[0-9]+|^INFO|^stat::' "$WORK/$t.log" | tail -40
    for a in "$DIR"/crash-"$t"-* "$DIR"/timeout-"$t"-* "$DIR"/slow-unit-"$t"-*; do
      [ -f "$a" ] && { echo "input $a:"; od -A d -t x1 "$a"; }
    done
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
