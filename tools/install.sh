#!/usr/bin/env bash
# Builds the source tarball, with its vignette, in a scratch folder and
# installs it into the library given as the first argument, leaving no
# objects in src/.  The vignette is built with knitr, rmarkdown and pandoc
# from Debian's packages, installed when they are missing.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
LIB=$(cd "$1" && pwd)
. "$ROOT/tools/apt-need.sh"
apt_need r-cran-knitr:/usr/lib/R/site-library/knitr r-cran-rmarkdown:/usr/lib/R/site-library/rmarkdown \
  pandoc:pandoc
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
R CMD build --no-manual "$ROOT"
R CMD INSTALL --library="$LIB" nimbrel2_*.tar.gz
