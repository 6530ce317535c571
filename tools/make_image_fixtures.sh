#!/usr/bin/env bash
# Remakes the image fixtures of the framework tests with ImageMagick (Debian's imagemagick), an
# encoder we did not write, and beside each the pixels ImageMagick decodes from it as raw 8-bit
# RGBA (<name>.rgba). Run from the repository root; the files are small and checked in.
set -euo pipefail

out=tests/fixtures/images
mkdir -p "$out"
cd "$out"

src=(-size 24x16 -seed 3 plasma:red-blue)
picture() { convert "${src[@]}" "$@"; }

# PNG: 8-bit colour, 16-bit colour, interlaced, grey, palette with per-entry transparency.
picture -depth 8 -define png:color-type=2 png_rgb8.png
picture -depth 16 -define png:color-type=2 png_rgb16.png
picture -depth 8 -interlace PNG -define png:color-type=2 png_interlaced.png
picture -colorspace Gray -depth 8 -define png:color-type=0 png_grey.png
convert -size 24x16 'xc:#00000000' -fill red -draw 'circle 12,8 12,3' \
    -fill '#0000ff80' -draw 'rectangle 0,0 5,5' -type PaletteAlpha png_palette_trns.png

# JPEG: grey, colour, progressive.
picture -colorspace Gray -type Grayscale -quality 85 jpeg_grey.jpg
picture -quality 85 jpeg_colour.jpg
picture -quality 85 -interlace JPEG jpeg_progressive.jpg

# GIF: interlaced, transparency, and a local table (the global table of an ImageMagick file moved
# behind the image descriptor, a black table left in its place).
picture -colors 32 -interlace GIF gif_interlaced.gif
convert -size 24x16 xc:white -fill red -draw 'circle 12,8 12,3' -transparent white \
    gif_transparent.gif
picture -colors 16 gif_global.gif
python3 - <<'PY'
data = bytearray(open("gif_global.gif", "rb").read())
flags = data[10]
assert flags & 0x80, "ImageMagick wrote no global table"
size = 3 << ((flags & 7) + 1)
table = data[13:13 + size]
rest = data[13 + size:]
at = rest.index(0x2C)  # the first image descriptor
descriptor = rest[at:at + 10]
descriptor[9] = (descriptor[9] & 0x40) | 0x80 | (flags & 7)
moved = data[:13] + bytes(size) + rest[:at] + descriptor + table + rest[at + 10:]
open("gif_local_table.gif", "wb").write(moved)
PY
rm gif_global.gif

for f in *.png *.jpg *.gif; do
    convert "${f}[0]" -depth 8 "rgba:${f%.*}.rgba"
done
