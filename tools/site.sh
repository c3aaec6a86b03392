#!/usr/bin/env bash
# Builds the package's pkgdown site into docs/ or the folder given, after
# installing the package from this tree into .lib:
#
#   bash tools/site.sh [--no-install] [DESTINATION]
#
# then open docs/index.html in a browser. --no-install uses the nimbrel2
# already installed in .lib. pkgdown comes from CRAN into .lib when it is
# missing (tools/test-deps.sh installs it too); past that the build uses
# no network, and builds the same with one or without.
#
# pkgdown takes the scripts its pages use (headroom, clipboard.js, fuse.js,
# autocomplete.js, mark.js, bootstrap-toc) into the site from its cache,
# downloading a missing one from a CDN. Here a fresh cache is filled from
# tools/site/js, which holds those very files (their hashes are those
# pkgdown checks; tools/site/licenses has their licences), and from
# tools/site/bootstrap-toc.js, so pkgdown downloads nothing. The search
# index is also written as a script, search-index.js, which
# pkgdown/extra.js loads when the site is opened from disk, where the
# browser refuses to fetch search.json. The README's pictures are copied in
# beside the home page, which links them, and bench/RESULTS.md, which it
# links as bench/RESULTS.html, is made into that page by pandoc, styled by
# the site's own Bootstrap, with a link back home.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
LIB="$ROOT/.lib"
. "$ROOT/tools/apt-need.sh"
apt_need pandoc:pandoc
install=yes
if [ "${1:-}" = "--no-install" ]; then install=no; shift; fi
DEST=${1:-$ROOT/docs}
export R_LIBS="$LIB${R_LIBS:+:$R_LIBS}"
cd "$ROOT"

Rscript tools/deps-cran.R "$LIB" pkgdown
if [ "$install" = yes ]; then
  bash tools/install.sh "$LIB" > "$LIB/site-install.log" 2>&1 || {
    cat "$LIB/site-install.log"; exit 1; }
fi

R_USER_CACHE_DIR=$(mktemp -d)
export R_USER_CACHE_DIR
trap 'rm -rf "$R_USER_CACHE_DIR"' EXIT
CACHE="$R_USER_CACHE_DIR/R/pkgdown"
mkdir -p "$CACHE/bootstrap-toc/1.0.1"
cp -R tools/site/js/. "$CACHE/"
cp tools/site/bootstrap-toc.js "$CACHE/bootstrap-toc/1.0.1/bootstrap-toc.min.js"

Rscript -e 'pkgdown::build_site(install = FALSE, new_process = FALSE, preview = FALSE,
  override = list(destination = commandArgs(TRUE)[1]))' "$DEST"
# The vignette's GIF, which pkgdown has copied into the site, is written
# beside the vignette as pkgdown renders it in place
rm -f vignettes/loop.gif
mkdir -p "$DEST/images" "$DEST/bench"
cp images/*.png "$DEST/images/"
{ printf 'window.nimbrel2SearchIndex = '; cat "$DEST/search.json"; printf ';\n'; } \
  > "$DEST/search-index.js"
css=$(cd "$DEST" && ls deps/bootstrap-*/bootstrap.min.css)
home='<nav class="navbar navbar-expand bg-light border-bottom"><div class="container">
<a class="navbar-brand" href="../index.html">nimbrel2</a>
<a class="nav-link" href="../reference/index.html">Reference</a></div></nav>'
pandoc bench/RESULTS.md --standalone --metadata pagetitle="nimbrel2 benchmarks" \
  --css "../$css" --variable include-before="$home<main class=\"container my-4\">" \
  --variable include-after='</main>' -o "$DEST/bench/RESULTS.html"
echo "Built the site in $DEST: open $DEST/index.html"
