/*
 * Turns a complete WAV, Ogg Vorbis or MPEG audio stream held in memory into interleaved PCM with
 * its rate, width and channel count. decode_stream looks at the first four bytes and passes the
 * whole buffer to one decoder, which fills the caller's DecodedStream. WAV samples are copied out
 * of the data chunk, while the other two run their library in a loop and append its output up to a
 * size cap. Each decoder trims the result to whole frames and counts an empty one as failure.
 * After false, the output may hold partial values.
 */
#include "platform/audio_libs/stream_decoders.h"

#include <mpg123.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstring>

namespace win::audio {

namespace {

// Decoded sizes above this are refused: a damaged header can announce any length.
constexpr std::size_t k_max_decoded_bytes = std::size_t{1} << 30;

// The top byte is widened to unsigned before its shift: as an int, 0x80 << 24 would not fit.
std::uint32_t read32_(const BYTE* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t read16_(const BYTE* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A read cursor over bytes it does not own. position never passes size, so size - position cannot
// wrap.
struct MemoryReader {
    const BYTE* data;
    std::size_t size;
    std::size_t position = 0;
};

std::size_t ogg_read_(void* buffer, std::size_t size, std::size_t count, void* source) {
    auto* reader = static_cast<MemoryReader*>(source);
    if (size == 0)
        return 0;
    // Like fread, this counts whole items. Dividing what is left avoids multiplying size by an
    // unchecked count: with 10 bytes left, size 4 and count 5 give 2 items, 8 bytes. At the end it
    // gives 0.
    std::size_t items = std::min(count, (reader->size - reader->position) / size);
    std::memcpy(buffer, reader->data + reader->position, items * size);
    reader->position += items * size;
    return items;
}

int ogg_seek_(void* source, ogg_int64_t offset, int origin) {
    auto* reader = static_cast<MemoryReader*>(source);
    ogg_int64_t base = origin == SEEK_SET   ? 0
                       : origin == SEEK_CUR ? static_cast<ogg_int64_t>(reader->position)
                                            : static_cast<ogg_int64_t>(reader->size);
    ogg_int64_t target = base + offset;
    // The end itself is a valid target, since a seek there followed by a tell measures the stream.
    // A refused seek leaves position alone.
    if (target < 0 || target > static_cast<ogg_int64_t>(reader->size))
        return -1;
    reader->position = static_cast<std::size_t>(target);
    return 0;
}

long ogg_tell_(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->position);
}

} // namespace

bool decode_wav(const BYTE* data, std::size_t size, DecodedStream& out) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    bool have_format = false;
    std::size_t at = 12;
    while (at + 8 <= size) {
        const BYTE* tag = data + at;
        std::size_t length = read32_(data + at + 4);
        at += 8;
        if (length > size - at)
            length = size - at; // a cut last chunk keeps what is there
        if (std::memcmp(tag, "fmt ", 4) == 0) {
            if (length < 16 || read16_(data + at) != 1)
                return false;
            out.channels = read16_(data + at + 2);
            out.frequency = read32_(data + at + 4);
            out.bits = read16_(data + at + 14);
            if (out.channels < 1 || out.channels > 2 || (out.bits != 8 && out.bits != 16) ||
                out.frequency == 0)
                return false;
            have_format = true;
        } else if (std::memcmp(tag, "data", 4) == 0) {
            if (!have_format)
                return false;
            // A frame is 1 to 4 bytes. For 16-bit stereo it is 4, so 1003 data bytes keep 250
            // frames, or 1000 bytes. The first data chunk ends the search.
            std::size_t block = static_cast<std::size_t>(out.channels) * out.bits / 8;
            out.bytes.assign(data + at, data + at + length / block * block);
            return !out.bytes.empty();
        }
        // Chunks start on even offsets: a length of 5 moves on by 6.
        at += length + (length & 1);
    }
    return false;
}

bool decode_ogg(const BYTE* data, std::size_t size, DecodedStream& out) {
    MemoryReader reader{data, size};
    OggVorbis_File vorbis;
    // There is no close callback, because the bytes stay the caller's.
    ov_callbacks callbacks{&ogg_read_, &ogg_seek_, nullptr, &ogg_tell_};
    if (ov_open_callbacks(&reader, &vorbis, nullptr, 0, callbacks) < 0)
        return false;
    vorbis_info* info = ov_info(&vorbis, -1);
    bool ok = info && (info->channels == 1 || info->channels == 2) && info->rate > 0;
    if (ok) {
        out.channels = static_cast<WORD>(info->channels);
        out.bits = 16;
        out.frequency = static_cast<DWORD>(info->rate);
        out.bytes.clear();
        char chunk[4096];
        int section = 0;
        for (;;) {
            long got = ov_read(&vorbis, chunk, sizeof chunk, &section);
            // A hole is a gap in the data, and decoding can carry on after it. Below, 0 is the
            // end, while a negative value or a passed cap makes the stream fail.
            if (got == OV_HOLE)
                continue;
            if (got <= 0 ||
                out.bytes.size() + static_cast<std::size_t>(got) > k_max_decoded_bytes) {
                ok = got == 0;
                break;
            }
            out.bytes.insert(out.bytes.end(), chunk, chunk + got);
        }
        std::size_t block = out.channels * 2u;
        out.bytes.resize(out.bytes.size() / block * block);
        ok = ok && !out.bytes.empty();
    }
    ov_clear(&vorbis);
    return ok;
}

bool decode_mp3(const BYTE* data, std::size_t size, DecodedStream& out) {
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised)
        return false;
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (!handle)
        return false;
    // Only 16-bit output, at whatever rate and channel count the stream has.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(handle);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The whole stream is fed at once, so a later MPG123_NEED_MORE means the input is used up, not
    // that more will come.
    bool ok = mpg123_open_feed(handle) == MPG123_OK && mpg123_feed(handle, data, size) == MPG123_OK;
    bool have_format = false;
    out.bytes.clear();
    unsigned char chunk[16384];
    while (ok) {
        std::size_t got = 0;
        int result = mpg123_read(handle, chunk, sizeof chunk, &got);
        // The format arrives on its own before the samples it describes, so this pass has nothing
        // to append.
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(handle, &rate, &channels, &encoding);
            out.frequency = static_cast<DWORD>(rate);
            out.channels = static_cast<WORD>(channels);
            out.bits = 16;
            have_format = true;
            continue;
        }
        // Bytes are kept before the result is judged, because the read that reports the end can
        // still bring some.
        if (got > 0) {
            if (out.bytes.size() + got > k_max_decoded_bytes) {
                ok = false;
                break;
            }
            out.bytes.insert(out.bytes.end(), chunk, chunk + got);
        }
        if (result == MPG123_NEED_MORE || result == MPG123_DONE)
            break;
        if (result != MPG123_OK)
            ok = false;
    }
    mpg123_delete(handle);
    if (!ok || !have_format || out.channels < 1 || out.channels > 2)
        return false;
    std::size_t block = out.channels * 2u;
    out.bytes.resize(out.bytes.size() / block * block);
    return !out.bytes.empty();
}

bool decode_stream(const BYTE* data, std::size_t size, DecodedStream& out) {
    if (!data || size < 4)
        return false;
    if (std::memcmp(data, "RIFF", 4) == 0)
        return decode_wav(data, size, out);
    if (std::memcmp(data, "OggS", 4) == 0)
        return decode_ogg(data, size, out);
    return decode_mp3(data, size, out);
}

} // namespace win::audio
