#!/usr/bin/env bash
# Installs what the package and its tests need and what is missing, into the
# project-local library given as the first argument:
#
#   bash tools/test-deps.sh .lib
#
# cli, which nimbrel2 builds against, is required: without it this fails.
# The suggested packages the tests use come from Debian's packages where
# Debian has them (no long compiles), and from CRAN otherwise. A suggested
# package that cannot be installed is reported, and its tests skip.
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
exit 0
