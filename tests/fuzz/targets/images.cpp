// The image readers, one target each: the file is read through the archive layer (from the
// private folder) by the reader its extension names. Seeds are the ImageMagick-made fixtures and
// images written by the project's own writers.
#include "fuzz_target.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/gif_file.h"
#include "framework/graphics/imagefiles/j2k_file.h"
#include "framework/graphics/imagefiles/jpeg_file.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/imagefiles/tga_file.h"

#include <openjpeg.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Reader = std::unique_ptr<ImageLib::Image> (*)(const std::string& path);

// The image a reader returns is a temporary that goes at the end of its statement, so it is freed
// before the process state is reset. A reader passed here must take the path alone.
void read_(lumo_fuzz::Input input, const char* name, Reader reader) {
    const std::string path = lumo_fuzz::write_scratch_file(name, input);
    reader(path);
    lumo_fuzz::reset_process_state();
}

// Rows follow each other in m_bits without padding. The pixel at x = 2, y = 1 is 80 << 24 | 30 <<
// 16 | 0x4000 | 3, which is 0x501E4003. From x = 7 on, x * 40 passes 255 and the shift drops its
// upper bits; y must stay at 8 or below, or y * 30 spills into the top byte.
std::unique_ptr<ImageLib::Image> sample_(int width, int height) {
    auto image = ImageLib::Image::create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->m_bits[std::size_t(y) * width + x] =
                std::uint32_t(x * 40) << 24 | std::uint32_t(y * 30) << 16 | 0x4000u | (x ^ y);
    return image;
}

std::vector<std::string> fixtures_(const std::vector<const char*>& names) {
    std::vector<std::string> seeds;
    for (const char* name : names)
        seeds.push_back(
            lumo_fuzz::read_native_file(std::string(LUMO_FIXTURES_DIR) + "/images/" + name));
    return seeds;
}

// The file the writer made, read back as a seed.
template <class Write>
std::string written_(const char* name, Write write) {
    // The writer must have closed the file when it returns, as the bytes are read back at once.
    // The file is left in the scratch folder.
    const std::string path = lumo_fuzz::scratch_folder() + "/" + name;
    write(path);
    return lumo_fuzz::read_native_file(path);
}

std::vector<std::string> tga_seeds_() {
    std::vector<std::string> seeds;
    for (int id_length : {0, 3}) {
        // An 18-byte TGA header: uncompressed true colour (2), no colour map, width 3 and height 2
        // with the low byte first, 32 bits a pixel, 8 of them alpha.
        std::string bytes = {char(id_length), 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, 8};
        // The ID field stands between header and pixels, so the second seed's pixels start at byte
        // 21 instead of 18.
        bytes += std::string(std::size_t(id_length), 'I');
        // Six pixels fill the 3 by 2 picture, each with its low byte first: pixel 0 is 44 33 22
        // 11. The largest product, 0x66CD3398, still fits in 32 bits.
        for (std::uint32_t pixel = 0; pixel < 6; ++pixel)
            for (int i = 0; i < 4; ++i)
                bytes += char((0x11223344u * (pixel + 1)) >> (8 * i));
        seeds.push_back(bytes);
    }
    return seeds;
}

std::vector<std::string> gif_seeds_() {
    return fixtures_({"gif_interlaced.gif", "gif_local_table.gif", "gif_transparent.gif"});
}

std::vector<std::string> png_seeds_() {
    std::vector<std::string> seeds =
        fixtures_({"png_grey.png", "png_interlaced.png", "png_palette_trns.png", "png_rgb16.png",
                   "png_rgb8.png"});
    seeds.push_back(written_(
        "seed.png", [](const std::string& path) { ImageLib::write_png(path, *sample_(7, 5)); }));
    return seeds;
}

std::vector<std::string> jpeg_seeds_() {
    std::vector<std::string> seeds =
        fixtures_({"jpeg_colour.jpg", "jpeg_grey.jpg", "jpeg_progressive.jpg"});
    // 17 by 9 is one more than a multiple of 8 both ways, so the last column and row fall in
    // partly filled blocks.
    seeds.push_back(written_("seed.jpg", [](const std::string& path) {
        ImageLib::write_jpeg(path, *sample_(17, 9), 80);
    }));
    return seeds;
}

// The system writes no JPEG 2000 files; the codec the reader is built on writes the seed.
std::vector<std::string> j2k_seeds_() {
    return {written_("seed.j2k", [](const std::string& path) {
        const int width = 6, height = 4;
        opj_image_cmptparm_t parameters[3] = {};
        for (auto& p : parameters) {
            p.dx = p.dy = 1;
            p.w = width;
            p.h = height;
            p.prec = 8;
        }
        opj_image_t* image = opj_image_create(3, parameters, OPJ_CLRSPC_SRGB);
        // opj_image_create sizes the components only; the image's own extent is the caller's to
        // set, and with dx and dy of 1 it equals the component size.
        image->x1 = width;
        image->y1 = height;
        // The mask keeps samples within the 8 bits declared above: i = 5, c = 1 gives 265, stored
        // as 9.
        for (int i = 0; i < width * height; ++i)
            for (int c = 0; c < 3; ++c)
                image->comps[c].data[i] = (i * 37 + c * 80) & 0xFF;
        opj_cparameters_t settings;
        opj_set_default_encoder_parameters(&settings);
        // One quality layer with rate 0 asks for no rate limit, so the samples are coded without
        // loss.
        settings.tcp_numlayers = 1;
        settings.tcp_rates[0] = 0;
        settings.cp_disto_alloc = 1;
        // Two resolutions: the full 6 by 4 and its half, 3 by 2.
        settings.numresolution = 2;
        opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
        opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
        // The codec wants this order, and the chain stops at the first step that fails.
        if (codec && stream && opj_setup_encoder(codec, &settings, image) &&
            opj_start_compress(codec, image, stream) && opj_encode(codec, stream))
            opj_end_compress(codec, stream);
        // Destroying the stream closes the file, which has to happen before written_ reads it
        // back.
        if (stream)
            opj_stream_destroy(stream);
        if (codec)
            opj_destroy_codec(codec);
        opj_image_destroy(image);
    })};
}

// The JPEG 2000 reader works through the codec library, loaded once as the application does.
std::unique_ptr<ImageLib::Image> read_j2k_(const std::string& path) {
    // The static is set on the first call, so later inputs in the same process skip the load; the
    // comma drops the call's result and gives the static its value.
    static const bool loaded = (ImageLib::load_j2k_codec(), true);
    (void)loaded;
    return ImageLib::read_j2k(path);
}

} // namespace

LUMO_FUZZ_TARGET(tga, tga_seeds_) {
    read_(input, "fuzz.tga", ImageLib::read_tga);
}

LUMO_FUZZ_TARGET(gif, gif_seeds_) {
    read_(input, "fuzz.gif", ImageLib::read_gif);
}

LUMO_FUZZ_TARGET(png, png_seeds_) {
    read_(input, "fuzz.png", ImageLib::read_png);
}

LUMO_FUZZ_TARGET(jpeg, jpeg_seeds_) {
    read_(input, "fuzz.jpg", ImageLib::read_jpeg);
}

LUMO_FUZZ_TARGET(j2k, j2k_seeds_) {
    read_(input, "fuzz.j2k", read_j2k_);
}
