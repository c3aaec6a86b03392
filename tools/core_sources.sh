#!/usr/bin/env bash
# Checks that the package and the native builds compile the same noise
# core.  src/Makevars lists the core's objects for R by name (NOISE and
# BATCH), as R's makefiles must be portable; tools/core.mk, which the
# native tests, benchmarks, sanitizer, fuzz and QEMU builds share, takes
# every C and C++ source of src/noise and src/noise/batch.  A source on one
# side only would be shipped untested, or tested without being shipped.
#
#   bash tools/core_sources.sh [MAKEVARS]
#
# MAKEVARS is src/Makevars unless given.  Prints each source that one side
# has and the other lacks, and "core sources: N passed, M failed", counting
# sources.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
MAKEVARS=${1:-$ROOT/src/Makevars}
NAME=${1:-src/Makevars}

# make reads the Makevars itself, continuation lines and all.
print() {
  make -s --no-print-directory -f "$MAKEVARS" -f "$ROOT/tools/core.mk" "$@"
}
if ! objects=$(print print-NOISE print-BATCH) || ! sources=$(print print-CORE_SOURCES); then
  echo "core sources: 0 passed, 1 failed"
  exit 1
fi
# Objects and sources as paths under src/, without the extension for
# comparing them.
objects=$(sed -n 's/\.o$//p' <<< "$objects" | sort -u)
sources=$(for s in $sources; do echo "${s#"$ROOT/src/"}"; done)
stems=$(sed 's/\.[^.]*$//' <<< "$sources")

passed=0
failed=0
for source in $sources; do
  if grep -qxF "${source%.*}" <<< "$objects"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "src/$source: built by tools/core.mk, missing from NOISE and BATCH in $NAME"
  fi
done
for object in $objects; do
  if ! grep -qxF "$object" <<< "$stems"; then
    failed=$((failed + 1))
    echo "$object.o: in $NAME, but tools/core.mk has no source src/$object.c or .cpp"
  fi
done
echo "core sources: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
