// Whole-stream decoders for "bass.dll": a stream handed over in memory becomes PCM the mixer
// plays. Each one checks every length against the bytes that are there; broken input gives
// false, never a read past the end.
#pragma once

#include "platform/core/types.h"

#include <cstddef>
#include <vector>

namespace win::audio {

struct DecodedStream {
    WORD channels = 2;
    WORD bits = 16;
    DWORD frequency = 44100;
    std::vector<BYTE> bytes; // interleaved little-endian PCM
};

// A PCM WAV file (8 or 16 bits, one or two channels).
bool decode_wav(const BYTE* data, std::size_t size, DecodedStream& out);
// An Ogg Vorbis stream, through Tremor.
bool decode_ogg(const BYTE* data, std::size_t size, DecodedStream& out);
// An MPEG audio stream, through libmpg123.
bool decode_mp3(const BYTE* data, std::size_t size, DecodedStream& out);
// Chooses by signature: "RIFF" is WAV, "OggS" Ogg Vorbis, anything else is tried as MPEG audio.
bool decode_stream(const BYTE* data, std::size_t size, DecodedStream& out);

} // namespace win::audio
