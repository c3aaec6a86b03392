#!/usr/bin/env bash
# Builds the source tarball in a scratch folder and installs it into the
# library given as the first argument, leaving no objects in src/.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
LIB=$(cd "$1" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
R CMD build --no-build-vignettes --no-manual "$ROOT"
R CMD INSTALL --library="$LIB" nimbrel2_*.tar.gz
