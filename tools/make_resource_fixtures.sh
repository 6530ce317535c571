#!/usr/bin/env bash
# Remakes the tiny images of the resource-manager fixture (tests/fixtures/resources) with
# ImageMagick (Debian's imagemagick). Run from the repository root; the files are small and
# checked in. The manifest beside them is written by hand.
set -euo pipefail

source "$(dirname "$0")/fixture_tools.sh"
need_tools convert:imagemagick

out=tests/fixtures/resources/gfx
mkdir -p "$out"
cd "$out"

# An opaque picture, one with an alpha file of its size, a 3 x 2 strip of 2 x 2 cels with the
# alpha of one cel, and a two-colour picture to palettize.
convert -size 4x4 gradient:red-blue -depth 8 -define png:color-type=2 plain.png
convert -size 4x4 gradient:green-yellow -depth 8 -define png:color-type=2 masked.png
convert -size 4x4 gradient:white-black -depth 8 -define png:color-type=0 masked_alpha.png
convert -size 6x4 gradient:blue-white -depth 8 -define png:color-type=2 walk.png
convert -size 2x2 xc:black -fill white -draw 'point 1,0' -draw 'point 0,1' -depth 8 \
    -define png:color-type=0 walk_cel.png
convert -size 4x2 xc:red -fill blue -draw 'rectangle 2,0 3,1' -depth 8 \
    -define png:color-type=2 few.png
