#!/usr/bin/env bash
# The main job: installs what is missing, builds and installs nimbrel2 into
# the project-local library .lib, and renders example images into images/.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
LIB="$ROOT/.lib"
export R_LIBS="$LIB${R_LIBS:+:$R_LIBS}"

Rscript tools/deps.R "$LIB" cpp11 cli
bash tools/install.sh "$LIB"
Rscript tools/render_images.R images
