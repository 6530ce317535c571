#!/usr/bin/env bash
# Remakes the music fixtures of the framework tests and the listening check: an Ogg Vorbis and
# an MP3 stream made with sox, oggenc and lame (Debian's sox, vorbis-tools and lame; encoders we
# did not write), and a tiny 4-channel tracker module of our own written byte by byte. Only this
# script needs the tools, the build does not. Run from the repository root; the files are small
# and checked in.
set -euo pipefail

source "$(dirname "$0")/fixture_tools.sh"
need_tools sox:sox oggenc:vorbis-tools lame:lame python3:python3

out=tests/fixtures/music
mkdir -p "$out"
cd "$out"

# Streams: 0.5 s of a stereo 440 Hz tone at 44100 Hz as Ogg Vorbis; 0.3 s of a mono 440 Hz tone
# at 22050 Hz as MP3.
sox -n -r 44100 -c 2 -b 16 stream.wav synth 0.5 sine 440 gain -6
oggenc -Q -q 0 -o stream.ogg stream.wav
sox -n -r 22050 -c 1 -b 16 mp3_source.wav synth 0.3 sine 440 gain -6
lame --quiet -b 32 -m m mp3_source.wav stream.mp3
rm stream.wav mp3_source.wav

# The module: "M.K.", one looping square-wave sample of 32 bytes, two orders of 16 rows each
# (a pattern break ends each pattern at row 16) at speed 3, so each order lasts
# 16 x 3 x 882 = 42336 frames. Order 0 plays C-2 on each channel in turn for four rows, order 1
# G-2.
python3 - <<'PY'
import struct

def sample_record(name, words, volume, loop_start, loop_words):
    return name.ljust(22, b"\0") + struct.pack(">HBBHH", words, 0, volume, loop_start, loop_words)

header = b"tiny tune".ljust(20, b"\0")
header += sample_record(b"square", 16, 64, 0, 16)
header += sample_record(b"", 0, 0, 0, 1) * 30
orders = bytes([0, 1] + [0] * 126)
header += bytes([2, 127]) + orders + b"M.K."
assert len(header) == 1084

def cell(sample, period, effect=0, parameter=0):
    return bytes([(sample & 0xF0) | (period >> 8), period & 0xFF,
                  ((sample & 0x0F) << 4) | effect, parameter])

def pattern(period):
    rows = []
    for row in range(64):
        cells = [cell(0, 0)] * 4
        if row % 4 == 0:
            # Each note silences the one before it (C00), so one channel sounds at a time.
            channel = (row // 4) % 4
            cells[channel] = cell(1, period)
            cells[(channel + 3) % 4] = cell(0, 0, 0xC, 0)
        if row == 0:
            cells[1] = cell(0, 0, 0xF, 3)
        if row == 15:
            cells[3] = cell(0, 0, 0xD, 0)
        rows.append(b"".join(cells))
    return b"".join(rows)

square = bytes([0x40] * 16 + [0xC0] * 16)
with open("tune.mod", "wb") as f:
    f.write(header + pattern(428) + pattern(285) + square)
PY
