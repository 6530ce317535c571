/*
 * Decodes JPEG 2000 images with OpenJPEG behind a table of C-style entry points. Both ways of
 * opening read the whole input into memory and share one routine that recognises the format,
 * checks the tile count and reads the header. The caller gets an opaque handle, can ask it for
 * sizes, has Decode_ write 32-bit pixels into its own buffer, and finally gives the handle to
 * Close_. Failures are kept as a code per thread, which can be fetched and turned into text.
 */
#include "platform/codecs/j2k_codec.h"

#include "platform/core/module.h"

#include <openjpeg.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace win {

namespace {

enum J2KError : std::int32_t {
    k_ok = 0,
    k_bad_argument = 1,
    k_read_failed = 2,
    k_unknown_format = 3,
    k_bad_header = 4,
    k_decode_failed = 5,
    k_buffer_small = 6,
};

// One code per thread, so a failure on one thread does not overwrite another's. The open, info and
// decode calls set it on success too; Close_ leaves it alone.
thread_local std::int32_t t_j2k_last_error = k_ok;

// The whole file in memory, then one OpenJPEG decoder over it.
struct J2KImage {
    std::vector<std::uint8_t> data;
    std::size_t position = 0;
    // These three stay null until open_ fills them, which lets destroy_ clean up a half-opened
    // image.
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
};

// Gives what is left when less than the count remains: at position 90 of 100 bytes, a request for
// 16 yields 10. At the end it returns -1, OpenJPEG's sign that the stream is over, as 0 would not
// say so.
OPJ_SIZE_T memory_read_(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* j2k = static_cast<J2KImage*>(user);
    if (j2k->position >= j2k->data.size())
        return static_cast<OPJ_SIZE_T>(-1);
    const std::size_t n = std::min<std::size_t>(count, j2k->data.size() - j2k->position);
    std::memcpy(buffer, j2k->data.data() + j2k->position, n);
    j2k->position += n;
    return n;
}

// A skip that would leave the data is refused whole and the position stays put. Landing exactly on
// the end is allowed.
OPJ_OFF_T memory_skip_(OPJ_OFF_T count, void* user) {
    auto* j2k = static_cast<J2KImage*>(user);
    const auto target = static_cast<OPJ_OFF_T>(j2k->position) + count;
    if (target < 0 || target > static_cast<OPJ_OFF_T>(j2k->data.size()))
        return -1;
    j2k->position = static_cast<std::size_t>(target);
    return count;
}

OPJ_BOOL memory_seek_(OPJ_OFF_T offset, void* user) {
    auto* j2k = static_cast<J2KImage*>(user);
    if (offset < 0 || offset > static_cast<OPJ_OFF_T>(j2k->data.size()))
        return OPJ_FALSE;
    j2k->position = static_cast<std::size_t>(offset);
    return OPJ_TRUE;
}

// Swallows the library's messages; failures are noticed from its return values instead.
void quiet_(const char*, void*) {}

void destroy_(J2KImage* j2k) {
    if (j2k->image)
        opj_image_destroy(j2k->image);
    if (j2k->codec)
        opj_destroy_codec(j2k->codec);
    if (j2k->stream)
        opj_stream_destroy(j2k->stream);
    delete j2k;
}

// Reads a big-endian number, as the codestream stores them: 00 00 01 02 gives 258.
std::uint64_t be_(const std::uint8_t* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Every tile takes at least its start-of-tile and start-of-data markers (14 bytes) in the
// codestream. The decoder sets up every tile the size marker announces as soon as it reads the
// header, so a header whose tiles the data could not hold is refused before that.
bool tiles_fit_(const std::vector<std::uint8_t>& data) {
    static const std::uint8_t k_start[] = {0xFF, 0x4F, 0xFF, 0x51};
    // Searched for rather than expected at the front, because in a JP2 file boxes come before the
    // codestream.
    auto at = std::search(data.begin(), data.end(), std::begin(k_start), std::end(k_start));
    if (at == data.end() || data.end() - at < 4 + 38)
        return true; // the decoder finds its own fault in a header it cannot read
    // Past the two markers of 2 bytes each. The length and capability fields fill the first 4
    // bytes here, so the width starts at 4.
    const std::uint8_t* size = &*at + 4;
    const std::uint64_t width = be_(size + 4, 4), height = be_(size + 8, 4);
    const std::uint64_t tile_width = be_(size + 20, 4), tile_height = be_(size + 24, 4);
    const std::uint64_t tile_x = be_(size + 28, 4), tile_y = be_(size + 32, 4);
    if (tile_width == 0 || tile_height == 0 || tile_x >= width || tile_y >= height)
        return true;
    // Both divisions round up, so a partial tile at the edge counts. A 1000 by 600 image in 256 by
    // 256 tiles from origin 0 has 4 * 3 = 12 tiles and needs at least 168 bytes. The 32-bit fields
    // are held in 64 bits so that the product cannot overflow.
    const std::uint64_t tiles = ((width - tile_x + tile_width - 1) / tile_width) *
                                ((height - tile_y + tile_height - 1) / tile_height);
    return tiles <= data.size() / 14;
}

// Takes over the bytes and returns a handle with its header read but no pixels decoded, or null
// with the error set. The format is told from the leading bytes alone, never from a file name.
J2KImage* open_(std::vector<std::uint8_t> data) {
    static const std::uint8_t k_codestream[] = {0xFF, 0x4F, 0xFF, 0x51};
    static const std::uint8_t k_jp2[] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' '};
    OPJ_CODEC_FORMAT format;
    if (data.size() >= 4 && std::memcmp(data.data(), k_codestream, 4) == 0)
        format = OPJ_CODEC_J2K;
    else if (data.size() >= 8 && std::memcmp(data.data(), k_jp2, 8) == 0)
        format = OPJ_CODEC_JP2;
    else {
        t_j2k_last_error = k_unknown_format;
        return nullptr;
    }
    if (!tiles_fit_(data)) {
        t_j2k_last_error = k_bad_header;
        return nullptr;
    }
    auto* j2k = new J2KImage;
    j2k->data = std::move(data);
    j2k->codec = opj_create_decompress(format);
    opj_set_error_handler(j2k->codec, quiet_, nullptr);
    opj_set_warning_handler(j2k->codec, quiet_, nullptr);
    opj_set_info_handler(j2k->codec, quiet_, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    j2k->stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    // The callbacks reach the data through this pointer, so the object must stay at its address
    // while the stream lives. No free function is given, since destroy_ deletes the object itself.
    opj_stream_set_user_data(j2k->stream, j2k, nullptr);
    opj_stream_set_user_data_length(j2k->stream, j2k->data.size());
    opj_stream_set_read_function(j2k->stream, memory_read_);
    opj_stream_set_skip_function(j2k->stream, memory_skip_);
    opj_stream_set_seek_function(j2k->stream, memory_seek_);
    // An image with no components or an empty area is refused here, so the other calls can
    // subtract the corners without wrapping below zero.
    if (!opj_setup_decoder(j2k->codec, &parameters) ||
        !opj_read_header(j2k->stream, j2k->codec, &j2k->image) || !j2k->image ||
        j2k->image->numcomps == 0 || j2k->image->x1 <= j2k->image->x0 ||
        j2k->image->y1 <= j2k->image->y0) {
        destroy_(j2k);
        t_j2k_last_error = k_bad_header;
        return nullptr;
    }
    t_j2k_last_error = k_ok;
    return j2k;
}

std::int32_t getVersion_() {
    return k_j2k_codec_version;
}

// Reads the caller's stream from its start to its end and does not keep it: the handle works from
// the copy in memory.
void* OpenCustom_(void* stream, const J2K_Callbacks* callbacks) {
    if (!callbacks || !callbacks->read || !callbacks->seek) {
        t_j2k_last_error = k_bad_argument;
        return nullptr;
    }
    if (callbacks->seek(stream, 0) != 0) {
        t_j2k_last_error = k_read_failed;
        return nullptr;
    }
    std::vector<std::uint8_t> data;
    std::uint8_t chunk[16384];
    for (;;) {
        const std::int32_t got = callbacks->read(chunk, sizeof chunk, stream);
        // A negative result ends the reading just as 0 does; what has arrived so far goes on to
        // open_.
        if (got <= 0)
            break;
        // The clamp keeps the copy inside the chunk should the callback claim more than it was
        // asked for.
        data.insert(data.end(), chunk, chunk + std::min<std::int32_t>(got, sizeof chunk));
    }
    return open_(std::move(data));
}

void* OpenFile_(const char* path) {
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        t_j2k_last_error = k_read_failed;
        return nullptr;
    }
    std::vector<std::uint8_t> data;
    std::uint8_t chunk[16384];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        data.insert(data.end(), chunk, chunk + got);
    std::fclose(file);
    return open_(std::move(data));
}

void Close_(void* image) {
    if (image)
        destroy_(static_cast<J2KImage*>(image));
}

std::int32_t GetInfo_(void* image, std::int32_t* width, std::int32_t* height,
                      std::int32_t* components) {
    auto* j2k = static_cast<J2KImage*>(image);
    if (!j2k || !width || !height || !components)
        return t_j2k_last_error = k_bad_argument;
    *width = static_cast<std::int32_t>(j2k->image->x1 - j2k->image->x0);
    *height = static_cast<std::int32_t>(j2k->image->y1 - j2k->image->y0);
    *components = static_cast<std::int32_t>(j2k->image->numcomps);
    return t_j2k_last_error = k_ok;
}

// Halves the full size once per level, rounding up: a width of 101 gives 101 at level 0, 51 at
// level 1 and 26 at level 2. Levels above 31 are refused because a 32-bit shift by more is
// undefined.
std::int32_t GetResolutionDimensions_(void* image, std::int32_t level, std::int32_t* width,
                                      std::int32_t* height) {
    auto* j2k = static_cast<J2KImage*>(image);
    if (!j2k || !width || !height || level < 0 || level > 31)
        return t_j2k_last_error = k_bad_argument;
    const std::uint32_t w = j2k->image->x1 - j2k->image->x0;
    const std::uint32_t h = j2k->image->y1 - j2k->image->y0;
    *width = static_cast<std::int32_t>((w + (1u << level) - 1) >> level);
    *height = static_cast<std::int32_t>((h + (1u << level) - 1) >> level);
    return t_j2k_last_error = k_ok;
}

// A component sample as 8 bits.
std::uint32_t sample_(const opj_image_comp_t& comp, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t dx = comp.dx ? comp.dx : 1, dy = comp.dy ? comp.dy : 1;
    // A subsampled component has fewer samples than the image has pixels: with dx = 2, pixel 5
    // reads column 2. The clamp holds edge pixels to the last column.
    const std::uint32_t cx = std::min(x / dx, comp.w ? comp.w - 1 : 0);
    const std::uint32_t cy = std::min(y / dy, comp.h ? comp.h - 1 : 0);
    // Signed samples are first moved up to start at 0, then the range is brought to 8 bits. A
    // signed 12-bit 0 becomes 2048 and, shifted by 4, 128. Narrow samples are stretched so that
    // their maximum reaches 255: a 4-bit 8 gives 8 * 255 / 15 = 136.
    std::int64_t v = comp.data[std::size_t{cy} * comp.w + cx];
    if (comp.sgnd)
        v += std::int64_t{1} << (comp.prec - 1);
    if (comp.prec > 8)
        v >>= comp.prec - 8;
    else if (comp.prec < 8 && comp.prec > 0)
        v = v * 255 / ((std::int64_t{1} << comp.prec) - 1);
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, 255));
}

