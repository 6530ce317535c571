/*
 * Converts between JPEG data and rows of 0xAARRGGBB words with libjpeg. For reading,
 * read_decoded_image opens the file and hands it to decode_jpeg_, whose library calls pull bytes
 * through the source callbacks in blocks of up to 4096. Writing feeds the encoder one RGB row at a
 * time. In both directions a library error jumps back to the setjmp of the function doing the
 * work, which frees what it holds and reports failure.
 */
#include "framework/graphics/imagefiles/jpeg_file.h"

#include "framework/graphics/imagefiles/reading.h"

#include "framework/services/archive/pak.h"
#include "platform/fs/path_resolver.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs the standard types declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace ImageLib {

namespace {

constexpr std::size_t k_source_buffer = 4096;

struct JpegError {
    jpeg_error_mgr manager; // first, so the library's pointer is this record
    std::jmp_buf jump;
};

// libjpeg requires that this handler does not return. The jump is valid only while the function
// that called setjmp is still running.
void jpeg_error_exit_(j_common_ptr info) {
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

struct JpegPakSource {
    jpeg_source_mgr manager; // first, so the library's pointer is this record
    PakFileHandle* file;
    JOCTET buffer[k_source_buffer];
    bool start_of_file;
};

void source_init_(j_decompress_ptr info) {
    reinterpret_cast<JpegPakSource*>(info->src)->start_of_file = true;
}

// Called when the buffer is used up. An empty file is an error, but an end reached later is
// answered with a made-up end marker of two bytes, so the decoder can close the picture from what
// it has. Further calls at the end give the marker again.
boolean source_fill_(j_decompress_ptr info) {
    auto* source = reinterpret_cast<JpegPakSource*>(info->src);
    std::size_t got = pak_fread(source->buffer, 1, k_source_buffer, source->file);
    if (got == 0) {
        if (source->start_of_file)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = got;
    source->start_of_file = false;
    return TRUE;
}

void source_skip_(j_decompress_ptr info, long count) {
    if (count <= 0)
        return;
    auto* source = reinterpret_cast<JpegPakSource*>(info->src);
    // A skip may pass the end of the buffer: 5000 bytes with 4096 buffered drops those, refills,
    // and steps over the remaining 904. A fill that returns has supplied at least one byte, so the
    // loop ends.
    while (count > static_cast<long>(source->manager.bytes_in_buffer)) {
        count -= static_cast<long>(source->manager.bytes_in_buffer);
        source_fill_(info);
    }
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void source_term_(j_decompress_ptr) {}

void jpeg_pak_source_(j_decompress_ptr info, PakFileHandle* file) {
    // The record comes from the library's permanent pool, so jpeg_destroy_decompress frees it.
    if (!info->src)
        info->src = static_cast<jpeg_source_mgr*>((*info->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegPakSource)));
    auto* source = reinterpret_cast<JpegPakSource*>(info->src);
    source->manager.init_source = source_init_;
    source->manager.fill_input_buffer = source_fill_;
    source->manager.skip_input_data = source_skip_;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = source_term_;
    // An empty buffer makes the library call source_fill_ before it reads its first byte.
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    source->file = file;
}

// Nothing with a destructor lives across the library's long jumps; the pixels are handed out
// only when the read got through.
std::uint32_t* decode_jpeg_(PakFileHandle* file, std::int32_t& width_out,
                            std::int32_t& height_out) {
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_error_exit_;
    // Assigned after setjmp and read after a jump, so it must be volatile to keep its last value.
    // While it is still null, delete[] does nothing.
    std::uint32_t* volatile pixels = nullptr;
    if (setjmp(error.jump)) {
        delete[] pixels;
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_pak_source_(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    const JDIMENSION width = info.output_width;
    const JDIMENSION height = info.output_height;
    const int components = info.output_components;
    // The product is taken in 64 bits so that it cannot wrap. One component is grey and three or
    // more supply the colour; two fit neither loop below.
    if (width == 0 || height == 0 || std::int64_t{width} * height > Image::k_max_pixels ||
        (components != 1 && components < 3))
        ERREXIT(&info, JERR_EMPTY_IMAGE);
    JSAMPARRAY line = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                width * components, 1);
    // An exception here would leave without destroying the decoder, hence nothrow and the jump to
    // the cleanup.
    pixels = new (std::nothrow) std::uint32_t[std::size_t{width} * height];
    if (!pixels)
        ERREXIT1(&info, JERR_OUT_OF_MEMORY, 0);
    while (info.output_scanline < height) {
        std::uint32_t* out = pixels + std::size_t{info.output_scanline} * width;
        if (jpeg_read_scanlines(&info, line, 1) != 1) {
            // The rows never decoded stay 0.
            std::fill(out, pixels + std::size_t{width} * height, 0u);
            break;
        }
        const JSAMPLE* in = line[0];
        if (components == 1) {
            for (JDIMENSION x = 0; x < width; ++x)
                out[x] = 0xFF000000u | in[x] * 0x010101u;
        } else {
            // Samples FF 40 20 become 0xFFFF4020; a fourth component is stepped over.
            for (JDIMENSION x = 0; x < width; ++x, in += components)
                out[x] =
                    0xFF000000u | std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 | in[2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    width_out = static_cast<std::int32_t>(width);
    height_out = static_cast<std::int32_t>(height);
    return pixels;
}

bool encode_jpeg_(std::FILE* file, const Image& image, int quality) {
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_error_exit_;
    JSAMPLE* volatile row = nullptr;
    if (setjmp(error.jump)) {
        delete[] row;
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.image_width = static_cast<JDIMENSION>(image.m_width);
    info.image_height = static_cast<JDIMENSION>(image.m_height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set first. They also reset the coding and
    // quality settings, so those two calls must follow.
    jpeg_set_defaults(&info);
    info.optimize_coding = TRUE;
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_stdio_dest(&info, file);
    jpeg_start_compress(&info, TRUE);
    row = new JSAMPLE[std::size_t(image.m_width) * 3];
    for (std::int32_t y = 0; y < image.m_height; ++y) {
        const std::uint32_t* in = image.m_bits.get() + std::size_t(y) * image.m_width;
        JSAMPLE* out = row;
        // The top byte, alpha, is left out: 0x80FF4020 gives FF 40 20.
        for (std::int32_t x = 0; x < image.m_width; ++x) {
            *out++ = static_cast<JSAMPLE>(in[x] >> 16);
            *out++ = static_cast<JSAMPLE>(in[x] >> 8);
            *out++ = static_cast<JSAMPLE>(in[x]);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // With optimized coding the compressed data is written out here, so a failed write can still
    // jump to the cleanup above.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    delete[] row;
    return true;
}

} // namespace

std::unique_ptr<Image> read_jpeg(const std::string& path) {
    return read_decoded_image(path, decode_jpeg_);
}

bool write_jpeg(const std::string& path, const Image& image, int quality) {
    // Checked before the file is opened, because opening with "wb" empties an existing file.
    if (image.m_width <= 0 || image.m_height <= 0 || !image.m_bits)
        return false;
    std::FILE* file = std::fopen(win::resolve_path(path).c_str(), "wb");
    if (!file)
        return false;
    const bool written = encode_jpeg_(file, image, quality);
    std::fclose(file);
    return written;
}

} // namespace ImageLib
