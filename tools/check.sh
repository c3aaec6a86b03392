#!/usr/bin/env bash
# R CMD check --as-cran of the built tarball, offline and without the PDF
# manual (no LaTeX here). Fails on any ERROR or WARNING; prints the NOTEs.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# The vignette is built with knitr, rmarkdown and pandoc from Debian's
# packages; qpdf is what the check uses on PDFs.
. "$ROOT/tools/apt-need.sh"
apt_need r-cran-knitr:/usr/lib/R/site-library/knitr r-cran-rmarkdown:/usr/lib/R/site-library/rmarkdown \
  pandoc:pandoc qpdf:qpdf || exit 1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
R CMD build --no-manual "$ROOT" > build.log 2>&1 || { cat build.log; exit 1; }
_R_CHECK_CRAN_INCOMING_REMOTE_=false _R_CHECK_FORCE_SUGGESTS_=false \
  R CMD check --as-cran --no-manual nimbrel2_*.tar.gz > check.log 2>&1
status=$(grep -E '^Status: ' check.log)
grep -E -A4 '\.\.\. (NOTE|WARNING|ERROR)$' check.log
echo "R CMD check: ${status:-no status}"
case "$status" in
  *ERROR*|*WARNING*|"") cat nimbrel2.Rcheck/00check.log; exit 1 ;;
esac