// Writes into the buffer the caller already holds at *buffer; nothing is allocated for it. The
// size and pitch are only read.
std::int32_t Decode_(void* image, std::uint8_t** buffer, std::int32_t* size, const char* options,
                     std::int32_t* pitch) {
    auto* j2k = static_cast<J2KImage*>(image);
    if (!j2k || !buffer || !*buffer || !size || !pitch)
        return t_j2k_last_error = k_bad_argument;
    const std::string text = options ? options : "";
    // Output is always 4 bytes per pixel, so options that do not ask for that are refused before
    // any decoding.
    if (text.find("bpp=4") == std::string::npos)
        return t_j2k_last_error = k_bad_argument;
    if (!opj_decode(j2k->codec, j2k->stream, j2k->image) ||
        !opj_end_decompress(j2k->codec, j2k->stream))
        return t_j2k_last_error = k_decode_failed;
    const opj_image_t& img = *j2k->image;
    // sample_ indexes the component data without checking it, so a component with no samples must
    // be turned away here.
    for (std::uint32_t c = 0; c < img.numcomps; ++c)
        if (!img.comps[c].data || img.comps[c].w == 0 || img.comps[c].h == 0)
            return t_j2k_last_error = k_decode_failed;
    const std::uint32_t width = img.x1 - img.x0, height = img.y1 - img.y0;
    // A row must hold width * 4 bytes and all rows must fit the size. At 100 by 50, a pitch of 400
    // needs 20000 bytes. The product is taken in 64 bits to avoid overflow.
    if (*pitch < 0 || std::uint32_t(*pitch) < width * 4 || std::int64_t{*pitch} * height > *size)
        return t_j2k_last_error = k_buffer_small;
    for (std::uint32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(*buffer + std::size_t(y) * *pitch);
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t r, g, b, a = 255;
            // One or two components are grey, the second being alpha; three or more are red, green
            // and blue, with a fourth as alpha. Without an alpha component the pixel stays opaque,
            // and components past the fourth are ignored.
            if (img.numcomps < 3) {
                r = g = b = sample_(img.comps[0], x, y);
                if (img.numcomps == 2)
                    a = sample_(img.comps[1], x, y);
            } else {
                r = sample_(img.comps[0], x, y);
                g = sample_(img.comps[1], x, y);
                b = sample_(img.comps[2], x, y);
                if (img.numcomps >= 4)
                    a = sample_(img.comps[3], x, y);
            }
            // Alpha takes the top byte and blue the lowest, so opaque red is 0xFFFF0000.
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return t_j2k_last_error = k_ok;
}

std::int32_t getLastError_() {
    return t_j2k_last_error;
}

const char* getErrorStr_(std::int32_t code) {
    switch (code) {
    case k_ok:
        return "no error";
    case k_bad_argument:
        return "bad argument";
    case k_read_failed:
        return "read failed";
    case k_unknown_format:
        return "unknown format";
    case k_bad_header:
        return "bad header";
    case k_decode_failed:
        return "decode failed";
    case k_buffer_small:
        return "buffer too small";
    default:
        return "unknown error";
    }
}

} // namespace

// The names follow the 32-bit stdcall decoration, where the number after @ is the bytes of
// arguments at 4 each: the five parameters of Decode_ make 20. A changed parameter list needs its
// name changed with it.
std::vector<ModuleSymbol> j2k_codec_symbols() {
    return {
        {"_J2K_getVersion@0", module_entry(getVersion_)},
        {"_J2K_OpenCustom@8", module_entry(OpenCustom_)},
        {"_J2K_OpenFile@4", module_entry(OpenFile_)},
        {"_J2K_Close@4", module_entry(Close_)},
        {"_J2K_GetInfo@16", module_entry(GetInfo_)},
        {"_J2K_GetResolutionDimensions@16", module_entry(GetResolutionDimensions_)},
        {"_J2K_Decode@20", module_entry(Decode_)},
        {"_J2K_getLastError@0", module_entry(getLastError_)},
        {"_J2K_getErrorStr@4", module_entry(getErrorStr_)},
    };
}

} // namespace win
