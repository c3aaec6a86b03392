#!/usr/bin/env bash
# Builds the package's pkgdown site, offline, into docs/ or the folder
# given, after installing the package from this tree into .lib:
#
#   bash tools/site.sh [--no-install] [DESTINATION]
#
# then open docs/index.html in a browser. --no-install uses the nimbrel2
# already installed in .lib. pkgdown comes from CRAN into .lib when it is
# missing (tools/test-deps.sh installs it too).
#
# pkgdown takes the scripts its pages use (headroom, clipboard.js, fuse.js,
# autocomplete.js, mark.js) into the site, downloading each once from a CDN
# into its cache. Here the cache, in .site-cache, is filled from the npm
# registry instead, with the same files (their hashes are those pkgdown
# checks), and bootstrap-toc, which no registry has, by
# tools/site/bootstrap-toc.js. The README's pictures are copied in beside
# the home page, which links them, and bench/RESULTS.md, which it links as
# bench/RESULTS.html, is made into that page by pandoc, styled by the
# site's own Bootstrap.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
LIB="$ROOT/.lib"
. "$ROOT/tools/apt-need.sh"
apt_need pandoc:pandoc npm:npm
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

export R_USER_CACHE_DIR="$ROOT/.site-cache"
CACHE="$R_USER_CACHE_DIR/R/pkgdown"
# cache_from_npm DIR PACKAGE@VERSION FILE...: FILEs of the package's npm
# tarball into the cache folder DIR, unless they are there.
cache_from_npm() {
  local dir="$CACHE/$1" spec=$2 file have=yes
  shift 2
  for file in "$@"; do [ -f "$dir/$(basename "$file")" ] || have=no; done
  [ "$have" = yes ] && return 0
  local tmp
  tmp=$(mktemp -d)
  (cd "$tmp" && npm pack --silent "$spec" > /dev/null && tar xzf ./*.tgz)
  mkdir -p "$dir"
  for file in "$@"; do cp "$tmp/package/$file" "$dir/"; done
  rm -rf "$tmp"
}
cache_from_npm headroom/0.11.0 headroom.js@0.11.0 dist/headroom.min.js dist/jQuery.headroom.min.js
cache_from_npm clipboard.js/2.0.11 clipboard@2.0.11 dist/clipboard.min.js
cache_from_npm search/1.0.0 fuse.js@6.4.6 dist/fuse.min.js
cache_from_npm search/1.0.0 autocomplete.js@0.38.0 dist/autocomplete.jquery.min.js
cache_from_npm search/1.0.0 mark.js@8.11.1 dist/mark.min.js
mkdir -p "$CACHE/bootstrap-toc/1.0.1"
cp tools/site/bootstrap-toc.js "$CACHE/bootstrap-toc/1.0.1/bootstrap-toc.min.js"

Rscript -e 'pkgdown::build_site(install = FALSE, new_process = FALSE, preview = FALSE,
  override = list(destination = commandArgs(TRUE)[1]))' "$DEST"
# The vignette's GIF, which pkgdown has copied into the site, is written
# beside the vignette as pkgdown renders it in place
rm -f vignettes/loop.gif
mkdir -p "$DEST/images" "$DEST/bench"
cp images/*.png "$DEST/images/"
css=$(cd "$DEST" && ls deps/bootstrap-*/bootstrap.min.css)
pandoc bench/RESULTS.md --standalone --metadata pagetitle="nimbrel2 benchmarks" \
  --css "../$css" --variable include-before='<main class="container my-4">' \
  --variable include-after='</main>' -o "$DEST/bench/RESULTS.html"
echo "Built the site in $DEST: open $DEST/index.html"
