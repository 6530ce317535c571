// Decoding speed of the image readers: a 1024x768 picture written as PNG and as JPEG, each read
// many times through ImageLib and directly through libpng and libjpeg from memory, in
// megapixels per second. Usage: image_decode_bench [repetitions]
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/jpeg_file.h"
#include "framework/graphics/imagefiles/png_file.h"

#include <png.h>

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
// jpeglib.h needs the standard types declared before it.
#include <jpeglib.h>

namespace {

// Fixes both the picture's size and the megapixel count in measure_, which doesn't ask a decoder
// how much it produced.
constexpr int k_width = 1024;
constexpr int k_height = 768;

// Smooth gradients with some texture, so neither codec has it too easy.
std::unique_ptr<ImageLib::Image> make_picture_() {
    auto image = ImageLib::Image::create(k_width, k_height);
    std::uint32_t noise = 1;
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            // The unsigned product wraps at 32 bits, and the fixed seed gives the same picture in
            // every run, so file sizes and timings stay comparable.
            noise = noise * 1664525u + 1013904223u;
            // The top three bits of the noise add 0 to 7. At x = 1023 the gradient is 254, so a
            // noise of 7 gives 261, which the mask wraps to 5 to keep it out of the alpha bits.
            const std::uint32_t r = (x * 255 / k_width + (noise >> 29)) & 0xFF;
            const std::uint32_t g = (y * 255 / k_height) & 0xFF;
            // Repeats in 64-pixel tiles and stays within 96 to 159: x = 5, y = 3 gives 6 + 96 =
            // 102.
            const std::uint32_t b = ((x ^ y) & 0x3F) + 96;
            image->m_bits[std::size_t(y) * k_width + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    return image;
}

std::vector<unsigned char> read_file_(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct MemoryReader {
    const unsigned char* data;
    std::size_t size;
    // Bytes already handed out; never exceeds size.
    std::size_t at;
};

void png_memory_read_(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Comparing the remainder avoids overflow: with size 100 and at 96, a request for 8 finds only
    // 4. png_error does not return but jumps to the setjmp in direct_png_.
    if (reader->size - reader->at < length)
        png_error(png, "short");
    std::memcpy(out, reader->data + reader->at, length);
    reader->at += length;
}

// The plainest libpng decode into BGRA rows, from memory.
bool direct_png_(const std::vector<unsigned char>& file, std::vector<std::uint32_t>& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Any libpng error below lands here a second time with a nonzero value, so the structs are
    // freed on this path too.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    MemoryReader reader{file.data(), file.size(), 0};
    png_set_read_fn(png, &reader, png_memory_read_);
    png_read_info(png, info);
    png_set_bgr(png);
    // Must follow the choice of transformations and precede the first row, since it settles the
    // row layout they produce.
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // The caller passes the same vector each time, so after the warm-up run this allocates
    // nothing. Rows are written at four bytes per pixel.
    out.resize(std::size_t(width) * height);
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, reinterpret_cast<png_bytep>(out.data() + std::size_t(y) * width),
                     nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The plainest libjpeg decode into packed pixels, from memory.
bool direct_jpeg_(const std::vector<unsigned char>& file, std::vector<std::uint32_t>& out) {
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    // The error manager has to be in place before the decompressor is created, as creation may
    // already report through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    // libjpeg reads from these bytes without copying them, so file must outlive the decompression.
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    const JDIMENSION width = info.output_width;
    out.resize(std::size_t(width) * info.output_height);
    std::vector<JSAMPLE> line(std::size_t(width) * info.output_components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = line.data();
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        std::uint32_t* target = out.data() + std::size_t(info.output_scanline) * width;
        jpeg_read_scanlines(&info, &row, 1);
        // Expects three samples per pixel in the order red, green, blue: pixel 2 comes from
        // samples 6, 7 and 8.
        for (JDIMENSION x = 0; x < width; ++x)
            target[x] = 0xFF000000u | std::uint32_t(line[x * 3]) << 16 |
                        std::uint32_t(line[x * 3 + 1]) << 8 | line[x * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

void measure_(const char* name, int repetitions, const std::function<bool()>& decode) {
    decode(); // warm the caches
    const auto start = std::chrono::steady_clock::now();
    // One failed decode ends the case without a figure, since the average would no longer cover
    // all repetitions.
    for (int i = 0; i < repetitions; ++i)
        if (!decode()) {
            std::printf("%-28s failed\n", name);
            return;
        }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // For 20 repetitions this is about 15.73; if they take 0.1 s, the line shows 157.3 Mpixel/s
    // and 5.00 ms per image.
    const double megapixels = double(k_width) * k_height * repetitions / 1e6;
    std::printf("%-28s %8.1f Mpixel/s  %7.2f ms per image\n", name, megapixels / seconds,
                seconds * 1000 / repetitions);
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number becomes 0 and is raised to 1, so measure_ never divides by zero
    // repetitions.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "image_decode_bench";
    std::filesystem::create_directories(folder);
    const std::string png_path = (folder / "bench.png").string();
    const std::string jpeg_path = (folder / "bench.jpg").string();
    const auto picture = make_picture_();
    if (!ImageLib::write_png(png_path, *picture) ||
        !ImageLib::write_jpeg(jpeg_path, *picture, 80)) {
        std::printf("cannot write the test files under %s\n", folder.string().c_str());
        return 1;
    }
    // Loaded once, outside the timing: the direct decoders work from these bytes, while the
    // ImageLib cases are given the path on every repetition.
    const auto png_bytes = read_file_(png_path);
    const auto jpeg_bytes = read_file_(jpeg_path);
    std::printf("%dx%d, %d repetitions; PNG %zu bytes, JPEG %zu bytes\n", k_width, k_height,
                repetitions, png_bytes.size(), jpeg_bytes.size());

    std::vector<std::uint32_t> pixels;
    measure_("PNG  ImageLib::read_png", repetitions,
             [&] { return ImageLib::read_png(png_path) != nullptr; });
    measure_("PNG  libpng from memory", repetitions,
             [&] { return direct_png_(png_bytes, pixels); });
    measure_("JPEG ImageLib::read_jpeg", repetitions,
             [&] { return ImageLib::read_jpeg(jpeg_path) != nullptr; });
    measure_("JPEG libjpeg from memory", repetitions,
             [&] { return direct_jpeg_(jpeg_bytes, pixels); });
    // Only after the last case, because the ImageLib readers still need the files until then.
    std::filesystem::remove_all(folder);
    return 0;
}
