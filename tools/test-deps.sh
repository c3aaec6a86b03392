#!/usr/bin/env bash
# Installs what the package and its tests need and what is missing, into the
# project-local library given as the first argument:
#
#   bash tools/test-deps.sh .lib
#
# cli, which nimbrel2 builds against, is required: without it this fails.
# The suggested packages the tests use come from Debian's packages where
# Debian has them (no long compiles), and from CRAN otherwise. A suggested
# package that cannot be installed is reported, and its tests skip (but for
# the browser tests, which fail on CI without a browser to drive).
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
LIB=$(mkdir -p "$1" && cd "$1" && pwd)
cd "$ROOT"
. tools/apt-need.sh

debian="callr dplyr future future.apply ggplot2 terra"
cran="ambient gifski mirai"

wanted=()
for pkg in cli $debian; do wanted+=("r-cran-$pkg:/usr/lib/R/site-library/$pkg"); done
apt_need "${wanted[@]}" || echo "Not all of Debian's packages installed: trying CRAN for them."

Rscript tools/deps.R "$LIB" cli || exit 1
# gifski is a Rust build: rustup's cargo, where it is installed, builds it.
[ -d "$HOME/.cargo/bin" ] && PATH="$HOME/.cargo/bin:$PATH"
for pkg in $debian $cran; do
  Rscript tools/deps.R "$LIB" "$pkg" || echo "Could not install $pkg: its tests will be skipped."
done

# The browser tests of noise_explorer() and the documentation site
# (tools/site.sh, tools/site-check.R): Debian's Chromium, and shiny and
# those of the packages pkgdown, shinytest2 and chromote need that Debian
# has in a version recent enough. They themselves, and what they need newer
# than Debian has, come from CRAN (tools/deps-cran.R), compiled against
# Debian's development libraries of curl, OpenSSL, HarfBuzz, FriBidi,
# FreeType, Fontconfig, libpng, libtiff, libjpeg and libwebp. Debian's
# dplyr calls a function of vctrs that the vctrs they need has made
# defunct, so a newer dplyr comes from CRAN too.
# ip (iproute2) brings up the loopback of the network namespace the site
# is built in (tools/offline.sh).
browser=(chromium:/usr/bin/chromium iproute2:ip
  libcurl4-openssl-dev:'/usr/include/*/curl/curl.h' libssl-dev:/usr/include/openssl/ssl.h
  libharfbuzz-dev:/usr/include/harfbuzz/hb.h libfribidi-dev:/usr/include/fribidi/fribidi.h
  libfreetype-dev:/usr/include/freetype2/ft2build.h
  libfontconfig1-dev:/usr/include/fontconfig/fontconfig.h libpng-dev:/usr/include/png.h
  libtiff-dev:'/usr/include/*/tiffio.h' libjpeg-dev:/usr/include/jpeglib.h
  libwebp-dev:/usr/include/webp/decode.h)
for pkg in shiny globals purrr stringi whisker xml2; do
  browser+=("r-cran-$pkg:/usr/lib/R/site-library/$pkg")
done
apt_need "${browser[@]}" || echo "Not all of Debian's packages for the browser tests installed."
Rscript tools/deps-cran.R "$LIB" "testthat>=3.2.0" shinytest2 chromote pkgdown "dplyr>=1.2.0" ||
  echo "Could not install shinytest2, chromote or pkgdown: the browser tests and the site check will fail."
exit 0
