#include "framework/graphics/imagefiles/png_file.h"

#include "framework/graphics/imagefiles/reading.h"

#include "framework/services/archive/pak.h"
#include "platform/fs/files.h"
#include "platform/sys/kernel_object.h"

#include <png.h>

#include <csetjmp>

namespace ImageLib {

namespace {

void png_pak_read_(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<PakFileHandle*>(png_get_io_ptr(png));
    if (pak_fread(data, 1, length, file) < length)
        png_error(png, "Read Error");
}

// The decode proper, apart from the file so that nothing with a destructor lives across the
// decoder's long jumps. The pixels are handed out only when the whole read succeeded.
std::uint32_t* decode_png_(PakFileHandle* file, std::int32_t& width_out, std::int32_t& height_out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    std::uint32_t* volatile pixels = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        delete[] pixels;
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    png_set_read_fn(png, file, png_pak_read_);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Deflate shrinks data at most about 1032 times: a file too short for its rows is refused
    // before their memory is taken.
    const std::int64_t left = bytes_left(file);
    if (left < 0 || left * 1032 < std::int64_t(png_get_rowbytes(png, info)) * height)
        png_error(png, "Unsupported image");
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_palette_to_rgb(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (width == 0 || height == 0 || std::int64_t{width} * height > Image::k_max_pixels ||
        png_get_rowbytes(png, info) != png_size_t{width} * 4)
        png_error(png, "Unsupported image");
    // Every row of every pass is written before the pixels are handed out.
    pixels = new (std::nothrow) std::uint32_t[std::size_t{width} * height];
    if (!pixels)
        png_error(png, "Out of memory");
    // Interlaced files take one row call per row and pass; the rows build up in place.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(pixels + std::size_t{y} * width),
                         nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    width_out = static_cast<std::int32_t>(width);
    height_out = static_cast<std::int32_t>(height);
    return pixels;
}

// Through the platform's file calls, so a full disk fails the write as it fails every other save.
void png_file_write_(png_structp png, png_bytep data, png_size_t length) {
    auto file = static_cast<win::HANDLE>(png_get_io_ptr(png));
    win::DWORD written = 0;
    if (length > 0xFFFFFFFFu ||
        !win::WriteFile(file, data, static_cast<win::DWORD>(length), &written, nullptr) ||
        written != length)
        png_error(png, "Write Error");
}

void png_file_flush_(png_structp) {}

// A failed write answers false to the caller, who reports it; nothing goes to the error output.
[[noreturn]] void png_write_failed_(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

bool encode_png_(win::HANDLE file, const Image& image) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_write_failed_, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, file, png_file_write_, png_file_flush_);
    png_color_8 significant{};
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    png_set_sBIT(png, info, &significant);
    png_set_bgr(png);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.m_width),
                 static_cast<png_uint_32>(image.m_height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::int32_t y = 0; y < image.m_height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(image.m_bits.get() +
                                                             std::size_t(y) * image.m_width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::unique_ptr<Image> read_png(const std::string& path) {
    return read_decoded_image(path, decode_png_);
}

bool write_png(const std::string& path, const Image& image) {
    if (image.m_width <= 0 || image.m_height <= 0 || !image.m_bits)
        return false;
    win::HANDLE file = win::CreateFileA(path.c_str(), win::GENERIC_WRITE, 0, nullptr,
                                        win::CREATE_ALWAYS, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == win::INVALID_HANDLE_VALUE)
        return false;
    const bool written = encode_png_(file, image);
    return win::CloseHandle(file) && written;
}

} // namespace ImageLib
