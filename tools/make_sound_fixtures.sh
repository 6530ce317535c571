#!/usr/bin/env bash
# Remakes the sound fixtures of the framework tests and the listening check with sox and oggenc
# (Debian's sox and vorbis-tools), encoders we did not write; only this script needs them, the
# build does not. Run from the repository root; the files are small and checked in.
set -euo pipefail

source "$(dirname "$0")/fixture_tools.sh"
need_tools sox:sox oggenc:vorbis-tools

out=tests/fixtures/sounds
mkdir -p "$out"
cd "$out"

# A mono tone of 4410 frames at 22050 Hz (0.2 s), and a stereo one of 22050 frames at 44100 Hz.
sox -n -r 22050 -c 1 -b 16 tone_mono.wav synth 0.2 sine 440 gain -6
sox -n -r 44100 -c 2 -b 16 tone_stereo.wav synth 0.5 sine 660 gain -6
oggenc -Q -q 0 -o tone_mono.ogg tone_mono.wav
oggenc -Q -q 0 -o tone_stereo.ogg tone_stereo.wav
rm tone_mono.wav
