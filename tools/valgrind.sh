#!/usr/bin/env bash
# valgrind memcheck on the native tests, on tools/valgrind_routines.R,
# which calls every registered routine of the installed package, error
# paths included, and exits with spaces still open, and on
# tools/valgrind_client.R, which calls every function of the C interface
# through the client package of tests/client.
#
#   bash tools/valgrind.sh
#
# Fails on any invalid read or write, use of an uninitialised value or bad
# free, in the native tests and in R.  Leaks: the native tests must free
# every block.  In R, whose own memory stays allocated at exit, a block
# still allocated at exit counts against us when the first frame of ours
# or of R's library on its allocation stack is ours: every space, the
# closed, the collected and those open at exit, must be freed by then.
# The OpenMP runtime's frames count as R's: its threads and their memory
# stay until the process ends.
#
# valgrind reports no AVX-512 to the processor checks, so both runs
# exercise the scalar and avx2 kernels (the native tests also the avx512
# ones, emulated over SIMDe); the native tests check NIMBREL_TEST_POINTS
# random points per function and kernel, 5000 here, as valgrind runs
# them some fifty times slower.
# Prints "valgrind native: ...", "valgrind routines: ..." and "valgrind
# client: ..." lines.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
export R_LIBS="$ROOT/.lib${R_LIBS:+:$R_LIBS}"
. "$ROOT/tools/apt-need.sh"
apt_need valgrind:valgrind libsimde-dev:/usr/include/simde/x86/avx512.h ||
  { echo "valgrind: 0 passed, 1 failed"; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
VALGRIND="valgrind --error-exitcode=42 --track-origins=yes --num-callers=40"
status=0

# Prints the suite's own line, and a failure line of its own when valgrind
# found errors (exit code 42, or blocks of ours left) or the run failed
# without counting the failure.
report() {
  local name=$1 log=$2 code=$3 found=$4
  sed 's/^native: /valgrind native: /' "$log"
  if [ "$code" -eq 42 ] || [ "$found" -ne 0 ] ||
     { [ "$code" -ne 0 ] && ! grep -qE ': [0-9]+ passed, [1-9][0-9]* failed$' "$log"; }; then
    echo "valgrind $name: 0 passed, 1 failed"
  fi
  if [ "$code" -ne 0 ] || [ "$found" -ne 0 ]; then status=1; fi
}

# Native tests: the plain build, every block freed; run alongside the
# routines' run below, their report printed after it.
run_native() {
  if make -s -C tests/native build/plain/native_tests > "$WORK/build.log" 2>&1; then
    NIMBREL_TEST_POINTS=5000 $VALGRIND --leak-check=full --show-leak-kinds=all \
      --errors-for-leak-kinds=all --log-file="$WORK/native.vg" tests/native/build/plain/native_tests \
      > "$WORK/native.log" 2>&1
    local code=$?
    [ "$code" -ne 42 ] || grep -v '^==[0-9]*== *$' "$WORK/native.vg" | head -80
    report native "$WORK/native.log" "$code" 0
  else
    cat "$WORK/build.log"
    echo "valgrind native: 0 passed, 1 failed"
    status=1
  fi
  return "$status"
}
run_native > "$WORK/native.out" 2>&1 &
native_pid=$!

# The routines, in the package as tools/install.sh installs it, and the C
# interface through the client package of tests/client, built from a copy.
LIB="$WORK/lib"
mkdir -p "$LIB"
cp -r "$ROOT/tests/client" "$WORK/client"

# Leak records whose allocation stack reaches our sources before R's or
# the OpenMP runtime's.
ours=$(cd "$ROOT/src" && ls init.cpp binding/*.cpp noise/*.c noise/*.cpp noise/batch/*.cpp \
  2>/dev/null | xargs -n1 basename | sed 's/\./\\./' | paste -sd'|')
ours="\\(($ours):[0-9]+\\)"

# run_r NAME SCRIPT: SCRIPT in R under valgrind, reported as "valgrind NAME".
run_r() {
  local name=$1 script=$2 vg="$WORK/$1.vg" log="$WORK/$1.log"
  (cd "$WORK" && R_LIBS="$LIB:$R_LIBS" R -d "$VALGRIND --leak-check=full \
      --show-leak-kinds=all --errors-for-leak-kinds=none --log-file=$vg" \
      --vanilla --slave -f "$script") > "$log" 2>&1
  local code=$?
  awk -v ours="$ours" '
    / in loss record / { record = $0; open = 1; decided = 0; mine = 0; next }
    open && /^==[0-9]+== *$/ { if (mine) print record "\n"; open = 0; next }
    open {
      record = record "\n" $0
      if (!decided && /libR\.so|libgomp\.so/) decided = 1
      if (!decided && $0 ~ ours) { decided = 1; mine = 1 }
    }' "$vg" > "$WORK/$name.ours"
  local found=0
  if [ -s "$WORK/$name.ours" ]; then
    echo "blocks of ours still allocated when R exited:"
    head -120 "$WORK/$name.ours"
    found=1
  fi
  [ "$code" -ne 42 ] || sed '/ in loss record /,$d' "$vg" | head -150
  [ "$code" -eq 0 ] || [ "$code" -eq 42 ] || cat "$log"
  report "$name" "$log" "$code" "$found"
}

if bash tools/install.sh "$LIB" > "$WORK/install.log" 2>&1 &&
   R_LIBS="$LIB:$R_LIBS" R CMD INSTALL --library="$LIB" "$WORK/client" >> "$WORK/install.log" 2>&1; then
  run_r routines "$ROOT/tools/valgrind_routines.R"
  run_r client "$ROOT/tools/valgrind_client.R"
else
  cat "$WORK/install.log"
  echo "valgrind routines: 0 passed, 1 failed"
  status=1
fi

wait "$native_pid" || status=1
cat "$WORK/native.out"

exit "$status"
