// The sound file readers (WAV and cache files, Ogg Vorbis through Tremor, Sun audio) and the
// writer of the decoded-sound cache. Every size a file states is checked against the bytes the
// file still holds before anything is allocated.
#include "framework/services/archive/pak.h"
#include "framework/services/music/FMOD_INSTANCE.h"
#include "framework/services/sound/DSoundManager.h"
#include "platform/crt/stdio.h"
#include "platform/dsound/dsound.h"
#include "platform/fs/files.h"
#include "platform/sys/kernel_object.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace Lumo {

namespace {

// At most this many decoded bytes per byte of Ogg file: far above what Vorbis reaches even on
// silence, far below what a damaged length asks for.
constexpr std::uint64_t k_max_ogg_expansion = 16384;

struct PakCloser {
    void operator()(PakFileHandle* file) const {
        if (file)
            pak_fclose(file);
    }
};
using PakFile = std::unique_ptr<PakFileHandle, PakCloser>;

// Reads exactly `size` bytes; false on a short read.
bool read_bytes_(PakFileHandle* file, void* out, std::size_t size) {
    return pak_fread(out, 1, size, file) == size;
}

bool read_u16_(PakFileHandle* file, std::uint16_t& value) {
    std::uint8_t b[2];
    if (!read_bytes_(file, b, 2))
        return false;
    value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool read_u32_(PakFileHandle* file, std::uint32_t& value) {
    std::uint8_t b[4];
    if (!read_bytes_(file, b, 4))
        return false;
    value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

bool read_u32_be_(PakFileHandle* file, std::uint32_t& value) {
    std::uint8_t b[4];
    if (!read_bytes_(file, b, 4))
        return false;
    value = (static_cast<std::uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
    return true;
}

// A 4-byte tag compared as text; false when fewer than 4 bytes are left.
bool read_tag_(PakFileHandle* file, char (&tag)[5]) {
    tag[4] = 0;
    return read_bytes_(file, tag, 4);
}

// The file's length, the position kept.
std::int64_t file_length_(PakFileHandle* file) {
    std::int32_t here = pak_ftell(file);
    pak_fseek(file, 0, SEEK_END);
    std::int32_t length = pak_ftell(file);
    pak_fseek(file, here, SEEK_SET);
    return length;
}

// The magnitude of a mu-law byte with bit 7 set; 0x80 continues the segment of 0x81 to 0x8F.
int mu_law_magnitude_(int v) {
    if (v >= 0xF0)
        return (0xFF - v) * 2;
    if (v >= 0xE0)
        return (0xEF - v) * 4 + 0x20;
    if (v >= 0xD0)
        return (0xDF - v) * 8 + 0x60;
    if (v >= 0xC0)
        return (0xCF - v) * 16 + 0xE0;
    if (v >= 0xB0)
        return (0xBF - v) * 32 + 0x1E0;
    if (v >= 0xA0)
        return (0xAF - v) * 64 + 0x3E0;
    if (v >= 0x90)
        return (0x9F - v) * 128 + 0x7E0;
    return (0x8F - v) * 256 + 0xFE0;
}

void put_u16_(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32_(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put_u16_(out, value & 0xFFFF);
    put_u16_(out, value >> 16);
}

void put_tag_(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// Tremor's callbacks over the archive helpers.
std::size_t ogg_read_(void* out, std::size_t size, std::size_t count, void* source) {
    return pak_fread(out, size, count, static_cast<PakFileHandle*>(source));
}

int ogg_seek_(void* source, ogg_int64_t offset, int origin) {
    if (!source)
        return -1;
    return pak_fseek(static_cast<PakFileHandle*>(source), static_cast<std::int32_t>(offset),
                     origin);
}

int ogg_close_(void* source) {
    return pak_fclose(static_cast<PakFileHandle*>(source));
}

long ogg_tell_(void* source) {
    return pak_ftell(static_cast<PakFileHandle*>(source));
}

// The file a reader of the id reads, with its length; none without a device to load into.
PakFile open_for_(bool can_load, const std::string& path, std::int64_t& length) {
    if (!can_load)
        return nullptr;
    PakFile file(pak_fopen(path.c_str(), "rb"));
    if (file)
        length = file_length_(file.get());
    return file;
}

} // namespace

bool DSoundManager::create_buffer_(int id, int channels, int samples_per_second, int bits,
                                   std::uint32_t size) {
    win::WAVEFORMATEX format;
    format.wFormatTag = win::WAVE_FORMAT_PCM;
    format.nChannels = static_cast<win::WORD>(channels);
    format.nSamplesPerSec = static_cast<win::DWORD>(samples_per_second);
    format.wBitsPerSample = static_cast<win::WORD>(bits);
    format.nBlockAlign = static_cast<win::WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
    win::DSBUFFERDESC desc;
    desc.dwSize = win::k_dsbufferdesc_size;
    desc.dwFlags = win::DSBCAPS_STATIC | win::DSBCAPS_LOCSOFTWARE | win::DSBCAPS_CTRLFREQUENCY |
                   win::DSBCAPS_CTRLPAN | win::DSBCAPS_CTRLVOLUME | win::DSBCAPS_GLOBALFOCUS;
    // The device refuses buffers under its minimum size. A shorter sound, legal in a file, gets
    // a buffer of that size with silence after its samples and keeps its own length: what is
    // read, cached and timed is its data only.
    desc.dwBufferBytes = std::max<std::uint32_t>(size, win::DSBSIZE_MIN);
    desc.lpwfxFormat = &format;
    if (m_direct_sound->CreateSoundBuffer(&desc, &m_sound_buffers[id], nullptr) < 0) {
        m_sound_buffers[id] = nullptr;
        return false;
    }
    m_data_sizes[id] = size;
    if (desc.dwBufferBytes > size) {
        void* data = nullptr;
        win::DWORD locked = 0;
        if (m_sound_buffers[id]->Lock(0, desc.dwBufferBytes, &data, &locked, nullptr, nullptr, 0) <
            0)
            return drop_buffer_(id);
        // Unsigned 8-bit samples are silent at their middle.
        std::memset(static_cast<std::uint8_t*>(data) + size, bits == 8 ? 0x80 : 0, locked - size);
        m_sound_buffers[id]->Unlock(data, locked, nullptr, 0);
    }
    return true;
}

bool DSoundManager::lock_buffer_(int id, void*& data) {
    win::DWORD locked = 0;
    data = nullptr;
    return m_sound_buffers[id]->Lock(0, m_data_sizes[id], &data, &locked, nullptr, nullptr, 0) >= 0;
}

bool DSoundManager::unlock_buffer_(int id, void* data) {
    return m_sound_buffers[id]->Unlock(data, m_data_sizes[id], nullptr, 0) >= 0;
}

bool DSoundManager::drop_buffer_(int id) {
    // A buffer left half filled by a failed read goes at once, so the next reader of the id
    // starts from nothing.
    if (m_sound_buffers[id])
        m_sound_buffers[id]->Release();
    m_sound_buffers[id] = nullptr;
    return false;
}

bool DSoundManager::read_cached_wav(int id, const std::string& path) {
    std::int64_t length = 0;
    PakFile file = open_for_(in_range_(id) && m_direct_sound, path, length);
    if (!file)
        return false;
    char tag[5];
    std::uint32_t size = 0;
    if (!read_tag_(file.get(), tag) || std::strcmp(tag, "RIFF") != 0 ||
        !read_u32_(file.get(), size) || !read_tag_(file.get(), tag) ||
        std::strcmp(tag, "WAVE") != 0)
        return false;
    int channels = 1;
    int samples_per_second = 22050;
    int bits = 16;
    std::uint8_t scramble = 0;
    while (!pak_feof(file.get())) {
        read_tag_(file.get(), tag);
        if (!read_u32_(file.get(), size))
            return false;
        std::int64_t start = pak_ftell(file.get());
        // A chunk running past the end would end the walk without data.
        if (start + size > length)
            return false;
        // An odd-sized chunk is followed by a pad byte, except the cache's own "dep " and "xor "
        // chunks, which its writer has always put out without one.
        std::int64_t next = start + size + (size & 1);
        if (std::strcmp(tag, "fmt ") == 0) {
            std::uint16_t format_tag = 0, file_channels = 0, align = 0, file_bits = 0;
            std::uint32_t rate = 0, bytes_per_second = 0;
            if (!read_u16_(file.get(), format_tag) || !read_u16_(file.get(), file_channels) ||
                !read_u32_(file.get(), rate) || !read_u32_(file.get(), bytes_per_second) ||
                !read_u16_(file.get(), align) || !read_u16_(file.get(), file_bits))
                return false;
            // No channels or no rate would make every length a division by zero; the buffers
            // take 8 and 16 bits only.
            if (format_tag != 1 || file_channels == 0 || rate == 0 ||
                (file_bits != 8 && file_bits != 16))
                return false;
            channels = file_channels;
            samples_per_second = static_cast<int>(rate);
            bits = file_bits;
        } else if (std::strcmp(tag, "dep ") == 0) {
            std::uint16_t name_length = 0;
            if (!read_u16_(file.get(), name_length))
                return false;
            // The writer's chunk holds the name, its length and the time, and nothing else.
            if (size == 10u + name_length)
                next = start + size;
            if (name_length > 255)
                name_length = 255;
            std::string source(name_length, '\0');
            std::uint32_t low = 0, high = 0;
            if (!read_bytes_(file.get(), source.data(), name_length) ||
                !read_u32_(file.get(), low) || !read_u32_(file.get(), high))
                return false;
            win::FILETIME now;
            file_time(source, now);
            if (now.dwLowDateTime != low || now.dwHighDateTime != high)
                return false;
        } else if (std::strcmp(tag, "xor ") == 0) {
            if (!read_bytes_(file.get(), &scramble, 1))
                return false;
            if (size == 1)
                next = start + size;
        } else if (std::strcmp(tag, "data") == 0) {
            if (!create_buffer_(id, channels, samples_per_second, bits, size))
                return false;
            void* data = nullptr;
            if (!lock_buffer_(id, data))
                return drop_buffer_(id);
            std::size_t read = pak_fread(data, 1, size, file.get());
            file.reset();
            auto* bytes = static_cast<std::uint8_t*>(data);
            for (std::uint32_t i = 0; i < size; ++i)
                bytes[i] ^= scramble;
            if (!unlock_buffer_(id, data) || read != size)
                return drop_buffer_(id);
            return true;
        }
        pak_fseek(file.get(), static_cast<std::int32_t>(next), SEEK_SET);
    }
    return false;
}

bool DSoundManager::load_with_fmod(int id, const std::string& path) {
    FMOD_INSTANCE* fmod = FMOD_INSTANCE::instance();
    // The binding is held only while there is a device and the flag is set.
    if (!m_use_fmod || !fmod || !in_range_(id) || !m_direct_sound)
        return false;
    win::fmod::FSOUND_SAMPLE* sample = fmod->FSOUND_Sample_Load(-1, path.c_str(), 0, 0);
    if (!sample)
        return false;
    unsigned mode = fmod->FSOUND_Sample_GetMode(sample);
    int frequency = 0;
    fmod->FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr);
    int channels = (mode & win::fmod::FSOUND_MONO) ? 1 : 2;
    int bits = (mode & win::fmod::FSOUND_8BITS) ? 8 : 16;
    std::uint32_t size = fmod->FSOUND_Sample_GetLength(sample) * (channels * bits / 8);
    void* data = nullptr;
    if (!create_buffer_(id, channels, frequency, bits, size) || !lock_buffer_(id, data)) {
        fmod->FSOUND_Sample_Free(sample);
        return drop_buffer_(id);
    }
    void* first = nullptr;
    void* second = nullptr;
    unsigned first_length = 0, second_length = 0;
    if (!fmod->FSOUND_Sample_Lock(sample, 0, static_cast<int>(size), &first, &second, &first_length,
                                  &second_length)) {
        unlock_buffer_(id, data);
        fmod->FSOUND_Sample_Free(sample);
        return drop_buffer_(id);
    }
    // Never more than either side holds.
    std::memcpy(data, first, std::min<std::uint32_t>(first_length, size));
    fmod->FSOUND_Sample_Unlock(sample, first, second, first_length, second_length);
    unlock_buffer_(id, data);
    fmod->FSOUND_Sample_Free(sample);
    return true;
}

bool DSoundManager::load_ogg(int id, const std::string& path) {
    std::int64_t length = 0;
    // Tremor closes the file through its callback once it has it.
    PakFileHandle* file = open_for_(in_range_(id) && m_direct_sound, path, length).release();
    if (!file)
        return false;
    OggVorbis_File vorbis;
    ov_callbacks callbacks{&ogg_read_, &ogg_seek_, &ogg_close_, &ogg_tell_};
    if (ov_open_callbacks(file, &vorbis, nullptr, 0, callbacks) < 0) {
        pak_fclose(file);
        return false;
    }
    vorbis_info* info = ov_info(&vorbis, -1);
    ogg_int64_t frames = ov_pcm_total(&vorbis, -1);
    if (!info || info->channels <= 0 || info->rate <= 0 || frames <= 0) {
        ov_clear(&vorbis);
        return false;
    }
    std::uint64_t align = static_cast<std::uint64_t>(info->channels) * 2;
    std::uint64_t size = static_cast<std::uint64_t>(frames) * align;
    // A damaged last page can announce any length.
    if (size > 0xFFFFFFFFull || size > static_cast<std::uint64_t>(length) * k_max_ogg_expansion) {
        ov_clear(&vorbis);
        return false;
    }
    void* data = nullptr;
    if (!create_buffer_(id, info->channels, static_cast<int>(info->rate), 16,
                        static_cast<std::uint32_t>(size)) ||
        !lock_buffer_(id, data)) {
        ov_clear(&vorbis);
        return drop_buffer_(id);
    }
    auto* out = static_cast<char*>(data);
    std::uint64_t remaining = size;
    while (remaining > 0) {
        int bitstream = 0;
        int chunk = static_cast<int>(std::min<std::uint64_t>(remaining, 65536));
        long got = ov_read(&vorbis, out, chunk, &bitstream);
        if (got <= 0)
            break;
        out += got;
        remaining -= static_cast<std::uint64_t>(got);
    }
    bool unlocked = unlock_buffer_(id, data);
    ov_clear(&vorbis);
    if (!unlocked || remaining != 0)
        return drop_buffer_(id);
    return true;
}

bool DSoundManager::read_au(int id, const std::string& path) {
    std::int64_t length = 0;
    PakFile file = open_for_(in_range_(id) && m_direct_sound, path, length);
    if (!file)
        return false;
    char tag[5];
    if (!read_tag_(file.get(), tag) || std::strcmp(tag, ".snd") != 0)
        return false;
    std::uint32_t offset = 0, size = 0, encoding = 0, rate = 0, channels = 0;
    if (!read_u32_be_(file.get(), offset) || !read_u32_be_(file.get(), size) ||
        !read_u32_be_(file.get(), encoding) || !read_u32_be_(file.get(), rate) ||
        !read_u32_be_(file.get(), channels))
        return false;
    if (encoding != 1 && encoding != 2)
        return false;
    // The data must lie inside the file.
    if (offset > length || size > length - offset)
        return false;
    pak_fseek(file.get(), static_cast<std::int32_t>(offset), SEEK_SET);
    int output_bits = encoding == 1 ? 16 : 8;
    std::uint32_t output_size = size * static_cast<std::uint32_t>(output_bits) / 8;
    void* data = nullptr;
    if (!create_buffer_(id, static_cast<int>(channels & 0xFFFF), static_cast<int>(rate),
                        output_bits, output_size))
        return false;
    if (!lock_buffer_(id, data))
        return drop_buffer_(id);
    std::vector<std::uint8_t> source(size);
    std::size_t read = pak_fread(source.data(), 1, size, file.get());
    file.reset();
    if (encoding == 1) {
        auto* out = static_cast<std::uint8_t*>(data);
        for (std::uint32_t i = 0; i < size; ++i) {
            int b = source[i];
            int sign = b >= 0x80 ? 1 : -1;
            auto sample = static_cast<std::int16_t>(sign * mu_law_magnitude_(b | 0x80) * 4);
            out[i * 2] = static_cast<std::uint8_t>(sample & 0xFF);
            out[i * 2 + 1] = static_cast<std::uint8_t>((sample >> 8) & 0xFF);
        }
    } else {
        // Sun audio keeps 8-bit samples signed; the buffers take them unsigned.
        auto* out = static_cast<std::uint8_t*>(data);
        for (std::uint32_t i = 0; i < size; ++i)
            out[i] = static_cast<std::uint8_t>(source[i] ^ 0x80);
    }
    if (!unlock_buffer_(id, data) || read != size)
        return drop_buffer_(id);
    return true;
}

bool DSoundManager::write_cached_wav(int id, const std::string& cache_path,
                                     const std::string& source_path) {
    if (cache_path.empty() || !in_range_(id) || !m_sound_buffers[id])
        return false;
    void* data = nullptr;
    if (!lock_buffer_(id, data))
        return false;
    std::FILE* file = win::fopen(cache_path.c_str(), "wb");
    if (!file) {
        unlock_buffer_(id, data);
        return false;
    }
    win::DWORD format_size = 0;
    m_sound_buffers[id]->GetFormat(nullptr, 0, &format_size);
    std::vector<std::uint8_t> format_block(
        std::max<win::DWORD>(format_size, sizeof(win::WAVEFORMATEX)));
    win::WAVEFORMATEX format;
    m_sound_buffers[id]->GetFormat(reinterpret_cast<win::WAVEFORMATEX*>(format_block.data()),
                                   format_size, nullptr);
    std::memcpy(&format, format_block.data(), sizeof format);
    std::uint32_t align = format.nChannels * format.wBitsPerSample / 8;
    std::uint32_t bytes_per_second = align * format.nSamplesPerSec;
    std::uint32_t size = m_data_sizes[id];
    std::string source = source_path.substr(0, 0xFFFF);
    win::FILETIME time;
    file_time(source, time);

    std::vector<std::uint8_t> header;
    put_tag_(header, "RIFF");
    put_u32_(header, size + 36);
    put_tag_(header, "WAVE");
    put_tag_(header, "fmt ");
    put_u32_(header, 16);
    put_u16_(header, 1);
    put_u16_(header, format.nChannels);
    put_u32_(header, format.nSamplesPerSec);
    put_u32_(header, bytes_per_second);
    put_u16_(header, align);
    put_u16_(header, format.wBitsPerSample);
    put_tag_(header, "dep ");
    put_u32_(header, static_cast<std::uint32_t>(source.size()) + 10);
    put_u16_(header, static_cast<std::uint32_t>(source.size()));
    header.insert(header.end(), source.begin(), source.end());
    put_u32_(header, time.dwLowDateTime);
    put_u32_(header, time.dwHighDateTime);
    put_tag_(header, "xor ");
    put_u32_(header, 1);
    header.push_back(k_cache_scramble);
    put_tag_(header, "data");
    put_u32_(header, size);
    std::fwrite(header.data(), 1, header.size(), file);
    // Scrambled from a copy: instances may be duplicated from the live buffer meanwhile.
    std::vector<std::uint8_t> scrambled(static_cast<const std::uint8_t*>(data),
                                        static_cast<const std::uint8_t*>(data) + size);
    for (std::uint8_t& byte : scrambled)
        byte ^= k_cache_scramble;
    if (!scrambled.empty())
        std::fwrite(scrambled.data(), 1, scrambled.size(), file);
    std::fclose(file);
    return unlock_buffer_(id, data);
}

bool DSoundManager::file_time(const std::string& path, win::FILETIME& time) {
    time = win::FILETIME{};
    win::HANDLE file = win::CreateFileA(path.c_str(), win::GENERIC_READ, 0, nullptr,
                                        win::OPEN_EXISTING, 0, nullptr);
    if (file == win::INVALID_HANDLE_VALUE)
        return false;
    win::GetFileTime(file, nullptr, nullptr, &time);
    win::CloseHandle(file);
    return true;
}

} // namespace Lumo
