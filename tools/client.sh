#!/usr/bin/env bash
# nimbrel2's C interface as another package uses it: builds the package in
# tests/client (LinkingTo: nimbrel2, inst/include/nimbrel2.h) against the
# nimbrel2 installed in a library on R_LIBS, with every warning of gcc's
# -Wall -Wextra -pedantic an error in its C, and runs its tests: the
# vignette's C and C++ clients, loops over a million points per field, per
# point and in batches, on several threads, against the R functions' bits,
# misused calls and a source built against another version of the
# interface.
#
#   bash tools/client.sh
#
# Prints "client: N passed, M failed".
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/lib"
# Built from a copy, which leaves no objects in the sources.
cp -r "$ROOT/tests/client" "$WORK/client"
echo "CFLAGS += -Wall -Wextra -pedantic -Werror" > "$WORK/Makevars"
if ! R_MAKEVARS_USER="$WORK/Makevars" R CMD INSTALL --library="$WORK/lib" "$WORK/client" \
    > "$WORK/install.log" 2>&1; then
  cat "$WORK/install.log"
  echo "client: 0 passed, 1 failed"
  exit 1
fi
cd "$ROOT/tests/client"
R_LIBS="$WORK/lib${R_LIBS:+:$R_LIBS}" Rscript "$ROOT/tools/client.R"
