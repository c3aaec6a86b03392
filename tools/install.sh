#!/usr/bin/env bash
# Builds the source tarball, with its vignette, in a scratch folder and
# installs it into the library given as the last argument, leaving no
# objects in src/.  The vignette is built with knitr, rmarkdown and pandoc
# from Debian's packages, installed when they are missing.  With --quick
# (make install), without the vignette and compiling on every processor.
#
#   bash tools/install.sh [--quick] LIB
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
QUICK=no
if [ "$1" = --quick ]; then QUICK=yes; shift; fi
mkdir -p "$1"
LIB=$(cd "$1" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
if [ "$QUICK" = yes ]; then
  R CMD build --no-build-vignettes --no-manual "$ROOT" > build.log 2>&1 || { cat build.log; exit 1; }
  MAKEFLAGS="-j$(nproc 2>/dev/null || echo 2)" R CMD INSTALL --library="$LIB" nimbrel2_*.tar.gz \
    > install.log 2>&1 || { cat install.log; exit 1; }
  exit 0
fi
. "$ROOT/tools/apt-need.sh"
apt_need r-cran-knitr:/usr/lib/R/site-library/knitr r-cran-rmarkdown:/usr/lib/R/site-library/rmarkdown \
  pandoc:pandoc
R CMD build --no-manual "$ROOT"
R CMD INSTALL --library="$LIB" nimbrel2_*.tar.gz
